/*
 * Spawns Xvfb with -displayfd pointing at a pipe's write end, then reads the display number the
 * server writes there once it takes connections. That number, with a colon before it, becomes the
 * display name.
 */
#include "support/own_xserver.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

pid_t startOwnXServer(std::string &display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: without it the server resets each time its last client leaves,
    // and a program connecting during that reset is refused.
    const char *args[] = {"Xvfb",  "-displayfd", fd.c_str(), "-screen", "0",      "1024x768x24",
                          "-nolisten", "tcp",   "-noreset",  nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's copy of the read end is closed, so the child keeps just the write end it
    // reports through.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char **>(args), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read sees end of file if Xvfb exits without writing a
    // number.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!started)
        return 0;
    // A started server that never reported a number is terminated and reaped, so it is not left
    // behind.
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    display = ":" + number;
    return pid;
}

} // namespace testsupport
