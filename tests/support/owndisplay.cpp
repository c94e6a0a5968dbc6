/*
 * Spawns Xvfb, which reports its display number through a -displayfd pipe, and once a number
 * arrives points DISPLAY at that display. stopOwnDisplay terminates and reaps that server.
 */
#include "owndisplay.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

pid_t startOwnDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const std::string fd = std::to_string(fds[1]);
    const char *args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char **>(args), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return end of file if Xvfb exits before writing a
    // number.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!started)
        return 0;
    // An empty number means the server never became ready, so it is stopped and DISPLAY is left
    // untouched.
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("XAUTHORITY");
    return pid;
}

void stopOwnDisplay(pid_t server)
{
    // The check skips 0, the value a failed start returns, because kill with pid 0 would signal
    // the whole process group.
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

} // namespace testsupport
