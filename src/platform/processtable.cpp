#include "processtable_linux.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// A walk of /proc is reused for this long by the queries: a sampling pass
// asks for one application per tick. A name that the reused walk does not
// know makes a fresh walk (a program started a moment ago), and signals by
// name always walk afresh.
constexpr long long kWalkTtlNs = 1'000'000'000;
constexpr long long kMissRewalkNs = 20'000'000;
// The stat files of matched processes are kept open and read again in place,
// up to this many: a sampling step then opens nothing.
constexpr int kMaxHeldFds = 256;
// A process read this soon after its start may still exec another program
// (fork then exec): its name is read again at the next walks until it is older.
constexpr long long kYoungNs = 2'000'000'000;
constexpr long long kYoungRecheckNs = 50'000'000;
// Names of the user's processes are read again after this long (a running
// process may exec or rename itself), a few per walk.
constexpr long long kRecheckNs = 2'000'000'000;
constexpr int kRechecksPerWalk = 8;
// Two CPU readings closer than this give no meaningful rate: the previous
// figure stands.
constexpr long long kMinIntervalNs = 20'000'000;
// The kernel cuts comm to this many bytes.
constexpr int kCommCut = 15;

long long clockNs(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Reads a small /proc file relative to dirfd into buf (NUL-terminated).
// Returns the byte count, or -1.
ssize_t readSmall(int dirfd, const char *path, char *buf, size_t cap)
{
    const int fd = openat(dirfd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t total = 0;
    while (total + 1 < cap) {
        const ssize_t n = read(fd, buf + total, cap - 1 - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return -1;
        }
        if (n == 0)
            break;
        total += static_cast<size_t>(n);
    }
    close(fd);
    buf[total] = '\0';
    return static_cast<ssize_t>(total);
}

QByteArray baseName(QByteArray path)
{
    const int slash = path.lastIndexOf('/');
    return slash >= 0 ? path.mid(slash + 1) : path;
}

// The full name: comm, or the executable's base name where comm is its cut.
QString resolveNameAt(int dirfd, pid_t pid, const QByteArray &comm)
{
    if (comm.size() == kCommCut) {
        char path[64];
        char buf[PATH_MAX + 1];
        snprintf(path, sizeof path, "%d/exe", static_cast<int>(pid));
        const ssize_t n = readlinkat(dirfd, path, buf, PATH_MAX);
        if (n > 0) {
            QByteArray exe(buf, n);
            if (exe.endsWith(" (deleted)"))
                exe.chop(10);
            const QByteArray base = baseName(exe);
            if (base.size() > comm.size() && base.startsWith(comm))
                return QString::fromUtf8(base);
        }
        // No readable executable link (another user's or a vanished process):
        // argv[0].
        snprintf(path, sizeof path, "%d/cmdline", static_cast<int>(pid));
        char cmd[4096];
        if (readSmall(dirfd, path, cmd, sizeof cmd) > 0) {
            const QByteArray base = baseName(QByteArray(cmd)); // up to the first NUL
            if (base.size() > comm.size() && base.startsWith(comm))
                return QString::fromUtf8(base);
        }
    }
    return QString::fromUtf8(comm);
}

int openProc()
{
    return open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool parseStat(const char *buf, ssize_t len, char &state, unsigned long long &cpuTicks,
               unsigned long long &startTicks, QByteArray &comm)
{
    if (len <= 0)
        return false;
    const char *open = strchr(buf, '(');
    const char *close = strrchr(buf, ')'); // comm itself may hold ')'
    if (!open || !close || close < open || close[1] != ' ')
        return false;
    comm = QByteArray(open + 1, static_cast<int>(close - open - 1));
    // Fields after the comm: 3 state, ... 14 utime, 15 stime, ... 22 starttime.
    const char *p = close + 2;
    state = *p;
    int field = 3;
    unsigned long long utime = 0, stime = 0;
    while (*p && field < 22) {
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
        ++field;
        if (field == 14)
            utime = strtoull(p, nullptr, 10);
        else if (field == 15)
            stime = strtoull(p, nullptr, 10);
        else if (field == 22) {
            if (!*p)
                return false;
            startTicks = strtoull(p, nullptr, 10);
        }
    }
    if (field != 22)
        return false;
    cpuTicks = utime + stime;
    return true;
}

// The real uid from /proc/PID/status, or -1.
long long realUidAt(int dirfd, pid_t pid)
{
    char path[64];
    char buf[4096];
    snprintf(path, sizeof path, "%d/status", static_cast<int>(pid));
    if (readSmall(dirfd, path, buf, sizeof buf) <= 0)
        return -1;
    const char *uid = strstr(buf, "\nUid:");
    if (!uid)
        return -1;
    char *end = nullptr;
    const unsigned long long value = strtoull(uid + 5, &end, 10);
    return end == uid + 5 ? -1 : static_cast<long long>(value);
}

double roundTenth(double value)
{
    return std::round(value * 10.0) / 10.0;
}

ProcessTable *g_override = nullptr;

} // namespace

// --- ProcessTable --------------------------------------------------------

ProcessTable &ProcessTable::instance()
{
    if (g_override)
        return *g_override;
    static LinuxProcessTable real;
    return real;
}

void ProcessTable::setInstance(ProcessTable *table)
{
    g_override = table;
}

std::optional<pid_t> ProcessTable::parsePid(const QString &text)
{
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value <= 0 || value > INT_MAX)
        return std::nullopt;
    return static_cast<pid_t>(value);
}

// --- LinuxProcessTable ---------------------------------------------------

LinuxProcessTable::LinuxProcessTable()
    : m_procFd(openProc())
    , m_uid(getuid())
    , m_self(getpid())
    , m_hz(sysconf(_SC_CLK_TCK))
{
    if (m_hz <= 0)
        m_hz = 100;
}

LinuxProcessTable::~LinuxProcessTable()
{
    for (auto &[pid, e] : m_entries)
        releaseFd(e);
    if (m_procFd >= 0)
        close(m_procFd);
}

QString LinuxProcessTable::fullNameOf(pid_t pid)
{
    const int dirfd = openProc();
    if (dirfd < 0)
        return {};
    char path[64];
    char buf[1024];
    snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
    QString name;
    char state;
    unsigned long long cpu, start;
    QByteArray comm;
    const ssize_t n = readSmall(dirfd, path, buf, sizeof buf);
    if (parseStat(buf, n, state, cpu, start, comm))
        name = resolveNameAt(dirfd, pid, comm);
    close(dirfd);
    return name;
}

bool LinuxProcessTable::readStat(pid_t pid, StatFields &out) const
{
    char path[32];
    char buf[1024];
    snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
    const ssize_t n = readSmall(m_procFd, path, buf, sizeof buf);
    return parseStat(buf, n, out.state, out.cpuTicks, out.startTicks, out.comm);
}

bool LinuxProcessTable::readStatHeld(pid_t pid, Entry &e, StatFields &out)
{
    if (e.statFd < 0 && m_heldFds < kMaxHeldFds) {
        char path[32];
        snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
        e.statFd = openat(m_procFd, path, O_RDONLY | O_CLOEXEC);
        if (e.statFd >= 0)
            ++m_heldFds;
    }
    if (e.statFd < 0)
        return readStat(pid, out);
    // The open file stays bound to the process it was opened for: once that
    // process ends, reading fails even if its id is used again.
    char buf[1024];
    ssize_t n;
    do
        n = pread(e.statFd, buf, sizeof buf - 1, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        releaseFd(e);
        return false;
    }
    buf[n] = '\0';
    return parseStat(buf, n, out.state, out.cpuTicks, out.startTicks, out.comm);
}

void LinuxProcessTable::releaseFd(Entry &e)
{
    if (e.statFd >= 0) {
        close(e.statFd);
        e.statFd = -1;
        --m_heldFds;
    }
}

QString LinuxProcessTable::resolveName(pid_t pid, const QByteArray &comm) const
{
    return resolveNameAt(m_procFd, pid, comm);
}

long long LinuxProcessTable::bootAgeNs(unsigned long long startTicks, long long bootNowNs) const
{
    const long long startNs = static_cast<long long>(startTicks) * (1'000'000'000LL / m_hz);
    return bootNowNs - startNs;
}

bool LinuxProcessTable::readIdentity(pid_t pid, Entry &entry, long long nowNs)
{
    StatFields stat;
    if (!readStat(pid, stat))
        return false;
    const long long uid = realUidAt(m_procFd, pid);
    if (uid < 0)
        return false;
    entry.startTicks = stat.startTicks;
    entry.ours = static_cast<uid_t>(uid) == m_uid;
    entry.comm = stat.comm;
    // Other users' processes are never matched: their names are not needed.
    entry.name = entry.ours ? resolveName(pid, stat.comm) : QString();
    entry.identityNs = nowNs;
    entry.young = bootAgeNs(stat.startTicks, clockNs(CLOCK_BOOTTIME)) < kYoungNs;
    return true;
}

bool LinuxProcessTable::refresh(bool force, bool rechecksAllowed)
{
    const long long now = clockNs(CLOCK_MONOTONIC);
    if (!force && m_walkNs != 0 && now - m_walkNs < kWalkTtlNs)
        return true;
    if (m_procFd < 0) {
        m_procFd = openProc();
        if (m_procFd < 0)
            return false;
    }
    const int dirfd = dup(m_procFd);
    if (dirfd < 0)
        return false;
    DIR *dir = fdopendir(dirfd);
    if (!dir) {
        close(dirfd);
        return false;
    }
    rewinddir(dir);
    const unsigned generation = ++m_generation;
    int rechecks = 0;
    while (dirent *d = readdir(dir)) {
        const char *s = d->d_name;
        if (*s < '1' || *s > '9')
            continue;
        long pid = 0;
        for (; *s >= '0' && *s <= '9'; ++s)
            pid = pid * 10 + (*s - '0');
        if (*s)
            continue;
        const auto it = m_entries.find(static_cast<pid_t>(pid));
        if (it != m_entries.end() && it->second.inode == d->d_ino) {
            Entry &e = it->second;
            e.generation = generation;
            const bool due = rechecksAllowed && e.ours && now - e.identityNs > kRecheckNs
                             && rechecks < kRechecksPerWalk;
            if (!due && !(e.young && now - e.identityNs > kYoungRecheckNs))
                continue;
            if (due)
                ++rechecks;
            // The stat line tells whether it exec'd or renamed itself (a
            // changed comm); only then are owner and name read again.
            StatFields stat;
            if (!readStat(static_cast<pid_t>(pid), stat))
                continue; // vanished while we looked: dropped below
            if (stat.startTicks == e.startTicks && stat.comm == e.comm) {
                e.identityNs = now;
                e.young = bootAgeNs(stat.startTicks, clockNs(CLOCK_BOOTTIME)) < kYoungNs;
                continue;
            }
            Entry fresh = e;
            if (!readIdentity(static_cast<pid_t>(pid), fresh, now))
                continue;
            if (fresh.startTicks != e.startTicks)
                fresh.hasReading = false;
            e = fresh;
            continue;
        }
        Entry fresh;
        if (!readIdentity(static_cast<pid_t>(pid), fresh, now))
            continue;
        fresh.inode = d->d_ino;
        fresh.generation = generation;
        if (it != m_entries.end() && it->second.startTicks == fresh.startTicks) {
            // Same process, new inode (the kernel dropped and rebuilt it): keep its reading.
            fresh.hasReading = it->second.hasReading;
            fresh.readingTicks = it->second.readingTicks;
            fresh.readingNs = it->second.readingNs;
            fresh.lastPercent = it->second.lastPercent;
        }
        if (it != m_entries.end())
            releaseFd(it->second);
        m_entries[static_cast<pid_t>(pid)] = std::move(fresh);
    }
    closedir(dir);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.generation != generation) {
            releaseFd(it->second);
            it = m_entries.erase(it);
        }
        else
            ++it;
    }
    m_walkNs = now;
    return true;
}

bool LinuxProcessTable::confirm(pid_t pid, const QString &name, StatFields &stat)
{
    Entry &e = m_entries[pid];
    if (!readStatHeld(pid, e, stat))
        return false; // gone since the walk
    if (stat.startTicks != e.startTicks) {
        e.inode = 0; // another process under that id: read it afresh at the next walk
        m_walkNs = 0;
        return false;
    }
    if (stat.comm != e.comm) {
        // Renamed or exec'd since its name was read.
        e.comm = stat.comm;
        e.name = resolveName(pid, stat.comm);
    }
    return e.name == name;
}

QList<pid_t> LinuxProcessTable::matching(const QString &name) const
{
    QList<pid_t> pids;
    for (const auto &[pid, e] : m_entries)
        if (e.ours && pid != m_self && e.name == name)
            pids.append(pid);
    std::sort(pids.begin(), pids.end());
    return pids;
}

QList<pid_t> LinuxProcessTable::lookup(const QString &name)
{
    QList<pid_t> pids = matching(name);
    if (pids.isEmpty() && clockNs(CLOCK_MONOTONIC) - m_walkNs > kMissRewalkNs && refresh(true))
        pids = matching(name);
    return pids;
}

std::optional<QList<pid_t>> LinuxProcessTable::pidsOf(const QString &name)
{
    if (!refresh(false))
        return std::nullopt;
    QList<pid_t> pids = lookup(name);
    // kill(pid, 0) leaves out a process that ended since the walk.
    pids.removeIf([](pid_t pid) { return ::kill(pid, 0) != 0 && errno != EPERM; });
    return pids;
}

QString LinuxProcessTable::stateOf(const QString &name)
{
    if (!refresh(false))
        return {};
    for (pid_t pid : lookup(name)) {
        StatFields stat;
        if (confirm(pid, name, stat))
            return QString(QChar::fromLatin1(stat.state));
    }
    return {};
}

double LinuxProcessTable::percentFor(Entry &e, const StatFields &stat, long long nowNs)
{
    double percent = 0;
    if (e.hasReading && e.startTicks == stat.startTicks) {
        const long long interval = nowNs - e.readingNs;
        if (interval < kMinIntervalNs)
            return e.lastPercent;
        if (stat.cpuTicks > e.readingTicks)
            percent = double(stat.cpuTicks - e.readingTicks) / double(m_hz) / (double(interval) / 1e9) * 100.0;
    } else {
        // First reading: the average over the process's life, as ps prints it.
        const long long age = bootAgeNs(stat.startTicks, clockNs(CLOCK_BOOTTIME));
        if (age > 0)
            percent = double(stat.cpuTicks) / double(m_hz) / (double(age) / 1e9) * 100.0;
    }
    e.hasReading = true;
    e.startTicks = stat.startTicks;
    e.readingTicks = stat.cpuTicks;
    e.readingNs = nowNs;
    e.lastPercent = percent;
    return percent;
}

QString LinuxProcessTable::cpuText(const QString &name)
{
    if (!refresh(false))
        return {};
    bool any = false;
    double sum = 0;
    for (pid_t pid : lookup(name)) {
        StatFields stat;
        if (!confirm(pid, name, stat))
            continue;
        any = true;
        sum += roundTenth(percentFor(m_entries[pid], stat, clockNs(CLOCK_MONOTONIC)));
    }
    if (!any)
        return {};
    return QString::asprintf("%.6g", sum);
}

int LinuxProcessTable::signalAll(const QString &name, int sig)
{
    // A fresh walk: a process started a moment ago must be stopped too. The
    // slow look at long-running processes waits for the next query.
    if (!refresh(true, false))
        return -1;
    const QList<pid_t> pids = matching(name);
    if (pids.isEmpty())
        return 0;
    int delivered = 0;
    for (pid_t pid : pids)
        if (::kill(pid, sig) == 0)
            ++delivered;
    return delivered > 0 ? delivered : -1;
}

bool LinuxProcessTable::signalPid(pid_t pid, int sig)
{
    if (pid <= 0 || pid == m_self)
        return false;
    if (m_procFd < 0 && (m_procFd = openProc()) < 0)
        return false;
    const long long uid = realUidAt(m_procFd, pid);
    if (uid < 0 || static_cast<uid_t>(uid) != m_uid)
        return false;
    return ::kill(pid, sig) == 0;
}

int LinuxProcessTable::continueAllStopped()
{
    if (!refresh(true))
        return -1;
    int continued = 0;
    for (const auto &[pid, e] : m_entries) {
        if (!e.ours || pid == m_self)
            continue;
        StatFields stat;
        if (readStat(pid, stat) && stat.state == 'T' && ::kill(pid, SIGCONT) == 0)
            ++continued;
    }
    return continued;
}

std::optional<QList<ProcessSnapshot>> LinuxProcessTable::processes()
{
    if (!refresh(true))
        return std::nullopt;
    QList<ProcessSnapshot> out;
    for (const auto &[pid, e] : m_entries) {
        if (!e.ours || pid == m_self)
            continue;
        StatFields stat;
        if (readStat(pid, stat) && stat.startTicks == e.startTicks)
            out.append({pid, e.name, stat.state});
    }
    std::sort(out.begin(), out.end(), [](const ProcessSnapshot &a, const ProcessSnapshot &b) { return a.pid < b.pid; });
    return out;
}

std::optional<QList<ProcessUsage>> LinuxProcessTable::processUsage()
{
    if (!refresh(true))
        return std::nullopt;
    QList<ProcessUsage> out;
    const long long now = clockNs(CLOCK_MONOTONIC);
    for (auto &[pid, e] : m_entries) {
        if (!e.ours || pid == m_self)
            continue;
        StatFields stat;
        if (readStat(pid, stat) && stat.startTicks == e.startTicks)
            out.append({pid, e.name, stat.state, roundTenth(percentFor(e, stat, now))});
    }
    std::sort(out.begin(), out.end(), [](const ProcessUsage &a, const ProcessUsage &b) { return a.pid < b.pid; });
    return out;
}

} // namespace platform
