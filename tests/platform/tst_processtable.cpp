// The /proc process table against real children of this test.

#include "support/confined.h"
#include "platform/processtable_linux.h"
#include "support/platform_children.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <tuple>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

using platform::LinuxProcessTable;
using platform::ProcessTable;
using testsupport::ChildProcesses;

class TestProcessTable : public QObject {
    Q_OBJECT

private slots:
    void parsePid_data();
    void parsePid();
    void namesMatchLiterally();
    void fullNameBehindCommCut();
    void stopContinueAndState();
    void cpuRecentVersusLifetime();
    void continueAllStopped();
    void signalPidChecks();
    void signalPidPinsTheProcess();
    void neverListsItself();
    void endedProcessIsGone();
    void knownStillRunsAsksOnlyTheLastWalk();
    void namesAreBytes_data();
    void namesAreBytes();
    void namesDifferingInInvalidBytesStayApart();
    void execdProcessGoesByItsNewName();
    void zombieIsNotRunning();
    void stopsRefusedOnceQuitting();
    void failedWaitNamesTheStateSeen();
};

namespace {

// A child of this test under a name of raw bytes (up to 15), idle until killed.
pid_t forkNamed(const QByteArray &comm)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_NAME, comm.constData(), 0, 0, 0);
        for (;;)
            pause();
    }
    return pid;
}

// A child of this test named `from` that renames itself `to` on SIGUSR1.
char g_renameTo[16];
extern "C" void renameSelf(int)
{
    prctl(PR_SET_NAME, g_renameTo, 0, 0, 0);
}
pid_t forkRenaming(const QByteArray &from, const QByteArray &to)
{
    qstrncpy(g_renameTo, to.constData(), sizeof g_renameTo);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGUSR1, renameSelf);
        prctl(PR_SET_NAME, from.constData(), 0, 0, 0);
        for (;;)
            pause();
    }
    return pid;
}

// A process's CPU time and age as the kernel counts them, at one moment.
struct CpuReading {
    double cpu = 0;   // seconds of CPU used
    double start = 0; // start, seconds after boot
    double at = 0;    // the moment of reading, seconds after boot
};

// The least and the most the average over its life can be at a moment
// between two readings.
std::pair<double, double> lifetimePercent(const CpuReading &before, const CpuReading &after)
{
    return {before.cpu / (after.at - after.start) * 100, after.cpu / (before.at - before.start) * 100};
}

CpuReading readCpu(pid_t pid)
{
    CpuReading r;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray line = f.readAll();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    r.at = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    // After the name: state is field 3, utime 14, stime 15, starttime 22.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return r;
    const double hz = double(sysconf(_SC_CLK_TCK));
    r.cpu = (fields.at(11).toDouble() + fields.at(12).toDouble()) / hz;
    r.start = fields.at(19).toDouble() / hz;
    return r;
}

void endForked(pid_t pid)
{
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool waitForComm(pid_t pid, const QByteArray &comm)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
        if (f.open(QIODevice::ReadOnly) && f.readAll() == comm + '\n')
            return true;
        QThread::msleep(5);
    }
    return false;
}

} // namespace

void TestProcessTable::parsePid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 0: rejected
    QTest::newRow("plain") << "4242" << 4242;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("plus sign") << "+5" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("leading blank") << " 5" << 0;
    QTest::newRow("trailing newline") << "5\n" << 0;
    QTest::newRow("hex") << "0x10" << 0;
    QTest::newRow("decimal point") << "1.0" << 0;
    QTest::newRow("overflow") << "2147483648" << 0;
    QTest::newRow("long overflow") << "99999999999999999999" << 0;
    QTest::newRow("shell syntax") << "1;reboot" << 0;
    QTest::newRow("command substitution") << "$(pgrep x)" << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xef\xbc\x91") << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\xd9\xa3") << 0;
}

void TestProcessTable::parsePid()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto pid = ProcessTable::parsePid(text);
    if (expected == 0)
        QVERIFY2(!pid, qPrintable(text));
    else
        QCOMPARE(pid.value_or(-1), expected);
}

void TestProcessTable::namesMatchLiterally()
{
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    const QString shelly = QStringLiteral("q'\"$(touch x);y") + u;
    const QString beta = QStringLiteral("Fo (Beta)") + u;
    const QString betaLonger = beta + QStringLiteral("z");
    const pid_t a = children.startSleeper(shelly);
    const pid_t b = children.startSleeper(beta);
    const pid_t c = children.startSleeper(betaLonger);
    QVERIFY(a && b && c);

    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(shelly).value(), QList<pid_t>{a});
    QCOMPARE(table.pidsOf(beta).value(), QList<pid_t>{b});
    QCOMPARE(table.pidsOf(betaLonger).value(), QList<pid_t>{c});
    // Neither a pattern, nor a part of a name, nor another letter case.
    for (const QString &other : {QStringLiteral("Fo \\(Beta\\)") + u, QStringLiteral("Fo (Beta).*"),
                                 QStringLiteral(".*") + u, QStringLiteral("Fo.*") + u, QStringLiteral("^Fo (Beta)") + u + "$",
                                 QStringLiteral("fo (beta)") + u, QStringLiteral("Fo (Beta)"), QStringLiteral("q'") }) {
        const QList<pid_t> pids = table.pidsOf(other).value();
        QVERIFY2(!pids.contains(a) && !pids.contains(b) && !pids.contains(c), qPrintable(other));
    }
    QCOMPARE(table.pidsOf(QStringLiteral("no such process ") + u).value(), QList<pid_t>{});
    QCOMPARE(table.stateOf(QStringLiteral("no such process ") + u), QString());
    QCOMPARE(table.cpuText(QStringLiteral("no such process ") + u), QString());
    QCOMPARE(table.signalAll(QStringLiteral("no such process ") + u, SIGCONT), 0);

    // Signals by name reach exactly the one process of that name.
    QCOMPARE(table.signalAll(beta, SIGSTOP), 1);
    QVERIFY(ChildProcesses::waitForState(b, 'T'));
    QCOMPARE(ChildProcesses::stateOf(c), 'S');
    QCOMPARE(ChildProcesses::stateOf(a), 'S');
    QCOMPARE(table.signalAll(beta, SIGCONT), 1);
    QVERIFY(ChildProcesses::waitForState(b, 'S'));
}

void TestProcessTable::fullNameBehindCommCut()
{
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    // Exactly 15 bytes: comm is the whole name.
    const QString fifteen = (QStringLiteral("qf") + u + QStringLiteral("xxxxxxxxxxxxxxx")).left(15);
    const QString longName = QStringLiteral("qlong") + u + QStringLiteral(" Helper (Renderer)");
    const pid_t a = children.startSleeper(fifteen);
    const pid_t b = children.startSleeper(longName);
    QVERIFY(a && b);

    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(fifteen).value(), QList<pid_t>{a});
    QCOMPARE(table.pidsOf(longName).value(), QList<pid_t>{b});
    QVERIFY(!table.pidsOf(longName.left(15)).value().contains(b));
    QCOMPARE(LinuxProcessTable::fullNameOf(b), longName);

    bool listed = false;
    const auto listing = table.processes();
    QVERIFY(listing);
    for (const auto &p : *listing)
        if (p.pid == b)
            listed = p.name == longName && p.state == 'S';
    QVERIFY(listed);
}

void TestProcessTable::stopContinueAndState()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qstop ") + ChildProcesses::unique() + QStringLiteral(" app");
    QList<pid_t> pids;
    for (int i = 0; i < 3; ++i)
        pids << children.startSleeper(name);
    QVERIFY(!pids.contains(0));
    std::sort(pids.begin(), pids.end());

    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(name).value(), pids); // ascending
    QCOMPARE(table.stateOf(name), QStringLiteral("S"));
    // The sampler's one read: the first process's state and, unless it is
    // stopped, the CPU of all of them.
    const auto sampled = [&](const char *state, bool cpu) {
        const ProcessTable::Sample s = table.sampleOf(name);
        return s.state == QLatin1String(state) && s.cpuText.isEmpty() != cpu;
    };
    QVERIFY(sampled("S", true));

    QCOMPARE(table.signalAll(name, SIGSTOP), 3);
    for (pid_t pid : pids)
        QVERIFY(ChildProcesses::waitForState(pid, 'T'));
    QCOMPARE(table.stateOf(name), QStringLiteral("T"));
    QVERIFY(sampled("T", false));

    QCOMPARE(table.signalAll(name, SIGCONT), 3);
    for (pid_t pid : pids)
        QVERIFY(ChildProcesses::waitForState(pid, 'S'));
    QCOMPARE(table.stateOf(name), QStringLiteral("S"));

    // Only the first process's state counts, as `ps -p $(pgrep -x | head -n 1)`.
    ::kill(pids.first(), SIGSTOP);
    QVERIFY(ChildProcesses::waitForState(pids.first(), 'T'));
    QCOMPARE(table.stateOf(name), QStringLiteral("T"));
    QVERIFY(sampled("T", false));
    ::kill(pids.first(), SIGCONT);
    ::kill(pids.last(), SIGSTOP);
    QVERIFY(ChildProcesses::waitForState(pids.first(), 'S'));
    QVERIFY(ChildProcesses::waitForState(pids.last(), 'T'));
    QCOMPARE(table.stateOf(name), QStringLiteral("S"));
    QVERIFY(sampled("S", true));
    ::kill(pids.last(), SIGCONT);

    // The same through the shared instance.
    QCOMPARE(ProcessTable::instance().signalAll(name, SIGTERM), 3);
    for (pid_t pid : pids)
        QVERIFY(ChildProcesses::waitForState(pid, 'Z') || ChildProcesses::stateOf(pid) == '\0');
}

void TestProcessTable::cpuRecentVersusLifetime()
{
    ChildProcesses children;
    const QString busy = QStringLiteral("qbusy ") + ChildProcesses::unique();
    const QString idle = QStringLiteral("qidle ") + ChildProcesses::unique();
    const pid_t b = children.startBusy(busy);
    QVERIFY(children.startSleeper(idle));
    QVERIFY(b);
    const QRegularExpression awkNumber(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9])?$"));
    // How much of a core the busy child gets depends on the machine's load:
    // each figure is checked against the child's own counters, read just
    // before and just after the table reads them.
    const auto figure = [&](LinuxProcessTable &table, CpuReading &before, CpuReading &after) {
        before = readCpu(b);
        const QString text = table.cpuText(busy);
        after = readCpu(b);
        return text;
    };
    const auto inRange = [](const QString &text, double low, double high) {
        return text.toDouble() >= low - 0.1 && text.toDouble() <= high + 0.1;
    };
    const auto range = [](double low, double high) { return QStringLiteral(" not in %1..%2").arg(low).arg(high); };
    const auto waitForCpu = [&](double seconds) {
        QElapsedTimer t;
        t.start();
        while (readCpu(b).cpu < seconds && t.elapsed() < 60000)
            QThread::msleep(10);
        return readCpu(b).cpu >= seconds;
    };
    QVERIFY(waitForCpu(0.3));

    LinuxProcessTable recent;
    CpuReading b0, b1;
    // First reading: the lifetime average.
    const QString first = figure(recent, b0, b1);
    QVERIFY2(awkNumber.match(first).hasMatch(), qPrintable(first));
    auto [low, high] = lifetimePercent(b0, b1);
    QVERIFY2(low > 0 && inRange(first, low, high), qPrintable(first + range(low, high)));
    recent.cpuText(idle); // its start-up is in its lifetime figure

    // Stopped for a while: nothing used since the last reading, while the
    // lifetime average stays.
    ::kill(b, SIGSTOP);
    QVERIFY(ChildProcesses::waitForState(b, 'T'));
    // A reading closer than the table's shortest interval (20 ms) to the last
    // keeps that one, taken before the stop: let the next one be new.
    while (readCpu(b).at - b1.at < 0.025)
        QThread::msleep(1);
    CpuReading s0, s1;
    figure(recent, s0, s1);
    recent.cpuText(idle);
    QThread::msleep(400);
    // (Within one clock tick: the kernel counts CPU time in ticks.)
    CpuReading t0, t1;
    const QString stopped = figure(recent, t0, t1);
    QVERIFY2(inRange(stopped, 0, (t1.cpu - s0.cpu) / (t0.at - s1.at) * 100), qPrintable(stopped));
    QVERIFY2(stopped.toDouble() < 5, qPrintable(stopped));
    const QString idleNow = recent.cpuText(idle);
    QVERIFY2(idleNow.toDouble() < 5, qPrintable(idleNow));
    LinuxProcessTable lifetime;
    const QString average = figure(lifetime, b0, b1);
    std::tie(low, high) = lifetimePercent(b0, b1);
    QVERIFY2(inRange(average, low, high), qPrintable(average + range(low, high)));
    QVERIFY2(average.toDouble() > stopped.toDouble(), qPrintable(average));

    // Running again: the recent figure follows, the CPU used since the
    // stopped reading over the time since.
    ::kill(b, SIGCONT);
    QVERIFY(waitForCpu(t1.cpu + 0.2));
    const QString again = figure(recent, b0, b1);
    QVERIFY2(awkNumber.match(again).hasMatch(), qPrintable(again));
    low = (b0.cpu - t1.cpu) / (b1.at - t0.at) * 100, high = (b1.cpu - t0.cpu) / (b0.at - t1.at) * 100;
    QVERIFY2(low > 0 && inRange(again, low, high), qPrintable(again + range(low, high)));

    // The whole-table reader measures the same way.
    bool seen = false;
    const auto usage = recent.processUsage();
    QVERIFY(usage);
    for (const auto &u : *usage)
        if (u.pid == b)
            seen = u.name == busy && u.cpuPercent >= 0;
    QVERIFY(seen);
}

void TestProcessTable::continueAllStopped()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qfrozen ") + ChildProcesses::unique();
    const pid_t a = children.startSleeper(name);
    const pid_t b = children.startSleeper(name + QStringLiteral(" two"));
    const pid_t running = children.startSleeper(name + QStringLiteral(" three"));
    QVERIFY(a && b && running);
    ::kill(a, SIGSTOP);
    ::kill(b, SIGSTOP);
    QVERIFY(ChildProcesses::waitForState(a, 'T'));
    QVERIFY(ChildProcesses::waitForState(b, 'T'));

    LinuxProcessTable table;
    QVERIFY(table.continueAllStopped() >= 2);
    QVERIFY(ChildProcesses::waitForState(a, 'S'));
    QVERIFY(ChildProcesses::waitForState(b, 'S'));
    QCOMPARE(ChildProcesses::stateOf(running), 'S');
}

void TestProcessTable::signalPidChecks()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qpid ") + ChildProcesses::unique();
    const pid_t child = children.startSleeper(name);
    QVERIFY(child);
    LinuxProcessTable table;
    QVERIFY(table.signalPid(child, name, SIGSTOP));
    QVERIFY(ChildProcesses::waitForState(child, 'T'));
    QVERIFY(table.signalPid(child, name, SIGCONT));
    QVERIFY(ChildProcesses::waitForState(child, 'S'));

    QVERIFY(!table.signalPid(0, name, SIGCONT));
    QVERIFY(!table.signalPid(-1, name, SIGCONT));
    QVERIFY(!table.signalPid(getpid(), LinuxProcessTable::fullNameOf(getpid()), SIGCONT));
    if (getuid() != 0)
        QVERIFY(!table.signalPid(1, LinuxProcessTable::fullNameOf(1), SIGCONT)); // not ours

    children.kill(child);
    QVERIFY(!table.signalPid(child, name, SIGCONT)); // gone
}

// The id a lookup gave is signalled only while it is still that process under
// that name: force quit and "Quit" must not reach whatever holds the id now.
void TestProcessTable::signalPidPinsTheProcess()
{
    const QByteArray u = ChildProcesses::unique().right(6).toLatin1();
    const QByteArray from = "qpin-a" + u, to = "qpin-b" + u;
    const pid_t pid = forkRenaming(from, to);
    QVERIFY(pid > 0);
    QVERIFY(waitForComm(pid, from));
    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(QString::fromLatin1(from)).value(), QList<pid_t>{pid});

    QCOMPARE(::kill(pid, SIGUSR1), 0);
    QVERIFY(waitForComm(pid, to));
    for (int sig : {SIGKILL, SIGTERM, SIGSTOP})
        QVERIFY(!table.signalPid(pid, QString::fromLatin1(from), sig));
    QThread::msleep(50);
    QCOMPARE(ChildProcesses::stateOf(pid), 'S');

    // Under its present name it is reached.
    QVERIFY(table.signalPid(pid, QString::fromLatin1(to), SIGSTOP));
    QVERIFY(ChildProcesses::waitForState(pid, 'T'));
    QVERIFY(table.signalPid(pid, QString::fromLatin1(to), SIGCONT));
    QVERIFY(ChildProcesses::waitForState(pid, 'S'));
    endForked(pid);
}

void TestProcessTable::neverListsItself()
{
    ChildProcesses children;
    const pid_t child = children.startSleeper(QStringLiteral("qself ") + ChildProcesses::unique());
    QVERIFY(child);
    LinuxProcessTable table;
    const auto all = table.processes();
    QVERIFY(all);
    bool childListed = false;
    for (const auto &p : *all) {
        QVERIFY(p.pid != getpid());
        childListed = childListed || p.pid == child;
    }
    QVERIFY(childListed);
    const QString self = LinuxProcessTable::fullNameOf(getpid());
    QVERIFY(!self.isEmpty());
    QVERIFY(!table.pidsOf(self).value().contains(getpid()));
    QCOMPARE(table.signalAll(self, SIGCONT), 0);
}

void TestProcessTable::endedProcessIsGone()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qgone ") + ChildProcesses::unique();
    const pid_t child = children.startSleeper(name);
    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(name).value(), QList<pid_t>{child});
    children.kill(child);
    // Straight after, inside the cached walk's lifetime too.
    QCOMPARE(table.pidsOf(name).value(), QList<pid_t>{});
    QCOMPARE(table.stateOf(name), QString());
    QCOMPARE(table.cpuText(name), QString());
    QCOMPARE(table.signalAll(name, SIGCONT), 0);
}

// Only the processes of the last walk are asked about: one started since is
// not seen before a walk, one that took another name or ended counts no more.
void TestProcessTable::knownStillRunsAsksOnlyTheLastWalk()
{
    const QByteArray u = ChildProcesses::unique().right(6).toLatin1();
    const QString from = QString::fromLatin1("qknown-a" + u), to = QString::fromLatin1("qknown-b" + u);
    LinuxProcessTable table;
    QCOMPARE(table.pidsOf(from).value(), QList<pid_t>{});
    const pid_t pid = forkRenaming(from.toLatin1(), to.toLatin1());
    QVERIFY(pid > 0);
    QVERIFY(waitForComm(pid, from.toLatin1()));
    QVERIFY(!table.knownStillRuns(from));

    table.beginSamplingPass();
    QCOMPARE(table.pidsOf(from).value(), QList<pid_t>{pid});
    QVERIFY(table.knownStillRuns(from));

    QCOMPARE(::kill(pid, SIGUSR1), 0);
    QVERIFY(waitForComm(pid, to.toLatin1()));
    QVERIFY(!table.knownStillRuns(from));
    QVERIFY(table.knownStillRuns(to)); // the same process under its new name
    endForked(pid);
    QVERIFY(!table.knownStillRuns(to));
}

void TestProcessTable::namesAreBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QByteArray("editor");
    QTest::newRow("utf-8 and emoji") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\xb4");
    QTest::newRow("stray byte") << QByteArray("a\xff" "b");
    QTest::newRow("overlong") << QByteArray("\xc0\x80x");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("cut sequence") << QByteArray("x\xe2\x82");
    QTest::newRow("astral then stray") << QByteArray("\xf0\x90\x82\x80\x80");
    QTest::newRow("beyond unicode") << QByteArray("\xf4\x90\x80\x80");
}

void TestProcessTable::namesAreBytes()
{
    QFETCH(QByteArray, bytes);
    const QString text = platform::nameFromBytes(bytes);
    QCOMPARE(platform::nameToBytes(text), bytes);
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        QCOMPARE(text, QString::fromUtf8(bytes)); // valid text reads as usual
    else
        QVERIFY(text != QString::fromUtf8(bytes));
}

// Two names that only differ in bytes that are not UTF-8 are two applications.
void TestProcessTable::namesDifferingInInvalidBytesStayApart()
{
    const QByteArray u = QByteArray::number(getpid());
    const QByteArray first = "qb\xff" + u, second = "qb\xfe" + u;
    const pid_t a = forkNamed(first), b = forkNamed(second);
    QVERIFY(a > 0 && b > 0);
    QVERIFY(waitForComm(a, first) && waitForComm(b, second));
    QVERIFY(ChildProcesses::waitForState(a, 'S') && ChildProcesses::waitForState(b, 'S')); // in pause()

    LinuxProcessTable table;
    const QString firstName = platform::nameFromBytes(first), secondName = platform::nameFromBytes(second);
    QVERIFY(firstName != secondName);
    QStringList listed;
    const QList<platform::ProcessSnapshot> all = table.processes().value();
    for (const platform::ProcessSnapshot &p : all)
        if (p.pid == a || p.pid == b)
            listed << p.name;
    QCOMPARE(listed.size(), 2);
    QVERIFY(listed.contains(firstName) && listed.contains(secondName));
    QCOMPARE(LinuxProcessTable::fullNameOf(a), firstName);
    QCOMPARE(table.pidsOf(firstName).value(), QList<pid_t>{a});
    QCOMPARE(table.signalAll(firstName, SIGSTOP), 1);
    QVERIFY(ChildProcesses::waitForState(a, 'T'));
    QCOMPARE(ChildProcesses::stateOf(b), 'S');
    QCOMPARE(table.stateOf(secondName), QStringLiteral("S"));
    endForked(a);
    endForked(b);
}

// A process that exec'd another program is that program for every signal and
// every question, however recently its old name was read.
void TestProcessTable::execdProcessGoesByItsNewName()
{
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    const QString oldName = QStringLiteral("qold") + u, newName = QStringLiteral("qnew") + u;
    QTemporaryDir dir;
    const QString newPath = dir.filePath(newName);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), newPath));
    QFile::setPermissions(newPath, QFile::ReadOwner | QFile::ExeOwner);
    // It execs once the test writes a line into the pipe.
    const QByteArray go = QFile::encodeName(dir.filePath(QStringLiteral("go")));
    QCOMPARE(mkfifo(go.constData(), 0600), 0);
    const pid_t pid = children.start(QStringLiteral("/bin/sh"), oldName,
                                     {QStringLiteral("-c"), QStringLiteral("read line < \"$0\"; exec \"$1\" 600"),
                                      QString::fromLocal8Bit(go), newPath});
    QVERIFY(pid);

    // Known for a while under its old name when it execs.
    QThread::msleep(2200);
    LinuxProcessTable table, listing;
    const auto listedAs = [&] {
        const QList<platform::ProcessSnapshot> all = listing.processes().value_or(QList<platform::ProcessSnapshot>());
        for (const platform::ProcessSnapshot &p : all)
            if (p.pid == pid)
                return p.name;
        return QString();
    };
    QCOMPARE(table.pidsOf(oldName).value(), QList<pid_t>{pid});
    QCOMPARE(listedAs(), oldName);
    const int goFd = ::open(go.constData(), O_WRONLY);
    QVERIFY(goFd >= 0);
    QCOMPARE(::write(goFd, "\n", 1), ssize_t(1));
    ::close(goFd);
    QVERIFY(waitForComm(pid, newName.toUtf8()));
    QCOMPARE(listedAs(), newName); // the whole-table reader follows the exec too

    QCOMPARE(table.signalAll(oldName, SIGSTOP), 0);
    QCOMPARE(table.signalAll(oldName, SIGKILL), 0);
    // Neither stopped nor killed: it goes on to sleep.
    QVERIFY(ChildProcesses::waitForState(pid, 'S'));
    QCOMPARE(table.pidsOf(oldName).value(), QList<pid_t>{});
    QCOMPARE(table.pidsOf(newName).value(), QList<pid_t>{pid});
    QCOMPARE(table.stateOf(newName), QStringLiteral("S"));
}

void TestProcessTable::zombieIsNotRunning()
{
    const QByteArray name = "qzombie" + QByteArray::number(getpid());
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_NAME, name.constData(), 0, 0, 0);
        _exit(0);
    }
    QVERIFY(pid > 0);
    QVERIFY(ChildProcesses::waitForState(pid, 'Z')); // not reaped yet
    LinuxProcessTable table;
    const QString text = QString::fromLatin1(name);
    QCOMPARE(table.pidsOf(text).value(), QList<pid_t>{});
    QCOMPARE(table.stateOf(text), QString());
    QCOMPARE(table.cpuText(text), QString());
    QCOMPARE(table.sampleOf(text).state + table.sampleOf(text).cpuText, QString());
    QCOMPARE(table.signalAll(text, SIGSTOP), 0);
    QCOMPARE(LinuxProcessTable::fullNameOf(pid), QString());
    const QList<platform::ProcessSnapshot> all = table.processes().value();
    for (const platform::ProcessSnapshot &p : all)
        QVERIFY(p.pid != pid);
    waitpid(pid, nullptr, 0);
}

void TestProcessTable::stopsRefusedOnceQuitting()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qquit ") + ChildProcesses::unique();
    const pid_t pid = children.startSleeper(name);
    LinuxProcessTable table;
    const quint64 before = ProcessTable::stopsSent();
    QCOMPARE(table.signalAll(name, SIGSTOP), 1);
    QCOMPARE(ProcessTable::stopsSent(), before + 1);
    QVERIFY(ChildProcesses::waitForState(pid, 'T'));
    QCOMPARE(table.signalAll(name, SIGCONT), 1);
    QVERIFY(ChildProcesses::waitForState(pid, 'S'));

    ProcessTable::refuseStops();
    QCOMPARE(table.signalAll(name, SIGSTOP), -1);
    QVERIFY(!table.signalPid(pid, name, SIGSTOP));
    QThread::msleep(50);
    QCOMPARE(ChildProcesses::stateOf(pid), 'S');
    QCOMPARE(table.signalAll(name, SIGCONT), 1); // resuming goes on
    ProcessTable::allowStopsForTests();
    QCOMPARE(ProcessTable::stopsSent(), before + 1);
}

// A wait for a state that does not come says which state it saw instead, so
// that the check that fails names it.
void TestProcessTable::failedWaitNamesTheStateSeen()
{
    ChildProcesses children;
    const pid_t pid = children.startSleeper(QStringLiteral("qwait ") + ChildProcesses::unique());
    QVERIFY(pid > 0);
    const QString line = QStringLiteral("^pid %1 state %2 after \\d+ ms, waited for %3$");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(line.arg(pid).arg(QStringLiteral("S"), QStringLiteral("T"))));
    QVERIFY(!ChildProcesses::waitForState(pid, 'T', 100));
    children.kill(pid);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(line.arg(pid).arg(QStringLiteral("gone"), QStringLiteral("S"))));
    QVERIFY(!ChildProcesses::waitForState(pid, 'S', 100));
}

// continueAllStopped() reaches every stopped process of the user.
int main(int argc, char *argv[])
{
    if (auto code = testsupport::runConfined(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestProcessTable tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_processtable.moc"
