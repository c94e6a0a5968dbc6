/*
 * Re-runs the current test binary inside `unshare`, either in fresh user, PID and mount namespaces
 * or mapped to user 1000 when started as root. Each entry point first probes its options by
 * running `unshare <options> true`, then sets QUOLVEX_CONFINED and runs the full command line
 * again. Inside that rerun, both entry points return nothing, so the test runs in place.
 */
#include "support/confined.h"

#include "support/skip.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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
    // A child that ends by a signal counts as -1, like a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs this test again under `unshare` with these options, once they proved
// to work here; the skip code when they do not.
int rerunUnder(std::vector<const char *> options, const char *missing, int argc, char *argv[])
{
    std::vector<char *> probe{const_cast<char *>("unshare")};
    for (const char *o : options)
        probe.push_back(const_cast<char *>(o));
    // Copied before `true` is appended, so the rerun gets only `unshare` and its options ahead of
    // the test's own arguments.
    std::vector<char *> args = probe;
    probe.push_back(const_cast<char *>("true"));
    probe.push_back(nullptr);
    if (runAndWait(probe.data()) != 0)
        return skipWholeTest(missing);
    // posix_spawnp hands `environ` to the rerun, so the child sees this variable and does not
    // rerun itself again.
    setenv("QUOLVEX_CONFINED", "1", 1);
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return runAndWait(args.data());
}
} // namespace

std::optional<int> runConfined(int argc, char *argv[])
{
    if (std::getenv("QUOLVEX_CONFINED"))
        return std::nullopt;
    return rerunUnder({"-Urpf", "--mount-proc"}, "no user and PID namespaces here", argc, argv);
}

std::optional<int> runAsOrdinaryUser(int argc, char *argv[])
{
    if (std::getenv("QUOLVEX_CONFINED") || ::geteuid() != 0)
        return std::nullopt;
    return rerunUnder({"-U", "--map-user=1000", "--map-group=1000"}, "no user namespace here to run as user 1000", argc,
                      argv);
}

} // namespace testsupport
