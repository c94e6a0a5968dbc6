// The quit sequence in virtual time: the first request becomes the quit window,
// the stopped processes are continued once, then the program ends with code 0.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/mainwindow.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"
#include "windows/progresswindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
// Its close event is always ignored, so an ordinary close() leaves it open; the quit sequence must
// still hide it and, with WA_DeleteOnClose, get it deleted.
class StubbornWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};
} // namespace

class TestQuit : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Created by startAppTestCase in initTestCase and deleted in cleanupTestCase, so the fakes
    // stay valid for every test function.
    testsupport::PlatformFakes *m_fakes = nullptr;
    // Exit codes the program would have ended with; ExitProcess is replaced so a finished quit
    // records its code here instead of ending the test binary.
    QList<int> m_exits;
    Quolvex *app() { return Quolvex::app(); }
    testsupport::FakeProcessTable &table() { return m_fakes->processTable; }
    // Counts the continueAllStopped entries in the fake table's call log; init clears that log, so
    // the count is per test function, e.g. 1 after one resume.
    int continueCalls() const { return int(m_fakes->processTable.calls.count(QStringLiteral("continueAllStopped"))); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_fakes = testsupport::startAppTestCase(m_home);
        // Set once for the whole case; init only clears the list, never the hook.
        app()->ExitProcess = [this](int code) { m_exits << code; };
    }
    void cleanupTestCase() { delete m_fakes; }

    void init()
    {
        // Each test starts with no quit pending and with the real resume hook through the process
        // table singleton, since the failing-resume rows replace it with a lambda that fails or
        // throws.
        app()->ResetQuitStateForTests();
        app()->ResumeStoppedProcesses = [] { return platform::ProcessTable::instance().continueAllStopped(); };
        m_exits.clear();
        table().procs.clear();
        table().calls.clear();
        table().signalLog.clear();
    }
    void cleanup()
    {
        // Nothing may be left for the next test to fire.
        framework::VirtualClock::advance(5000);
        // Ended after the clock has run, so windows that timers open during the advance are
        // removed as well.
        testsupport::endMainWindow();
        testsupport::endSingleWindow<ProgressWindow>();
    }

    void firstRequestBecomesTheQuitWindow()
    {
        // The second argument is the process state: Editor starts stopped ('T'), Shell already
        // running ('S'); after the resume Editor reads 'S'.
        table().add(QStringLiteral("Editor"), 'T');
        table().add(QStringLiteral("Shell"), 'S');
        framework::DebugLogCapture log;

        // The first request does not exit: it marks the app as quitting and opens the progress
        // window as the quit window.
        app()->RequestQuit(0);
        QVERIFY(app()->IsQuitting);
        QVERIFY(m_exits.isEmpty());
        ProgressWindow *pw = ProgressWindow::existing();
        QVERIFY(pw);
        QVERIFY(pw->isVisible());
        QCOMPARE(pw->windowTitle(), QStringLiteral("Reset"));
        QCOMPARE(pw->size(), QSize(350, 97));
        QVERIFY(!(pw->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(pw->infoTxt->text(), QStringLiteral("✨ Resuming paused applications…"));
        QCOMPARE(pw->infoTxt->geometry(), QRect(0, 23, 356, 20));
        QCOMPARE(pw->pbProgress->geometry(), QRect(32, 55, 289, 20));
        QCOMPARE(pw->pbProgress->maximum(), 0); // indeterminate

        // Requests while the quit is pending join it: nothing ends early.
        app()->RequestQuit(0);
        QCoreApplication::postEvent(app(), new QEvent(QEvent::Quit));
        // 299 ms is one short of the 300 ms step, so neither the resume nor the exit has run yet;
        // the one extra millisecond below triggers both.
        framework::VirtualClock::advance(299);
        QVERIFY(m_exits.isEmpty());
        QCOMPARE(continueCalls(), 0);
        QCOMPARE(table().stateOfName(QStringLiteral("Editor")), 'T');

        framework::VirtualClock::advance(1);
        // Three requests (two RequestQuit calls and the posted Quit event) still give one resume,
        // one exit with code 0 and one close-all log line.
        QCOMPARE(continueCalls(), 1);
        QCOMPARE(table().stateOfName(QStringLiteral("Editor")), 'S');
        QCOMPARE(m_exits, QList<int>{0});
        QVERIFY(!ProgressWindow::existing());
        QCOMPARE(log.lines().count(QStringLiteral("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées")), 1);

        // The quit window's own timer was switched off by its closing.
        framework::VirtualClock::advance(2000);
        QCOMPARE(continueCalls(), 1);
        QCOMPARE(m_exits, QList<int>{0});
        // A request after the exit adds nothing: the exit list keeps its single entry.
        app()->RequestQuit(0);
        QCOMPARE(m_exits.size(), 1);
    }

    void quitWindowTimerRunsTheSameStepsOnce()
    {
        // Reached without RequestQuit: the call must return true and leave a quit window whose own
        // timer, fired by hand, resumes and exits.
        QVERIFY(app()->Event_CancelClosing());
        ProgressWindow *pw = ProgressWindow::existing();
        QVERIFY(pw);
        pw->progressTimer->fireNow();
        QCOMPARE(continueCalls(), 1);
        QCOMPARE(m_exits, QList<int>{0});
        framework::VirtualClock::advance(1500); // the 300 ms step finds the work done
        QCOMPARE(continueCalls(), 1);
        QCOMPARE(m_exits, QList<int>{0});
    }

    // One row makes the resume hook return -1 and the other makes it throw; both must log the same
    // warning and still exit with code 0.
    void failingResumeIsLoggedAndTheProgramStillQuits_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("table unreadable") << false;
        QTest::newRow("error") << true;
    }
    void failingResumeIsLoggedAndTheProgramStillQuits()
    {
        QFETCH(bool, throws);
        app()->ResumeStoppedProcesses = [throws]() -> int {
            if (throws)
                throw std::runtime_error("boom");
            return -1;
        };
        framework::DebugLogCapture log;
        app()->RequestQuit(0);
        framework::VirtualClock::advance(300);
        QVERIFY(log.contains(QStringLiteral("⚠️ Reprise des processus arrêtés impossible")));
        QCOMPARE(m_exits, QList<int>{0});
    }

    void mainWindowClosesWithoutVetoOrMessage()
    {
        // An empty preferences map, so the close check runs on no stored settings.
        app()->AppPreferences = QVariantMap();
        QPointer<MainWindow> w = MainWindow::instance();
        w->show();
        // Every refusal of its close check holds.
        app()->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(3600);
        w->SearchText = QStringLiteral("mail");
        // Records any message box; the quit must close the window without showing one.
        framework::ModalRecorder boxes;
        // A tracked entry that the quit sequence has to clear.
        app()->SleepTracking.insert(QStringLiteral("Editor"), 1.0);

        app()->RequestQuit(0);
        framework::VirtualClock::advance(300);
        QVERIFY(!MainWindow::existing());
        // The guarded pointer is null if the window was deleted, or points to a hidden one; either
        // outcome passes.
        QVERIFY(!w || !w->isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(app()->SleepTracking.isEmpty());
        QCOMPARE(m_exits, QList<int>{0});
    }

    void closedMainWindowIsNotMadeAgain()
    {
        // No main window is left at this point, since cleanup has ended it; quitting must not
        // create one just to close it.
        QVERIFY(!MainWindow::existing());
        app()->RequestQuit(0);
        framework::VirtualClock::advance(300);
        QVERIFY(!MainWindow::existing());
        QCOMPARE(m_exits, QList<int>{0});
    }

    void everyWindowLeftCloses()
    {
        auto *stubborn = new StubbornWindow;
        stubborn->setAttribute(Qt::WA_DeleteOnClose);
        stubborn->show();
        QPointer<QWidget> guard(stubborn);
        app()->RequestQuit(0);
        framework::VirtualClock::advance(300);
        QCOMPARE(m_exits, QList<int>{0});
        QVERIFY(!guard || !guard->isVisible());
        // Delivering deferred deletes shows the stubborn window was scheduled for deletion, not
        // merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    // CleanUpAndQuit resumes and exits at once, while ReallyQuitApp as a first request only starts
    // the timed sequence.
    void unusedQuitMethodsStillResume()
    {
        table().add(QStringLiteral("Editor"), 'T');
        app()->CleanUpAndQuit();
        QCOMPARE(continueCalls(), 1);
        QCOMPARE(m_exits, QList<int>{0});
        // Without this reset the finished quit would make the next request do nothing.
        app()->ResetQuitStateForTests();
        m_exits.clear();
        app()->ReallyQuitApp(nullptr); // a first request: the sequence, not an exit
        QVERIFY(m_exits.isEmpty());
        framework::VirtualClock::advance(300);
        QCOMPARE(m_exits, QList<int>{0});
    }
};

QUOLVEX_TEST_MAIN(TestQuit)
#include "tst_quit.moc"
