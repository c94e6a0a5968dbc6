#include "resumewatcher.h"
#include "processtable_linux.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::resumewatcher {

namespace {

int g_fd = -1;   // the program's end of the socket
pid_t g_pid = 0; // the watcher

// Contains "quolvex": the program's own name filter leaves it out of every list.
constexpr char kName[] = "quolvex-resume";
// What start() runs: kName, kWatcherMode, the socket's descriptor.
constexpr char kWatcherMode[] = "--resume-watcher";
// The socket's descriptor in the watcher.
constexpr int kSocketFd = 3;

void closeFrom(int first, int keep)
{
    // close_range needs Linux 5.9; older kernels: close what /proc lists.
    auto range = [](unsigned from, unsigned to) {
        return from > to || syscall(SYS_close_range, from, to, 0) == 0;
    };
    if (range(unsigned(first), unsigned(keep) - 1) && range(unsigned(keep) + 1, ~0U))
        return;
    std::vector<int> open;
    if (DIR *dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (dirent *d = readdir(dir)) {
            const int fd = atoi(d->d_name);
            if (fd >= first && fd != keep && fd != own)
                open.push_back(fd);
        }
        closedir(dir);
    }
    for (int fd : open)
        close(fd);
}

// Its command line becomes its name too, when the launch command left room:
// `pkill -f Quolvex` or `kill $(pgrep -f Quolvex)` end the program, not the
// watcher with it.
void rename(int argc, char **argv)
{
    if (argc < 1 || !argv || !argv[0])
        return;
    char *begin = argv[0];
    char *end = begin + strlen(begin) + 1;
    for (int i = 1; i < argc && argv[i] == end; ++i)
        end += strlen(argv[i]) + 1;
    if (size_t(end - begin) < sizeof kName)
        return;
    memset(begin, 0, size_t(end - begin));
    memcpy(begin, kName, sizeof kName);
}

[[noreturn]] void watchLoop(int fd)
{
    Records records;
    for (;;) {
        Record r;
        const ssize_t n = recv(fd, &r, sizeof r, 0);
        if (n == sizeof r) {
            records.apply(r);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            continue; // not a record: ignored
        break;        // end of file: the program has ended
    }
    records.continueStopped();
    _exit(0);
}

[[noreturn]] void watch(int socketFd, int execDone, int argc, char **argv)
{
    prctl(PR_SET_NAME, kName, 0, 0, 0);
    // Holds nothing of the program's: no terminal, no pipe, no folder in use.
    // The socket alone stays open across the exec, as descriptor 3; 4 closes
    // at the exec and so tells start() the command line is the watcher's.
    const int fd = kSocketFd;
    const int socketCopy = fcntl(socketFd, F_DUPFD, 10);
    const int doneCopy = fcntl(execDone, F_DUPFD, 10);
    if (socketCopy < 0 || doneCopy < 0 || dup2(socketCopy, fd) != fd || dup2(doneCopy, fd + 1) != fd + 1)
        _exit(1); // the program's sends then fail and stop
    fcntl(fd + 1, F_SETFD, FD_CLOEXEC);
    const int null = open("/dev/null", O_RDWR);
    for (int std = 0; std < 3; ++std)
        if (null >= 0 && null != std)
            dup2(null, std);
    closeFrom(fd + 2, fd + 1);
    if (chdir("/") != 0) {
        // Stays where it was: harmless.
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // The program's own file run again under the watcher's name: its command
    // line is then its own however short the launch command was, and it maps
    // nothing of the program's memory. /proc/self/exe runs even a file that
    // was replaced or removed since.
    char number[16];
    snprintf(number, sizeof number, "%d", fd);
    char name[sizeof kName];
    memcpy(name, kName, sizeof kName);
    char mode[sizeof kWatcherMode];
    memcpy(mode, kWatcherMode, sizeof kWatcherMode);
    char *const args[] = {name, mode, number, nullptr};
    execv("/proc/self/exe", args);

    // No exec (no /proc): it watches from here, under the name that fits.
    rename(argc, argv);
    close(fd + 1);
    watchLoop(fd);
}

void send(const Record &r)
{
    while (g_fd >= 0) {
        if (::send(g_fd, &r, sizeof r, MSG_NOSIGNAL | MSG_DONTWAIT) == sizeof r)
            return;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // The watcher reads at once; a full queue drains in a moment.
            pollfd p{g_fd, POLLOUT, 0};
            if (poll(&p, 1, 200) > 0)
                continue;
            return;
        }
        // The watcher is gone: nothing left to tell.
        close(g_fd);
        g_fd = -1;
    }
}

} // namespace

void runIfWatcher(int argc, char **argv)
{
    if (argc != 3 || strcmp(argv[1], kWatcherMode) != 0)
        return;
    // The exec named it after the file (/proc/self/exe: "exe").
    prctl(PR_SET_NAME, kName, 0, 0, 0);
    char *end = nullptr;
    errno = 0;
    const long fd = strtol(argv[2], &end, 10);
    int type = 0;
    socklen_t size = sizeof type;
    // Only the socket start() hands over; run by hand, it ends at once.
    if (errno != 0 || end == argv[2] || *end || fd < 3 || fd > INT_MAX
        || getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_SEQPACKET)
        _exit(1);
    watchLoop(int(fd));
}

bool start(int argc, char **argv)
{
    if (g_fd >= 0)
        return true;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0)
        return false;
    // Closed by the watcher's exec (or its fallback): until then its command
    // line is still the program's.
    int execDone[2];
    if (pipe2(execDone, O_CLOEXEC) != 0) {
        close(sv[0]);
        close(sv[1]);
        return false;
    }
    // Forked twice: the watcher is nobody's child in the program (no zombie, no
    // SIGCHLD), in a session of its own (a terminal's Ctrl+C or hang-up for the
    // program's group does not reach it).
    const pid_t middle = fork();
    if (middle < 0) {
        for (int fd : {sv[0], sv[1], execDone[0], execDone[1]})
            close(fd);
        return false;
    }
    if (middle == 0) {
        close(sv[0]);
        close(execDone[0]);
        setsid();
        const pid_t watcher = fork();
        if (watcher == 0)
            watch(sv[1], execDone[1], argc, argv);
        if (watcher > 0) {
            const std::int32_t id = watcher;
            [[maybe_unused]] ssize_t n = ::send(sv[1], &id, sizeof id, MSG_NOSIGNAL);
        }
        _exit(0);
    }
    close(sv[1]);
    close(execDone[1]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The watcher's pid, or end of file when it could not be forked.
    std::int32_t id = 0;
    ssize_t n;
    do
        n = recv(sv[0], &id, sizeof id, 0);
    while (n < 0 && errno == EINTR);
    // Waits for the exec itself, not for the watcher's start-up after it.
    char none;
    while (read(execDone[0], &none, 1) < 0 && errno == EINTR) {
    }
    close(execDone[0]);
    if (n != sizeof id || id <= 0) {
        close(sv[0]);
        return false;
    }
    g_fd = sv[0];
    g_pid = id;
    return true;
}

pid_t pid()
{
    return g_pid;
}

void noteStopped(pid_t pid, unsigned long long startTicks)
{
    if (g_fd >= 0)
        send({Record::Stopped, pid, startTicks});
}

void noteContinued(pid_t pid, unsigned long long startTicks)
{
    if (g_fd >= 0)
        send({Record::Continued, pid, startTicks});
}

void noteAllContinued()
{
    if (g_fd >= 0)
        send({Record::AllContinued, 0, 0});
}

void Records::apply(const Record &record)
{
    switch (record.kind) {
    case Record::Stopped:
        if (record.pid > 0)
            m_stopped[record.pid] = record.startTicks;
        break;
    case Record::Continued: {
        const auto it = m_stopped.find(record.pid);
        if (it != m_stopped.end() && it->second == record.startTicks)
            m_stopped.erase(it);
        break;
    }
    case Record::AllContinued:
        m_stopped.clear();
        break;
    default:
        break;
    }
}

int Records::continueStopped() const
{
    int continued = 0;
    for (const auto &[pid, startTicks] : m_stopped)
        continued += LinuxProcessTable::continueIfStopped(pid, startTicks);
    return continued;
}

} // namespace platform::resumewatcher
