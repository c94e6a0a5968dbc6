// The resume watcher: a process that stopped children of this test through the
// real process table and started its watcher as main() does is ended by
// SIGKILL, SIGQUIT, SIGABRT or its X server's end; the watcher continues what it
// stopped, and only that. No namespaces needed: the watcher continues only the
// processes it was told of, here children of this test under unique names.

#include "platform/processtable_linux.h"
#include "platform/resumewatcher.h"
#include "support/own_xserver.h"
#include "support/platform_children.h"
#include "support/skip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::LinuxProcessTable;
using testsupport::ChildProcesses;
namespace watcher = platform::resumewatcher;

namespace {

constexpr char kStopperArg[] = "--stop-then-wait";
constexpr char kContinueArg[] = "--then-continue";
// Set: each watcher appends its start time (monotonic ms) to this file and ends.
constexpr char kLaunchLogEnv[] = "QWATCH_LAUNCH_LOG";
// How soon a killed watcher must be running again: a replacement takes tenths
// of a second, the spacing kept for watchers that cannot run is seconds.
constexpr int kReplacedWithinMs = watcher::kReplaceSpacingMs * 3 / 10;

// The subprocess: starts its watcher first, as main() does, stops the
// processes named on its command line, continues those named after
// kContinueArg, says so, and waits to be ended.
int stopperMain(int argc, char **argv)
{
    const bool watched = watcher::start(argc, argv);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // SIGQUIT and SIGABRT leave no core file
    std::unique_ptr<QCoreApplication> app;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (watched)
        watcher::replaceWhenEnded();
    int stopped = 0;
    int i = 2;
    for (; i < argc && qstrcmp(argv[i], kContinueArg) != 0; ++i)
        stopped += platform::ProcessTable::instance().signalAll(QString::fromUtf8(argv[i]), SIGSTOP);
    for (++i; i < argc; ++i)
        platform::ProcessTable::instance().signalAll(QString::fromUtf8(argv[i]), SIGCONT);
    std::printf("%s %d %d\n", watched ? "watched" : "unwatched", int(watcher::pid()), stopped);
    std::fflush(stdout);
    return app->exec();
}

// Waits for the stopper's line and returns its watcher's pid; 0 when it did
// not say "watched <pid> <stopped>" in time.
pid_t watcherOfStopper(QProcess &program, int stopped)
{
    QByteArray out;
    const bool line = QTest::qWaitFor([&] { return (out += program.readAllStandardOutput()).contains('\n'); }, 20000);
    const QList<QByteArray> said = out.trimmed().split(' ');
    if (line && said.size() == 3 && said.at(0) == "watched" && said.at(2).toInt() == stopped)
        return said.at(1).toInt();
    qWarning("the stopper said: %s %s", out.constData(), program.readAllStandardError().constData());
    return 0;
}

// The running resume watchers whose parent is this process.
QList<pid_t> watchersOfThisTest()
{
    QList<pid_t> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toInt() <= 0 || !file.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray stat = file.readAll();
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open || stat.mid(open + 1, close - open - 1) != "quolvex-resume")
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toInt() == getpid())
            found << pid.toInt();
    }
    return found;
}

qint64 monotonicNowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

class TestResumeWatcher : public QObject {
    Q_OBJECT

private slots:
    void continuesWhatItStoppedHoweverTheProgramEnds_data()
    {
        QTest::addColumn<QString>("road");
        for (const char *road : {"SIGKILL", "SIGQUIT", "SIGABRT", "X server's end"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }

    void continuesWhatItStoppedHoweverTheProgramEnds()
    {
        QFETCH(QString, road);
        const bool viaX = road == QLatin1String("X server's end");
        std::string display;
        pid_t xserver = 0;
        if (viaX) {
            xserver = testsupport::startOwnXServer(display);
            if (!xserver)
                QUOLVEX_SKIP_PART("no X server (Xvfb) of its own here");
        }
        auto endXServer = qScopeGuard([&] {
            if (xserver > 0 && waitpid(xserver, nullptr, WNOHANG) == 0) {
                kill(xserver, SIGKILL);
                waitpid(xserver, nullptr, 0);
            }
        });

        ChildProcesses children;
        const QString u = ChildProcesses::unique();
        const QString pausedName = QStringLiteral("qwatch-paused-") + u;
        const pid_t paused = children.startSleeper(pausedName);
        const pid_t paused2 = children.startSleeper(pausedName);
        // Stopped by this test, not by the program: the watcher leaves it be.
        const pid_t other = children.startSleeper(QStringLiteral("qwatch-other-") + u);
        QVERIFY(paused && paused2 && other);
        QCOMPARE(::kill(other, SIGSTOP), 0);
        QVERIFY(ChildProcesses::waitForState(other, 'T'));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (viaX) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
            env.remove(QStringLiteral("XAUTHORITY"));
        }
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kStopperArg), pausedName});
        const pid_t watcherPid = watcherOfStopper(program, 2);
        QVERIFY(watcherPid > 0);
        QVERIFY(ChildProcesses::waitForState(paused, 'T'));
        QVERIFY(ChildProcesses::waitForState(paused2, 'T'));

        // Its own session, a name the program's filter leaves out, no window.
        QVERIFY(getsid(watcherPid) > 0);
        QVERIFY(getsid(watcherPid) != getsid(pid_t(program.processId())));
        // Its command line is its own from the exec on; its short name once
        // its libraries are loaded.
        const auto comm = [watcherPid] {
            QFile file(QStringLiteral("/proc/%1/comm").arg(watcherPid));
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(comm(), QByteArray("quolvex-resume"), 10000);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(watcherPid));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QByteArray line = cmdline.readAll();
        QVERIFY2(line.startsWith(QByteArray("quolvex-resume", sizeof "quolvex-resume")), line.constData());
        QVERIFY(!line.contains(kStopperArg)); // no `pgrep -f` match for the program's command

        QElapsedTimer clock;
        clock.start();
        if (viaX) {
            QCOMPARE(::kill(xserver, SIGTERM), 0);
        } else {
            const int sig = road == QLatin1String("SIGKILL") ? SIGKILL
                            : road == QLatin1String("SIGQUIT") ? SIGQUIT
                                                               : SIGABRT;
            QCOMPARE(::kill(pid_t(program.processId()), sig), 0);
        }
        QVERIFY(program.waitForFinished(10000));
        // Continued within a second as a rule; a loaded machine may take longer.
        QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses::stateOf(paused) != 'T' && ChildProcesses::stateOf(paused2) != 'T',
                                 10000);
        qInfo("%s: continued %lld ms after the end", qPrintable(road), static_cast<long long>(clock.elapsed()));
        if (viaX)
            QVERIFY(program.readAllStandardError().contains("X11 connection broke"));

        // Then the watcher is done, and left alone what the program did not stop.
        QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses::ended(watcherPid), 10000);
        QCOMPARE(ChildProcesses::stateOf(other), 'T');
    }

    // A watcher killed while the program runs (by hand, by the OOM killer) is
    // replaced, and the new one is told what the program still holds stopped:
    // a SIGKILL of the program then continues that, and only that.
    void aKilledWatcherIsReplacedAndToldWhatIsHeld_data()
    {
        QTest::addColumn<int>("killed");
        QTest::newRow("one") << 1;
        // The replacement killed as soon as it runs (`pkill quolvex` twice):
        // the next one comes at once all the same.
        QTest::newRow("two in a row") << 2;
    }

    void aKilledWatcherIsReplacedAndToldWhatIsHeld()
    {
        QFETCH(int, killed);
        // The watchers are orphans of the program's children: as a subreaper,
        // this test becomes their parent, finds them so and reaps them.
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
        QList<pid_t> watchers;
        auto reap = qScopeGuard([&watchers] {
            for (pid_t w : watchers) {
                if (!ChildProcesses::ended(w))
                    ::kill(w, SIGKILL);
                waitpid(w, nullptr, 0);
            }
            prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
        });

        ChildProcesses children;
        const QString u = ChildProcesses::unique();
        const QString heldName = QStringLiteral("qwatch-held-") + u;
        const QString releasedName = QStringLiteral("qwatch-released-") + u;
        const pid_t held = children.startSleeper(heldName);
        // Stopped and continued by the program, then stopped by this test.
        const pid_t released = children.startSleeper(releasedName);
        QVERIFY(held && released);

        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(kStopperArg), heldName, releasedName, QString::fromLatin1(kContinueArg),
                       releasedName});
        const pid_t first = watcherOfStopper(program, 2);
        QVERIFY(first > 0);
        QVERIFY(ChildProcesses::waitForState(held, 'T'));
        QVERIFY(ChildProcesses::waitForState(released, 'S'));
        QTRY_VERIFY_WITH_TIMEOUT(watchersOfThisTest().contains(first), 10000);
        watchers << first;

        pid_t current = first;
        for (int i = 0; i < killed; ++i) {
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(::kill(current, SIGKILL), 0);
            QCOMPARE(waitpid(current, nullptr, 0), current);
            pid_t next = 0;
            // At once, by the clock: a bound far below the longest spacing
            // between tries, which a loaded machine's slow turns cannot stretch.
            const bool replaced = QTest::qWaitFor(
                [&] {
                    // Found once for all: its short name is "exe" for a moment at its exec.
                    const QList<pid_t> now = next ? QList<pid_t>() : watchersOfThisTest();
                    next = now.size() == 1 ? now.first() : next;
                    return next > 0;
                },
                kReplacedWithinMs);
            const qint64 took = clock.elapsed();
            QVERIFY2(replaced && took <= kReplacedWithinMs,
                     qPrintable(QStringLiteral("watcher %1 %2 %3 ms after its kill (bound %4 ms)")
                                    .arg(i + 1)
                                    .arg(replaced ? QStringLiteral("replaced") : QStringLiteral("still not replaced"))
                                    .arg(took)
                                    .arg(kReplacedWithinMs)));
            qInfo("watcher %d replaced %lld ms after its kill", i + 1, static_cast<long long>(took));
            watchers << next;
            QVERIFY(next != current);
            QVERIFY(getsid(next) != getsid(pid_t(program.processId())));
            // The program's file run again, as at start-up (its command line
            // is the program's until that exec).
            const auto commandLine = [next] {
                QFile file(QStringLiteral("/proc/%1/cmdline").arg(next));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            QTRY_VERIFY_WITH_TIMEOUT(commandLine().startsWith(QByteArray("quolvex-resume\0--resume-watcher\0", 32)),
                                     10000);
            current = next;
        }

        QCOMPARE(::kill(released, SIGSTOP), 0);
        QVERIFY(ChildProcesses::waitForState(released, 'T'));
        QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(ChildProcesses::waitForState(held, 'S'));
        QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses::ended(current), 10000);
        QCOMPARE(ChildProcesses::stateOf(released), 'T');
    }

    // A watcher that ends as soon as it starts, again and again, is not
    // started over in a tight loop: after a few tries in a row the next ones
    // are spaced out, and the trace says the program has no watcher.
    void aWatcherThatKeepsEndingIsTriedLessOften()
    {
        // Every watcher ends at once here, and notes when it ran. Orphans of
        // the program's children: this test, a subreaper, reaps them.
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString launches = dir.filePath(QStringLiteral("launches"));
        QProcess program;
        auto reap = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(10000);
            }
            // Only watchers are left as children: each ends at once.
            while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
            }
            prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kLaunchLogEnv), launches);
        env.insert(QStringLiteral("QUOLVEX_TRACE"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kStopperArg)});

        // Once it says so, each try comes a spacing after the last, and the
        // spacing grows.
        QByteArray trace;
        QTRY_VERIFY_WITH_TIMEOUT((trace += program.readAllStandardError()).contains("plus de surveillant"), 20000);
        const qint64 saidAt = monotonicNowMs();
        const auto ranAt = [&launches] {
            QList<qint64> at;
            QFile file(launches);
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray &line : file.readAll().split('\n'))
                    if (!line.isEmpty())
                        at << line.toLongLong();
            return at;
        };
        QList<qint64> at;
        qsizetype after = 0; // the first try after it said so
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                at = ranAt();
                after = std::find_if(at.cbegin(), at.cend(), [saidAt](qint64 t) { return t > saidAt; }) - at.cbegin();
                return at.size() >= after + 2;
            }(),
            20000);
        QVERIFY(after >= watcher::kQuickEndsBeforeSpacing);
        // Qt may fire a timer up to 5 % early.
        const qint64 spacing = watcher::kFirstReplaceSpacingMs * 95 / 100;
        for (int i : {0, 1})
            QVERIFY2(at[after + i] - at[after + i - 1] >= spacing << i,
                     qPrintable(QStringLiteral("try %1 came %2 ms after the one before")
                                    .arg(after + i + 1)
                                    .arg(at[after + i] - at[after + i - 1])));
        QStringList tries;
        for (qint64 t : at)
            tries << QString::number(t - at.first());
        qInfo("tries at %s ms", qPrintable(tries.join(QLatin1String(", "))));
        // Said once, when the spacing started.
        trace += program.readAllStandardError();
        QCOMPARE(trace.count("plus de surveillant"), 1);
        QCOMPARE(program.state(), QProcess::Running);
    }

    // The watcher's records: only a process still stopped and still the one
    // the program stopped (same start time) is continued.
    void continuesOnlyTheProcessItWasToldOf_data()
    {
        QTest::addColumn<QList<int>>("kinds");   // records about the child, in order
        QTest::addColumn<QList<int>>("offsets"); // added to the child's start time, per record
        QTest::addColumn<bool>("continued");
        using R = watcher::Record;
        QTest::newRow("stopped") << QList<int>{R::Stopped} << QList<int>{0} << true;
        QTest::newRow("another start time") << QList<int>{R::Stopped} << QList<int>{1} << false;
        QTest::newRow("continued since") << QList<int>{R::Stopped, R::Continued} << QList<int>{0, 0} << false;
        QTest::newRow("another process continued")
            << QList<int>{R::Stopped, R::Continued} << QList<int>{0, 1} << true;
        QTest::newRow("stopped again") << QList<int>{R::Stopped, R::Continued, R::Stopped} << QList<int>{0, 0, 0}
                                       << true;
        QTest::newRow("all continued") << QList<int>{R::Stopped, R::AllContinued} << QList<int>{0, 0} << false;
        QTest::newRow("never told") << QList<int>{} << QList<int>{} << false;
    }

    void continuesOnlyTheProcessItWasToldOf()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, offsets);
        QFETCH(bool, continued);
        ChildProcesses children;
        const pid_t child = children.startSleeper(QStringLiteral("qwatch-rec-") + ChildProcesses::unique());
        QVERIFY(child);
        const auto start = LinuxProcessTable::startTicksOf(child);
        QVERIFY(start);
        QCOMPARE(::kill(child, SIGSTOP), 0);
        QVERIFY(ChildProcesses::waitForState(child, 'T'));

        watcher::Records records;
        for (int i = 0; i < kinds.size(); ++i)
            records.apply({std::uint32_t(kinds[i]), child, *start + offsets[i]});
        // What a replacement watcher would be told: the same process.
        const std::vector<watcher::Record> held = records.stillHeld();
        QCOMPARE(int(held.size()), continued ? 1 : 0);
        if (continued)
            QVERIFY(held.front().pid == child && held.front().startTicks == *start);
        QCOMPARE(records.continueStopped(), continued ? 1 : 0);
        if (continued)
            QVERIFY(ChildProcesses::waitForState(child, 'S'));
        else
            QCOMPARE(ChildProcesses::stateOf(child), 'T');

        // A running process is never signalled, even with the right record.
        if (continued) {
            watcher::Records again;
            again.apply({watcher::Record::Stopped, child, *start});
            QCOMPARE(again.continueStopped(), 0);
        }
    }
};

int main(int argc, char *argv[])
{
    // A watcher that cannot run: it notes when it ran and ends at once.
    if (argc >= 2 && qstrcmp(argv[1], "--resume-watcher") == 0 && qEnvironmentVariableIsSet(kLaunchLogEnv)) {
        const int fd = open(qgetenv(kLaunchLogEnv).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const QByteArray line = QByteArray::number(monotonicNowMs()) + '\n';
        if (fd < 0 || write(fd, line.constData(), size_t(line.size())) != line.size())
            _exit(2);
        _exit(0);
    }
    // The watcher the stopper starts runs this file again, as the program's does.
    watcher::runIfWatcher(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kStopperArg) == 0)
        return stopperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestResumeWatcher tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return testsupport::endOfTest(QTest::qExec(&tc, argc, argv));
}

#include "tst_resumewatcher.moc"
