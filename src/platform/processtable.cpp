#include "processtable_linux.h"
#include "resumewatcher.h"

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
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The walk the sampling queries reuse: one per sampling pass, and at most
// this old when nobody begins passes.
constexpr long long kPassWalkMaxNs = 30'000'000'000;
// Other queries reuse a walk this young.
constexpr long long kWalkTtlNs = 1'000'000'000;
// Signals by name reuse only the walk of the liveness test made just before:
// a process started since must be signalled too.
constexpr long long kSignalWalkTtlNs = 50'000'000;
// A name the walk does not know makes a walk that reads every name afresh (a
// program started or exec'd a moment ago), at most this often.
constexpr long long kMissRewalkNs = 1'000'000'000;
// The stat files of matched processes are kept open and read again in place,
// up to this many: a sampling step then opens nothing.
constexpr int kMaxHeldFds = 256;
// A walk reads the stat line of the user's processes whose name is older than
// this again: a running process may exec or rename itself.
constexpr long long kRecheckNs = 2'000'000'000;
// Two CPU readings closer than this give no meaningful rate: the previous
// figure stands.
constexpr long long kMinIntervalNs = 20'000'000;
// The kernel cuts comm to this many bytes.
constexpr int kCommCut = 15;

bool g_stopsRefused = false;
quint64 g_stopsSent = 0;

bool running(char state)
{
    return state != 'Z' && state != 'X' && state != 'x';
}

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
QByteArray resolveNameAt(int dirfd, pid_t pid, const QByteArray &comm)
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
                return base;
        }
        // No readable executable link (another user's or a vanished process):
        // argv[0].
        snprintf(path, sizeof path, "%d/cmdline", static_cast<int>(pid));
        char cmd[4096];
        if (readSmall(dirfd, path, cmd, sizeof cmd) > 0) {
            const QByteArray base = baseName(QByteArray(cmd)); // up to the first NUL
            if (base.size() > comm.size() && base.startsWith(comm))
                return base;
        }
    }
    return comm;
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

// A descriptor of the process: once its identity is checked, a signal sent
// through it cannot reach another process that took the id since. -1 where
// the kernel has none (or the process is gone).
int pinProcess(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Signals the pinned process, or by id where the kernel gave no descriptor;
// closes the descriptor.
bool signalPinned(int pidfd, pid_t pid, int sig, bool send)
{
    bool sent = false;
    if (send)
        sent = pidfd >= 0 ? syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0 : ::kill(pid, sig) == 0;
    if (pidfd >= 0)
        close(pidfd);
    return sent;
}

double roundTenth(double value)
{
    return std::round(value * 10.0) / 10.0;
}

ProcessTable *g_override = nullptr;

} // namespace

// --- names --------------------------------------------------------------

QString nameFromBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            out.append(QChar(char16_t(c)));
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07, least = 0x10000;
        bool valid = len > 0 && i + len <= n;
        for (int k = 1; valid && k < len; ++k) {
            valid = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!valid) {
            out.append(QChar(char16_t(0xDC00 + c))); // the byte itself, kept
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray nameToBytes(const QString &name)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        if (u < 0xDC80 || u > 0xDCFF || (i > 0 && name.at(i - 1).isHighSurrogate()))
            continue;
        out += QStringView(name).mid(from, i - from).toUtf8();
        out += char(u - 0xDC00);
        from = i + 1;
    }
    out += QStringView(name).mid(from).toUtf8();
    return out;
}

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

ProcessTable::Sample ProcessTable::sampleOf(const QString &name)
{
    Sample out{stateOf(name), {}};
    if (out.state.trimmed() != QLatin1String("T"))
        out.cpuText = cpuText(name);
    return out;
}

void ProcessTable::refuseStops()
{
    g_stopsRefused = true;
}

bool ProcessTable::stopsRefused()
{
    return g_stopsRefused;
}

quint64 ProcessTable::stopsSent()
{
    return g_stopsSent;
}

void ProcessTable::noteStopSent()
{
    ++g_stopsSent;
}

void ProcessTable::allowStopsForTests()
{
    g_stopsRefused = false;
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

std::optional<LinuxProcessTable::Identity> LinuxProcessTable::identityOf(pid_t pid)
{
    static const int dirfd = openProc();
    if (dirfd < 0 || pid <= 0)
        return std::nullopt;
    char path[64];
    char buf[1024];
    snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
    Identity id;
    unsigned long long cpu = 0;
    QByteArray comm;
    const ssize_t n = readSmall(dirfd, path, buf, sizeof buf);
    if (!parseStat(buf, n, id.state, cpu, id.startTicks, comm))
        return std::nullopt;
    const long long uid = realUidAt(dirfd, pid);
    if (uid < 0)
        return std::nullopt;
    id.uid = static_cast<uid_t>(uid);
    id.name = resolveNameAt(dirfd, pid, comm);
    return id;
}

std::optional<unsigned long long> LinuxProcessTable::startTicksOf(pid_t pid)
{
    static const int dirfd = openProc();
    if (dirfd < 0 || pid <= 0)
        return std::nullopt;
    char path[64];
    char buf[1024];
    snprintf(path, sizeof path, "%d/stat", static_cast<int>(pid));
    char state;
    unsigned long long cpu = 0, start = 0;
    QByteArray comm;
    const ssize_t n = readSmall(dirfd, path, buf, sizeof buf);
    if (!parseStat(buf, n, state, cpu, start, comm) || !running(state))
        return std::nullopt;
    return start;
}

bool LinuxProcessTable::continueIfStopped(pid_t pid, unsigned long long startTicks)
{
    if (pid <= 0)
        return false;
    const int pidfd = pinProcess(pid);
    char path[64];
    char buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    char state = '?';
    unsigned long long cpu = 0, start = 0;
    QByteArray comm;
    const ssize_t n = readSmall(AT_FDCWD, path, buf, sizeof buf);
    const bool same = parseStat(buf, n, state, cpu, start, comm) && state == 'T' && start == startTicks;
    return signalPinned(pidfd, pid, SIGCONT, same);
}

QString LinuxProcessTable::fullNameOf(pid_t pid)
{
    const auto id = identityOf(pid);
    return id && running(id->state) ? nameFromBytes(id->name) : QString();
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
    entry.name = entry.ours ? resolveNameAt(m_procFd, pid, stat.comm) : QByteArray();
    entry.identityNs = nowNs;
    return true;
}

bool LinuxProcessTable::isOwn(pid_t pid) const
{
    return pid == m_self || pid == resumewatcher::pid();
}

void LinuxProcessTable::indexAdd(pid_t pid, const Entry &e)
{
    if (!e.ours || isOwn(pid))
        return;
    QList<pid_t> &pids = m_byName[e.name];
    const auto at = std::lower_bound(pids.begin(), pids.end(), pid);
    if (at == pids.end() || *at != pid)
        pids.insert(at - pids.begin(), pid);
}

void LinuxProcessTable::indexRemove(pid_t pid, const Entry &e)
{
    const auto it = m_byName.find(e.name);
    if (it == m_byName.end())
        return;
    it->removeOne(pid);
    if (it->isEmpty())
        m_byName.erase(it);
}

void LinuxProcessTable::rename(pid_t pid, Entry &e, const QByteArray &name)
{
    if (name == e.name)
        return;
    indexRemove(pid, e);
    e.name = name;
    indexAdd(pid, e);
}

bool LinuxProcessTable::refresh(long long maxAgeNs, Rechecks rechecks)
{
    const long long now = clockNs(CLOCK_MONOTONIC);
    if (rechecks != Rechecks::All && m_walkNs != 0 && now - m_walkNs < maxAgeNs)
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
    size_t seen = 0; // entries of this walk: fewer in the map means some ended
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
            ++seen;
            const bool due = rechecks == Rechecks::All
                             || (rechecks == Rechecks::Due && e.ours && now - e.identityNs > kRecheckNs);
            if (!due)
                continue;
            // The stat line tells whether it exec'd or renamed itself (a
            // changed comm); only then is the name read again.
            StatFields stat;
            if (!readStat(static_cast<pid_t>(pid), stat))
                continue; // vanished while we looked: dropped at the next walk
            if (stat.startTicks != e.startTicks) {
                e.inode = 0; // another process under that id: read afresh below, next walk
                continue;
            }
            e.identityNs = now;
            if (e.ours && (stat.comm != e.comm || (rechecks == Rechecks::All && stat.comm.size() == kCommCut)))
                rename(static_cast<pid_t>(pid), e, resolveNameAt(m_procFd, static_cast<pid_t>(pid), stat.comm));
            e.comm = stat.comm;
            continue;
        }
        Entry fresh;
        if (!readIdentity(static_cast<pid_t>(pid), fresh, now))
            continue;
        fresh.inode = d->d_ino;
        fresh.generation = generation;
        ++seen;
        if (it != m_entries.end() && it->second.startTicks == fresh.startTicks) {
            // Same process, new inode (the kernel dropped and rebuilt it): keep its reading.
            fresh.hasReading = it->second.hasReading;
            fresh.readingTicks = it->second.readingTicks;
            fresh.readingNs = it->second.readingNs;
            fresh.lastPercent = it->second.lastPercent;
        }
        if (it != m_entries.end()) {
            releaseFd(it->second);
            indexRemove(static_cast<pid_t>(pid), it->second);
        }
        indexAdd(static_cast<pid_t>(pid), fresh);
        m_entries[static_cast<pid_t>(pid)] = std::move(fresh);
    }
    closedir(dir);
    if (m_entries.size() != seen) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.generation != generation) {
                releaseFd(it->second);
                indexRemove(it->first, it->second);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_walkNs = now;
    if (rechecks == Rechecks::All)
        m_fullWalkNs = now;
    return true;
}

LinuxProcessTable::Entry *LinuxProcessTable::confirm(pid_t pid, const QByteArray &name, StatFields &stat)
{
    const auto it = m_entries.find(pid);
    if (it == m_entries.end())
        return nullptr;
    Entry &e = it->second;
    if (!readStatHeld(pid, e, stat))
        return nullptr; // gone since the walk
    if (stat.startTicks != e.startTicks) {
        e.inode = 0; // another process under that id: read it afresh at the next walk
        m_walkNs = 0;
        return nullptr;
    }
    if (stat.comm != e.comm) {
        // Renamed or exec'd since its name was read.
        e.comm = stat.comm;
        rename(pid, e, resolveNameAt(m_procFd, pid, stat.comm));
    }
    return running(stat.state) && e.name == name ? &e : nullptr;
}

QList<pid_t> LinuxProcessTable::lookup(const QByteArray &name)
{
    const auto it = m_byName.constFind(name);
    if (it != m_byName.constEnd() && !it->isEmpty())
        return *it;
    if (clockNs(CLOCK_MONOTONIC) - m_fullWalkNs > kMissRewalkNs && refresh(0, Rechecks::All))
        return m_byName.value(name);
    return {};
}

std::optional<QList<pid_t>> LinuxProcessTable::pidsOf(const QString &name)
{
    if (!refresh(kWalkTtlNs, Rechecks::Due))
        return std::nullopt;
    const QByteArray bytes = nameToBytes(name);
    QList<pid_t> pids = lookup(bytes);
    // Each one as it is now: still that process, still that name, not a zombie.
    pids.removeIf([&](pid_t pid) {
        StatFields stat;
        return confirm(pid, bytes, stat) == nullptr;
    });
    return pids;
}

bool LinuxProcessTable::knownStillRuns(const QString &name)
{
    const QByteArray bytes = nameToBytes(name);
    // A copy: confirm() may move a renamed process to another name.
    const QList<pid_t> known = m_byName.value(bytes);
    for (pid_t pid : known) {
        StatFields stat;
        if (confirm(pid, bytes, stat))
            return true;
    }
    return false;
}

QString LinuxProcessTable::stateOf(const QString &name)
{
    if (!refresh(kPassWalkMaxNs, Rechecks::Due))
        return {};
    const QByteArray bytes = nameToBytes(name);
    for (pid_t pid : lookup(bytes)) {
        StatFields stat;
        if (confirm(pid, bytes, stat))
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

void LinuxProcessTable::measure(const QByteArray &name, bool stopAtStopped, char &firstState,
                                std::optional<double> &cpuSum)
{
    firstState = '\0';
    cpuSum.reset();
    if (!refresh(kPassWalkMaxNs, Rechecks::Due))
        return;
    const long long now = clockNs(CLOCK_MONOTONIC);
    for (pid_t pid : lookup(name)) {
        StatFields stat;
        Entry *e = confirm(pid, name, stat);
        if (!e)
            continue;
        if (!firstState) {
            firstState = stat.state;
            if (stopAtStopped && stat.state == 'T')
                return;
        }
        cpuSum = cpuSum.value_or(0) + roundTenth(percentFor(*e, stat, now));
    }
}

QString LinuxProcessTable::cpuText(const QString &name)
{
    char state;
    std::optional<double> sum;
    measure(nameToBytes(name), false, state, sum);
    return sum ? QString::asprintf("%.6g", *sum) : QString();
}

ProcessTable::Sample LinuxProcessTable::sampleOf(const QString &name)
{
    char state;
    std::optional<double> sum;
    measure(nameToBytes(name), true, state, sum);
    Sample out;
    if (state)
        out.state = QString(QChar::fromLatin1(state));
    if (sum)
        out.cpuText = QString::asprintf("%.6g", *sum);
    return out;
}

LinuxProcessTable::Delivery LinuxProcessTable::signalIfStill(pid_t pid, Entry &e, const QByteArray &name, int sig)
{
    const int pidfd = pinProcess(pid);
    StatFields stat;
    bool same = readStatHeld(pid, e, stat) && stat.startTicks == e.startTicks && running(stat.state);
    if (same) {
        // The name as it is at this moment, never one learnt earlier.
        const QByteArray now = resolveNameAt(m_procFd, pid, stat.comm);
        e.comm = stat.comm;
        rename(pid, e, now);
        same = now == name;
    }
    const bool sent = signalPinned(pidfd, pid, sig, same);
    if (!same)
        return Delivery::NotIt;
    if (sent && sig == SIGSTOP) {
        noteStopSent();
        resumewatcher::noteStopped(pid, e.startTicks);
    } else if (sent && sig == SIGCONT) {
        resumewatcher::noteContinued(pid, e.startTicks);
    }
    return sent ? Delivery::Sent : Delivery::Failed;
}

int LinuxProcessTable::signalAll(const QString &name, int sig)
{
    if (sig == SIGSTOP && stopsRefused())
        return -1;
    if (!refresh(kSignalWalkTtlNs, Rechecks::None))
        return -1;
    const QByteArray bytes = nameToBytes(name);
    const QList<pid_t> pids = m_byName.value(bytes);
    int matched = 0, delivered = 0;
    for (pid_t pid : pids) {
        const auto it = m_entries.find(pid);
        if (it == m_entries.end())
            continue;
        const Delivery d = signalIfStill(pid, it->second, bytes, sig);
        matched += d != Delivery::NotIt;
        delivered += d == Delivery::Sent;
    }
    if (matched == 0)
        return 0;
    return delivered > 0 ? delivered : -1;
}

bool LinuxProcessTable::signalPid(pid_t pid, const QString &name, int sig)
{
    if (pid <= 0 || isOwn(pid) || (sig == SIGSTOP && stopsRefused()))
        return false;
    // The process the table saw under that id (the lookup that gave the id
    // usually walked a moment ago); an id it does not know makes a walk.
    auto it = m_entries.find(pid);
    if (it == m_entries.end()) {
        if (!refresh(kSignalWalkTtlNs, Rechecks::None))
            return false;
        it = m_entries.find(pid);
    }
    if (it == m_entries.end() || !it->second.ours)
        return false;
    return signalIfStill(pid, it->second, nameToBytes(name), sig) == Delivery::Sent;
}

int LinuxProcessTable::continueAllStopped()
{
    if (!refresh(0, Rechecks::None))
        return -1;
    int continued = 0;
    for (const auto &[pid, e] : m_entries) {
        if (!e.ours || isOwn(pid))
            continue;
        StatFields stat;
        if (readStat(pid, stat) && stat.state == 'T' && ::kill(pid, SIGCONT) == 0)
            ++continued;
    }
    resumewatcher::noteAllContinued();
    return continued;
}

bool LinuxProcessTable::readListed(pid_t pid, Entry &e, StatFields &stat, long long nowNs)
{
    if (!readStat(pid, stat))
        return false;
    if (stat.startTicks != e.startTicks) {
        e.inode = 0; // another process under that id: read it afresh at the next walk
        return false;
    }
    if (stat.comm != e.comm) {
        e.comm = stat.comm;
        rename(pid, e, resolveNameAt(m_procFd, pid, stat.comm));
    }
    e.identityNs = nowNs; // its name is now checked
    return running(stat.state);
}

std::optional<QList<ProcessSnapshot>> LinuxProcessTable::processes()
{
    // Every stat line is read below anyway: the walk need not read them.
    if (!refresh(0, Rechecks::None))
        return std::nullopt;
    const long long now = clockNs(CLOCK_MONOTONIC);
    QList<ProcessSnapshot> out;
    for (auto &[pid, e] : m_entries) {
        if (!e.ours || isOwn(pid))
            continue;
        StatFields stat;
        if (!readListed(pid, e, stat, now))
            continue;
        out.append({pid, nameFromBytes(e.name), stat.state});
    }
    std::sort(out.begin(), out.end(), [](const ProcessSnapshot &a, const ProcessSnapshot &b) { return a.pid < b.pid; });
    return out;
}

std::optional<QList<ProcessUsage>> LinuxProcessTable::processUsage()
{
    // Every stat line is read below anyway: the walk need not read them.
    if (!refresh(0, Rechecks::None))
        return std::nullopt;
    QList<ProcessUsage> out;
    const long long now = clockNs(CLOCK_MONOTONIC);
    for (auto &[pid, e] : m_entries) {
        if (!e.ours || isOwn(pid))
            continue;
        StatFields stat;
        if (!readListed(pid, e, stat, now))
            continue;
        out.append({pid, nameFromBytes(e.name), stat.state, roundTenth(percentFor(e, stat, now))});
    }
    std::sort(out.begin(), out.end(), [](const ProcessUsage &a, const ProcessUsage &b) { return a.pid < b.pid; });
    return out;
}

} // namespace platform
