#include "resumewatcher.h"
#include "processtable_linux.h"

#include "framework/debuglog.h"
#include "framework/timer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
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
// What the watcher was told and a replacement must be told: kept from the
// first start on, until a replacement could not be started.
bool g_recording = false;
Records g_records;
QSocketNotifier *g_endNotifier = nullptr; // the socket closing: the watcher has ended
qint64 g_startedMs = 0; // when the watcher of g_fd was started
int g_quickEnds = 0;    // watchers in a row that ended within kQuickEndMs of their start

// Contains "quolvex": the program's own name filter leaves it out of every list.
constexpr char kName[] = "quolvex-resume";
// What start() runs: kName, kWatcherMode, the socket's descriptor.
constexpr char kWatcherMode[] = "--resume-watcher";
// The socket's descriptor in the watcher.
constexpr int kSocketFd = 3;

// Async-signal-safe: a replacement runs it in a child of the threaded program.
void closeFrom(int first, int keep)
{
    // close_range needs Linux 5.9; older kernels: close what /proc lists.
    auto range = [](unsigned from, unsigned to) {
        return from > to || syscall(SYS_close_range, from, to, 0) == 0;
    };
    if (range(unsigned(first), unsigned(keep) - 1) && range(unsigned(keep) + 1, ~0U))
        return;
    const int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // Closing while listing skips nothing: the listing goes by descriptor number.
    alignas(dirent64) char buffer[2048];
    ssize_t n;
    while ((n = getdents64(dir, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto *d = reinterpret_cast<const dirent64 *>(buffer + at);
            at += d->d_reclen;
            int fd = 0;
            bool number = d->d_name[0] != '\0';
            for (const char *c = d->d_name; *c && number; ++c) {
                number = *c >= '0' && *c <= '9' && fd < INT_MAX / 10;
                fd = fd * 10 + (*c - '0');
            }
            if (number && fd >= first && fd != keep && fd != dir)
                close(fd);
        }
    }
    close(dir);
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

// Async-signal-safe up to the exec, as it may run in a child of the threaded
// program. Where the exec fails, inPlace watches from the fork; otherwise it
// writes a byte on execDone and ends.
[[noreturn]] void watch(int socketFd, int execDone, bool inPlace, int argc, char **argv)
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
    char number[] = "3";
    static_assert(kSocketFd == 3, "number is kSocketFd as text");
    char name[sizeof kName];
    memcpy(name, kName, sizeof kName);
    char mode[sizeof kWatcherMode];
    memcpy(mode, kWatcherMode, sizeof kWatcherMode);
    char *const args[] = {name, mode, number, nullptr};
    execv("/proc/self/exe", args);

    if (!inPlace) {
        const char failed = 1;
        [[maybe_unused]] ssize_t n = write(fd + 1, &failed, 1);
        _exit(1);
    }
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
        // The watcher is gone: nothing left to tell. Its end closes the
        // socket, which replaceWhenEnded() notices.
        return;
    }
}

// Forks the watcher twice: nobody's child in the program (no zombie, no
// SIGCHLD), in a session of its own (a terminal's Ctrl+C or hang-up for the
// program's group does not reach it). `told` is queued on the socket before it
// exists, so it knows them once it runs, even if the program ends at once.
// With `threaded` the children call only async-signal-safe functions and a
// failed exec is a failure, not a watcher in the fork.
bool launch(bool threaded, int argc, char **argv, const std::vector<Record> &told)
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0)
        return false;
    size_t queued = 0;
    while (queued < told.size()
           && ::send(sv[0], &told[queued], sizeof(Record), MSG_NOSIGNAL | MSG_DONTWAIT) == sizeof(Record))
        ++queued;
    // Closed by the watcher's exec (or its fallback): until then its command
    // line is still the program's. A byte on it: the exec failed.
    int execDone[2];
    if (pipe2(execDone, O_CLOEXEC) != 0) {
        close(sv[0]);
        close(sv[1]);
        return false;
    }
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
        // No fork handlers: this may be the child of a threaded program.
        const pid_t watcher = _Fork();
        if (watcher == 0)
            watch(sv[1], execDone[1], !threaded, argc, argv);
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
    char failed = 0;
    ssize_t said;
    do
        said = read(execDone[0], &failed, 1);
    while (said < 0 && errno == EINTR);
    close(execDone[0]);
    if (n != sizeof id || id <= 0 || said > 0) {
        close(sv[0]);
        return false;
    }
    g_fd = sv[0];
    g_pid = id;
    for (size_t i = queued; i < told.size(); ++i)
        send(told[i]);
    return true;
}

void replace()
{
    if (!launch(true, 0, nullptr, g_records.stillHeld())) {
        g_recording = false;
        g_records = Records();
        traceNotStarted();
        return;
    }
    g_startedMs = framework::monotonicMs();
    g_endNotifier->setSocket(g_fd);
    g_endNotifier->setEnabled(true);
}

// The watcher never writes after its start: the socket reads only its end.
void onSocketReadable()
{
    char byte;
    const ssize_t n = recv(g_fd, &byte, sizeof byte, MSG_DONTWAIT);
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
        return;
    g_endNotifier->setEnabled(false);
    close(g_fd);
    g_fd = -1;
    g_pid = 0;
    // Replaced at once: until then a kill -9 of the program would leave what
    // it paused stopped. Only a watcher that keeps ending as it starts (one
    // that cannot run) is tried again later, and less often each time.
    if (framework::monotonicMs() - g_startedMs >= kQuickEndMs) {
        g_quickEnds = 0;
        replace();
        return;
    }
    if (++g_quickEnds < kQuickEndsBeforeSpacing) {
        replace();
        return;
    }
    const int doublings = std::min(g_quickEnds - kQuickEndsBeforeSpacing, 4);
    const int wait = std::min(kFirstReplaceSpacingMs << doublings, kReplaceSpacingMs);
    if (g_quickEnds == kQuickEndsBeforeSpacing)
        framework::DebugLog(QStringLiteral("⚠️ Surveillant de reprise arrêté %1 fois de suite dès son démarrage : "
                                           "plus de surveillant, nouveaux essais espacés jusqu'à %2 s ; "
                                           "un arrêt brutal laisserait les applications en pause")
                                .arg(g_quickEnds)
                                .arg(kReplaceSpacingMs / 1000));
    framework::DelayedCall(wait, g_endNotifier, replace);
}

void note(const Record &r)
{
    if (!g_recording)
        return;
    g_records.apply(r);
    send(r);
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
    g_recording = launch(false, argc, argv, {});
    g_startedMs = framework::monotonicMs();
    return g_recording;
}

void replaceWhenEnded()
{
    if (g_fd < 0 || g_endNotifier || !QCoreApplication::instance())
        return;
    g_endNotifier = new QSocketNotifier(g_fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_endNotifier, &QSocketNotifier::activated, g_endNotifier, [] { onSocketReadable(); });
}

void traceNotStarted()
{
    framework::DebugLog(QStringLiteral("⚠️ Surveillant de reprise non démarré : un arrêt brutal laisserait les applications en pause"));
}

pid_t pid()
{
    return g_pid;
}

void noteStopped(pid_t pid, unsigned long long startTicks)
{
    note({Record::Stopped, pid, startTicks});
}

void noteContinued(pid_t pid, unsigned long long startTicks)
{
    note({Record::Continued, pid, startTicks});
}

void noteAllContinued()
{
    note({Record::AllContinued, 0, 0});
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

std::vector<Record> Records::stillHeld()
{
    std::vector<Record> held;
    for (auto it = m_stopped.begin(); it != m_stopped.end();) {
        if (LinuxProcessTable::startTicksOf(it->first) == it->second) {
            held.push_back({Record::Stopped, it->first, it->second});
            ++it;
        } else {
            it = m_stopped.erase(it);
        }
    }
    return held;
}

int Records::continueStopped() const
{
    int continued = 0;
    for (const auto &[pid, startTicks] : m_stopped)
        continued += LinuxProcessTable::continueIfStopped(pid, startTicks);
    return continued;
}

} // namespace platform::resumewatcher
