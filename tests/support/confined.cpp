#include "support/confined.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace testsupport {

namespace {
int runAndWait(char *const argv[])
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

std::optional<int> runConfined(int argc, char *argv[])
{
    if (std::getenv("QUOLVEX_CONFINED"))
        return std::nullopt;
    char *probe[] = {const_cast<char *>("unshare"), const_cast<char *>("-Urpf"), const_cast<char *>("--mount-proc"),
                     const_cast<char *>("true"), nullptr};
    if (runAndWait(probe) != 0) {
        std::printf("SKIP: no user and PID namespaces here\n");
        return 0;
    }
    setenv("QUOLVEX_CONFINED", "1", 1);
    std::vector<char *> args{const_cast<char *>("unshare"), const_cast<char *>("-Urpf"),
                             const_cast<char *>("--mount-proc")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return runAndWait(args.data());
}

} // namespace testsupport
