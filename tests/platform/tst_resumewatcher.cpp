// The resume watcher: a process that stopped children of this test through the
// real process table and started its watcher as main() does is ended by
// SIGKILL, SIGQUIT, SIGABRT or its X server's end; the watcher continues what it
// stopped, and only that. No namespaces needed: the watcher continues only the
// processes it was told of, here children of this test under unique names.

#include "platform/processtable_linux.h"
#include "platform/resumewatcher.h"
#include "support/own_xserver.h"
#include "support/platform_children.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::LinuxProcessTable;
using testsupport::ChildProcesses;
namespace watcher = platform::resumewatcher;

namespace {

constexpr char kStopperArg[] = "--stop-then-wait";

// The subprocess: starts its watcher first, as main() does, stops the
// processes named on its command line, says so, and waits to be ended.
int stopperMain(int argc, char **argv)
{
    const bool watched = watcher::start(argc, argv);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // SIGQUIT and SIGABRT leave no core file
    std::unique_ptr<QCoreApplication> app;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    int stopped = 0;
    for (int i = 2; i < argc; ++i)
        stopped += platform::ProcessTable::instance().signalAll(QString::fromUtf8(argv[i]), SIGSTOP);
    std::printf("%s %d %d\n", watched ? "watched" : "unwatched", int(watcher::pid()), stopped);
    std::fflush(stdout);
    return app->exec();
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
                QSKIP("no X server (Xvfb) of its own here");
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
        QByteArray out;
        QTRY_VERIFY2_WITH_TIMEOUT((out += program.readAllStandardOutput()).contains('\n'),
                                  program.readAllStandardError().constData(), 20000);
        const QList<QByteArray> said = out.trimmed().split(' ');
        QCOMPARE(said.size(), 3);
        QCOMPARE(said.at(0), QByteArray("watched"));
        const pid_t watcherPid = said.at(1).toInt();
        QVERIFY(watcherPid > 0);
        QCOMPARE(said.at(2).toInt(), 2);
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
    // The watcher the stopper starts runs this file again, as the program's does.
    watcher::runIfWatcher(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kStopperArg) == 0)
        return stopperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestResumeWatcher tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_resumewatcher.moc"
