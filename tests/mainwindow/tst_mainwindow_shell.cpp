// The main window shell in virtual time: opening defaults, background pause,
// close rules, the refresh roads and the progress animation, the height fit,
// first display, selection restore and the window's own update answer.

#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using framework::DebugLogCapture;
using framework::ModalRecorder;
using framework::Timer;
using framework::VirtualClock;
using namespace testsupport;

namespace {
// Drives the main window through virtual time. The fixture opens a fresh window per test on two
// fake desktop apps, with a modal recorder catching message boxes. VirtualClock::advance fires the
// window's timers deterministically. The tests cover opening defaults, the stored refresh period,
// the background pause policy and its pending timer, and the close rules. They also cover the
// guards on periodic and threaded refreshes, the progress animation, the height fit and its
// easing, selection restore, the first display with its loading window, and parsing of the update
// answer.
void fillRows(MainWindow *w, const QStringList &names)
{
    w->AppListBox->RemoveAllRows();
    for (const QString &n : names)
        w->AppListBox->AddRow({n, QStringLiteral("Active"), QStringLiteral("⚪ Idle")});
}
// Names App0 to App(n-1), used to fill the list with n rows of known text.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("App%1").arg(i);
    return out;
}
// The window counts as suspended only when all four agree: the monitoring flag, the disabled list,
// the shown overlay and the footer's background text.
bool suspended(MainWindow *w)
{
    return MonitoringManager::IsMonitoringPaused && !w->AppListBox->isEnabled() && !w->AppListBoxOverlay->isHidden()
        && w->LblTotalCPU->text() == QStringLiteral("Monitoring paused in background");
}
} // namespace

class MainWindowShellTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;
    // Created in init and deleted in cleanup, after the windows that may raise boxes through it
    // are ended.
    ModalRecorder *m_modal = nullptr;

    MainWindow *openWindow() { return openMainWindow(); }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init()
    {
        m_fakes = beginMainWindowTest({QStringLiteral("Editor"), QStringLiteral("Mail")});
        m_modal = new ModalRecorder;
    }
    void cleanup()
    {
        // The loading window is ended as well, since several tests create it and it would outlive
        // this test otherwise.
        endMainWindow();
        endSingleWindow<LoadAppLaunch>();
        delete m_modal;
        delete m_fakes;
    }

    void openingState()
    {
        // Taken through instance() without opening, so the values are the creation defaults: no
        // rows, no remembered row, and a close lock set in the future.
        MainWindow *w = MainWindow::instance();
        QCOMPARE(w->windowTitle(), QStringLiteral("Quolvex Pro"));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));
        QCOMPARE(w->PopupMenu1->currentIndex(), 0);
        QCOMPARE(w->AppListBox->RowCount(), 0);
        QCOMPARE(w->previousSelectedRow, -1);
        QCOMPARE(w->InfosWinLastLeft, -1);
        QVERIFY(w->IsProgressRefreshManual);
        QVERIFY(!Quolvex::app()->IsFirstDisplayDone);
        // The close lock is a future time; closeRules shows closing refused for the first 3
        // seconds.
        QVERIFY(Quolvex::app()->MainWindowLockedUntil > QDateTime::currentDateTime());
        QVERIFY(m_modal->boxes.isEmpty());
    }

    // The tables outlive the window: opened again, it shows a paused
    // application as paused from its first rows, and the CPU text kept for the
    // resume is still there.
    void reopenedWindowKeepsWhatTheTablesLearnt()
    {
        m_fakes->processTable.add(QStringLiteral("Editor"), 'T');
        m_fakes->processTable.add(QStringLiteral("Mail"), 'S', 1.0);
        openWindow();
        tables::AppTables &t = tables::Tables();
        // The tables live in tables::Tables(), apart from the window, which is why ending the
        // window below leaves them filled.
        t.Record(QStringLiteral("Editor"), tables::Active, QStringLiteral("12.5%"));
        t.MarkPaused(QStringLiteral("Editor"));
        endSingleWindow<MainWindow>(); // the tables stay

        MainWindow *w = openWindow();
        QCOMPARE(w->AppListBox->RowCount(), 2);
        QCOMPARE(w->AppListBox->CellTextAt(0, 0), QStringLiteral("Editor"));
        // Both the hidden state column and the impact column show the Paused text on the reopened
        // window's first rows.
        QCOMPARE(w->AppListBox->CellTextAt(0, 1), tables::Paused);
        QCOMPARE(w->AppListBox->CellTextAt(0, 2), tables::Paused);
        QCOMPARE(w->AppCPUList.value(QStringLiteral("Editor_LastUsage")), QStringLiteral("12.5%"));
        // The shared tables are cleared so these entries do not reach later tests.
        t.Clear();
    }

    void openingWithoutSystemQuery()
    {
        // With no name list from the desktop fake, the opening's app query fails and the detection
        // message is raised.
        m_fakes->desktop.names = std::nullopt;
        // The box is centred over its parent, which is not shown yet: the
        // parent must already stand where it will show, mid-screen.
        QRect parentAtBox;
        // The answerer records every box and, when the box has a parent, that parent window's
        // geometry at the moment the box appears.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &r) {
            m_modal->boxes << r;
            if (r.parent)
                parentAtBox = r.parent->window()->geometry();
            return 0;
        });
        MainWindow *w = openWindow();
        QCOMPARE(m_modal->texts(), QStringList{QStringLiteral("Quolvex couldn’t detect any running apps. Make sure it "
                                                              "runs in an X11 session (XWayland included) whose "
                                                              "display it can read.")});
        QCOMPARE(m_modal->boxes.first().parent, static_cast<QWidget *>(w));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Up to 2 pixels of rounding are allowed between the parent's centre and the centre of the
        // primary screen's available area.
        QVERIFY2((parentAtBox.center() - screen.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("parent at %1,%2 %3x%4 for a screen centred at %5,%6")
                                .arg(parentAtBox.x()).arg(parentAtBox.y()).arg(parentAtBox.width())
                                .arg(parentAtBox.height()).arg(screen.center().x()).arg(screen.center().y())));
        // Nothing was detected, yet the opening continued and auto refresh runs.
        QVERIFY(w->OriginalAppList.isEmpty());
        QVERIFY(w->AutoRefreshTimer->isActive()); // the opening went on
    }

    // One default everywhere: without a usable stored value, 10000 ms.
    void refreshPeriodFromPreferences_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("opening");
        QTest::addColumn<int>("activation");
        QTest::newRow("not loaded") << false << QVariant() << 10000 << 10000;
        QTest::newRow("absent") << true << QVariant() << 10000 << 10000;
        QTest::newRow("15000") << true << QVariant(15000) << 15000 << 15000;
        QTest::newRow("double") << true << QVariant(7000.0) << 7000 << 7000;
        QTest::newRow("zero") << true << QVariant(0) << 10000 << 10000;
        QTest::newRow("negative") << true << QVariant(-20) << 10000 << 10000;
        QTest::newRow("text") << true << QVariant(QStringLiteral("fast")) << 10000 << 10000;
        // Worked: 200 is below a 1000 ms floor and is raised to 1000. 0, -20 and text fall back to
        // 10000, and the double 7000.0 is taken as 7000.
        QTest::newRow("too short") << true << QVariant(200) << 1000 << 1000;
    }
    void refreshPeriodFromPreferences()
    {
        QFETCH(bool, loaded);
        QFETCH(QVariant, value);
        QFETCH(int, opening);
        QFETCH(int, activation);
        if (loaded) {
            QVariantMap prefs;
            if (value.isValid())
                prefs.insert(QStringLiteral("refresh_interval_ms"), value);
            // Preferences are set before opening so both the opening and the later activation read
            // them; "not loaded" leaves them as the fixture set them.
            Quolvex::app()->AppPreferences = prefs;
        }
        MainWindow *w = openWindow();
        QCOMPARE(w->AutoRefreshTimer->period(), opening);
        QCOMPARE(w->AutoRefreshTimer->runMode(), Timer::RunMode::Multiple);
        // Activation sets the period again and must reach the same value as the opening.
        activate(w);
        QCOMPARE(w->AutoRefreshTimer->period(), activation);
        QVERIFY(w->AutoRefreshTimer->isActive());
    }

    void backgroundPausePolicy_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("suspendedAtOnce");
        // A delay of -1 never pauses, 0 suspends at once on deactivation, and a positive delay
        // starts PauseDelayTimer ticking every 500 ms.
        QTest::newRow("never") << qint64(-1) << QStringLiteral("⏸ Pause arrière-plan désactivée (Never).") << false;
        QTest::newRow("instant") << qint64(0) << QStringLiteral("⏸ Mise en pause immédiate (Instant).") << true;
        QTest::newRow("deferred") << qint64(60000) << QStringLiteral("⏳ Mise en pause différée dans 60000 ms") << false;
    }
    void backgroundPausePolicy()
    {
        QFETCH(qint64, delay);
        QFETCH(QString, line);
        QFETCH(bool, suspendedAtOnce);
        MainWindow *w = openWindow();
        Quolvex::app()->PauseInBackgroundDelayMS = delay;
        DebugLogCapture log;
        deactivate(w);
        QVERIFY(log.lines().contains(line));
        QCOMPARE(suspended(w), suspendedAtOnce);
        // In all three cases deactivation leaves IsAppMonitoringPaused false; the deferred path
        // sets it when its delay ends.
        QVERIFY(!Quolvex::app()->IsAppMonitoringPaused);
        QCOMPARE(w->PauseDelayTimer->isActive(), delay > 0);
        if (delay > 0)
            QCOMPARE(w->PauseDelayTimer->period(), 500);
    }

    void deferredPauseLandsAfterTheDelay()
    {
        MainWindow *w = openWindow();
        Quolvex::app()->PauseInBackgroundDelayMS = 60000;
        deactivate(w);
        // Worked: with a 60000 ms delay, 59500 ms is one 500 ms tick short, and the tick at 60000
        // suspends and disables the timer.
        VirtualClock::advance(59500);
        QVERIFY(!MonitoringManager::IsMonitoringPaused);
        VirtualClock::advance(500);
        QVERIFY(suspended(w));
        QVERIFY(Quolvex::app()->IsAppMonitoringPaused);
        QVERIFY(!w->PauseDelayTimer->enabled());

        // Activation resumes everything.
        activate(w);
        QVERIFY(!MonitoringManager::IsMonitoringPaused);
        QVERIFY(!Quolvex::app()->IsAppMonitoringPaused);
        QVERIFY(w->AppListBox->isEnabled());
        QVERIFY(w->AppListBoxOverlay->isHidden());
        QVERIFY(w->AutoRefreshTimer->isActive());
        // The period returns to the 10000 ms default.
        QCOMPARE(w->AutoRefreshTimer->period(), 10000);
    }

    void pendingPauseChanges_data()
    {
        QTest::addColumn<int>("changeAtMs");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("suspendsAt8s");
        QTest::newRow("activated") << 5000 << QStringLiteral("activate") << false;
        // Worked: at 7000 ms the delay drops to 5000, already passed, so the tick at 7500 ms
        // suspends before 8 s. Setting -1 at 5000 ms cancels the pending pause, and activation
        // cancels it too.
        QTest::newRow("shorter delay") << 7000 << QStringLiteral("5000") << true;
        QTest::newRow("never") << 5000 << QStringLiteral("-1") << false;
    }
    void pendingPauseChanges()
    {
        QFETCH(int, changeAtMs);
        QFETCH(QString, change);
        QFETCH(bool, suspendsAt8s);
        MainWindow *w = openWindow();
        Quolvex::app()->PauseInBackgroundDelayMS = 60000;
        deactivate(w);
        VirtualClock::advance(changeAtMs);
        if (change == QStringLiteral("activate"))
            activate(w);
        else
            Quolvex::app()->PauseInBackgroundDelayMS = change.toLongLong();
        VirtualClock::advance(8000 - changeAtMs);
        QCOMPARE(MonitoringManager::IsMonitoringPaused, suspendsAt8s);
        // Another 120 s shows the outcome holds: a cancelled pause never lands later, and a landed
        // one is not undone.
        VirtualClock::advance(120000);
        QCOMPARE(MonitoringManager::IsMonitoringPaused, suspendsAt8s);
        if (!suspendsAt8s)
            QVERIFY(!w->PauseDelayTimer->isActive());
    }

    void closeRules()
    {
        MainWindow *w = openWindow();
        // QPointer becomes null once the window is deleted, which proves that an accepted close
        // destroys it.
        QPointer<MainWindow> guard(w);
        // The first 3 seconds: refused silently.
        QVERIFY(!w->close());
        // Lifts the opening lock so the later rules are reached.
        unlockClosing();
        // Refresh bar on screen: refused silently, before the search rule.
        w->ProgressRefreshBar->show();
        w->SearchText = QStringLiteral("mail");
        QVERIFY(!w->close());
        QVERIFY(m_modal->boxes.isEmpty());
        w->ProgressRefreshBar->hide();
        // With the bar hidden, a non-blank search refuses the close with a message, and
        // UserClosedMainWindow stays false.
        QVERIFY(!w->close());
        QCOMPARE(m_modal->texts(), QStringList{QStringLiteral("Clear the search field to close the window.")});
        QVERIFY(!Quolvex::app()->UserClosedMainWindow);
        // Blanks only count as no search.
        w->SearchText = QStringLiteral("   ");
        // The 60 s delay is still logged as deferred, as checked below, although the close
        // suspends monitoring at once.
        Quolvex::app()->PauseInBackgroundDelayMS = 60000;
        Quolvex::app()->IsSearchActive = true;
        DebugLogCapture log;
        // An accepted close records the user close, blocks reopening, ends the search and
        // schedules the window's deletion.
        QVERIFY(w->close());
        QVERIFY(Quolvex::app()->UserClosedMainWindow);
        QVERIFY(!Quolvex::app()->IsMainWindowOpeningAllowed);
        QVERIFY(MonitoringManager::IsMonitoringPaused); // a close suspends at once
        QVERIFY(!Quolvex::app()->IsSearchActive);
        QVERIFY(log.contains(QStringLiteral("⏳ Mise en pause différée dans 60000 ms")));
        // Deletion is deferred, so posted DeferredDelete events are flushed before the guard is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        // Reopening is allowed again 300 ms after the close.
        VirtualClock::advance(300);
        QVERIFY(Quolvex::app()->IsMainWindowOpeningAllowed);
    }

    void forcedClosesAreNotRefused_data()
    {
        QTest::addColumn<bool>("quitting");
        QTest::newRow("closing every window") << false;
        QTest::newRow("quitting") << true;
    }
    void forcedClosesAreNotRefused()
    {
        QFETCH(bool, quitting);
        MainWindow *w = openWindow();
        w->ProgressRefreshBar->show();
        w->SearchText = QStringLiteral("mail");
        // Either the app quitting or ForceClose gets past the 3 s lock, the shown bar and the
        // search text together, without any message.
        if (quitting)
            Quolvex::app()->IsQuitting = true;
        else
            w->ForceClose = true;
        QVERIFY(w->close()); // within the 3-second lock, bar shown, search text set
        QVERIFY(m_modal->boxes.isEmpty());
        QVERIFY(w->cancel); // the closing stopped at its refresh-bar step
    }

    void periodicTickGuards()
    {
        MainWindow *w = openWindow();
        // This refusal line marks a tick that passed every guard and reached the list rebuild,
        // which then stops on the hidden window.
        const QString refused = QStringLiteral("❌ AppListBox ou fenêtre non prête dans RefreshAppList");
        DebugLogCapture log;
        // With app monitoring flagged as paused, the tick only logs a warning.
        Quolvex::app()->IsAppMonitoringPaused = true;
        w->AutoRefreshTimer_Action();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("⏰ AutoRefreshTimer still running despite pause ?")});
        Quolvex::app()->IsAppMonitoringPaused = false;

        log.clear();
        // A non-blank search makes the tick return without logging anything.
        w->SearchText = QStringLiteral("ed");
        w->AutoRefreshTimer_Action();
        QVERIFY(log.lines().isEmpty());
        w->SearchText = QStringLiteral("  "); // blank counts as no search
        w->AutoRefreshTimer_Action();
        QVERIFY(log.contains(refused)); // reached the rebuild (which refuses a hidden window)

        log.clear();
        // A suspended monitor makes the tick log its own skip line and stop.
        MonitoringManager::IsMonitoringPaused = true;
        w->AutoRefreshTimer_Action();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("⛔️ RefreshThread ignoré car monitoring en pause")});
        MonitoringManager::IsMonitoringPaused = false;

        log.clear();
        // A sampling pass in progress (cpuAnalysisTimer enabled) also makes the tick return
        // silently.
        w->cpuAnalysisTimer->setEnabled(true); // a sampling pass runs
        w->AutoRefreshTimer_Action();
        QVERIFY(log.lines().isEmpty());
    }

    void threadHandOff()
    {
        MainWindow *w = openWindow();
        VirtualClock::advance(60); // the creation's own hand-off
        QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Off);
        DebugLogCapture log;

        w->SearchText = QStringLiteral("ed");
        w->RefreshThread_Run();
        // With a search active, two lines are logged, the second saying the refresh is skipped,
        // and the hand-off timer stays Off.
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines().last(), QStringLiteral("🔍 Recherche active → Refresh ignoré"));
        QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Off);
        w->SearchText.clear();

        log.clear();
        MonitoringManager::IsMonitoringPaused = true;
        w->RefreshThread_Run();
        QCOMPARE(log.lines().last(), QStringLiteral("⛔️ Refresh ignoré car monitoring en pause"));
        QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Off);
        MonitoringManager::IsMonitoringPaused = false;

        log.clear();
        // With no search and no pause, two start lines are logged and the 50 ms hand-off timer is
        // armed.
        w->RefreshThread_Run();
        QVERIFY(log.lines().value(0).startsWith(QStringLiteral("♻️ RefreshThread lancé à ")));
        QVERIFY(log.lines().value(1).startsWith(QStringLiteral("♻️ RefreshThread lancé à ")));
        QVERIFY(w->ApplyRefreshedDataTimer->isActive());
        QCOMPARE(w->ApplyRefreshedDataTimer->period(), 50);
        // A suspension before the hand-off fires drops it.
        MonitoringManager::Suspend();
        VirtualClock::advance(100);
        QVERIFY(!w->ApplyRefreshedDataTimer->enabled());
    }

    void progressAnimation()
    {
        MainWindow *w = openWindow();
        VirtualClock::advance(60);
        // Both bar timers are stopped first so the setup runs untouched by ticks; the animation
        // then restarts at 10 ms, repeating.
        w->ProgressBarAnimationTimer->setEnabled(false);
        w->ProgressBarHideTimer->setEnabled(false);
        w->ProgressRefreshBar->show();
        w->SetProgressIndeterminate(false);
        w->ProgressValue = 0;
        w->IsProgressRefreshManual = true;
        w->ProgressBarAnimationTimer->setPeriod(10);
        w->ProgressBarAnimationTimer->setRunMode(Timer::RunMode::Multiple);
        w->ProgressBarAnimationTimer->setEnabled(true);
        VirtualClock::advance(10);
        // Worked: a manual refresh starting at 0 jumps straight to 100 on the first tick and
        // clears the manual flag.
        QCOMPARE(w->ProgressValue, 100);
        QCOMPARE(w->ProgressRefreshBar->value(), 100);
        QVERIFY(!w->IsProgressRefreshManual);
        VirtualClock::advance(10);
        // The next tick at 100 stops the animation.
        QVERIFY(!w->ProgressBarAnimationTimer->enabled());
        // The window is not shown, so isVisible is false for every child; !isHidden is what shows
        // the bar still up.
        QVERIFY(w->ProgressRefreshBar->isVisible() || !w->ProgressRefreshBar->isHidden());
        VirtualClock::advance(700);
        // Within the next 700 ms the hide timer hides the bar and resets the value to 0.
        QVERIFY(w->ProgressRefreshBar->isHidden());
        QCOMPARE(w->ProgressValue, 0);
    }

    void heightTargets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("regular");
        QTest::addColumn<int>("firstDisplay");
        QTest::newRow("5 rows") << 5 << 273 << 241;
        QTest::newRow("empty") << 0 << 145 << 113;
        QTest::newRow("one") << 1 << 145 << 113;
        // Worked from the data: the regular fit is 145 plus 32 per row beyond the first, with rows
        // counted from 1 up to 30. So 5 rows give 145+4×32=273, and 40 rows give 145+29×32=1073.
        // The first-display fit is 32 less.
        QTest::newRow("40 rows count as 30") << 40 << 1073 << 1041;
    }
    void heightTargets()
    {
        QFETCH(int, rows);
        QFETCH(int, regular);
        QFETCH(int, firstDisplay);
        // Both targets are capped at the first screen's available height minus 100, so the larger
        // expected values depend on the screen.
        const int cap = QGuiApplication::screens().first()->availableGeometry().height() - 100;
        MainWindow *w = openWindow();
        fillRows(w, names(rows));
        w->AdjustWindowHeightToList();
        QCOMPARE(w->TargetHeight, qint64(std::min(regular, cap)));
        w->SetWindowHeightInstantly();
        QCOMPARE(w->TargetHeight, qint64(std::min(firstDisplay, cap)));
    }

    void heightAnimationSteps()
    {
        MainWindow *w = openWindow();
        w->SetWindowHeight(300);
        w->StartResizeTo(500);
        QList<int> heights;
        // At most 200 samples are taken, so a timer that never stops ends the loop instead of
        // hanging.
        while (w->ResizeWindowTimer->isActive() && heights.size() < 200) {
            VirtualClock::advance(3);
            heights << w->WindowHeight();
        }
        // Worked: each 3 ms tick moves a quarter of the remaining distance, rounded up. 300→350
        // (200/4), 350→388 (150/4=37.5), then 388→416 (112/4), and so on, reaching 500 after 16
        // ticks.
        QCOMPARE(heights, (QList<int>{350, 388, 416, 437, 453, 465, 474, 481, 486, 490, 493, 495, 497, 498, 499, 500}));
        // On arrival the minimum and maximum heights are both locked to the target.
        QCOMPARE(w->MinimumWindowHeight(), 500);
        QCOMPARE(w->MaximumWindowHeight(), 500);
        // The next fit starts from the locked height and ends locked at its own.
        w->StartResizeTo(273);
        VirtualClock::advance(300);
        QCOMPARE(w->WindowHeight(), 273);
        QCOMPARE(w->MinimumWindowHeight(), 273);
        QCOMPARE(w->MaximumWindowHeight(), 273);
        // Equal target: the first tick stops and locks.
        w->StartResizeTo(273);
        VirtualClock::advance(3);
        QVERIFY(!w->ResizeWindowTimer->enabled());
    }

    void delayedFitsRunOnce()
    {
        MainWindow *w = openWindow();
        fillRows(w, names(5));
        // The fit counts rows when it runs, after the second trigger refilled the list: 3 rows
        // give 145+2×32=209, not the 273 of 5 rows.
        w->TriggerAdjustWindowHeight();
        VirtualClock::advance(60);
        fillRows(w, names(3)); // the rows are counted when the fit runs
        w->TriggerAdjustWindowHeight();
        VirtualClock::advance(100);
        QCOMPARE(w->TargetHeight, qint64(209));
        // Within a second the animation has reached that target.
        VirtualClock::advance(1000);
        QCOMPARE(w->WindowHeight(), 209);
    }

    void resizingBeforeTheFirstFitKeepsTheHeight()
    {
        MainWindow *w = MainWindow::instance();
        // Before any fit TargetHeight is 0, and a resize event leaves the 341 design height alone.
        QCOMPARE(w->TargetHeight, qint64(0));
        w->Event_Resizing();
        QCOMPARE(w->WindowHeight(), 341);
        w->StartResizeTo(273);
        VirtualClock::advance(300);
        w->SetWindowHeight(400); // as the user would
        VirtualClock::advance(100);
        // After a fit to 273, a manual height of 400 is pulled back to the target on the next
        // resize event.
        w->Event_Resizing();
        QCOMPARE(w->WindowHeight(), 273);
    }

    void selectionRestore()
    {
        MainWindow *w = openWindow();
        fillRows(w, names(10));
        w->AppListBox->SetSelectedRowIndex(3);
        // A press on the window remembers the selected row and returns false; 250 ms later
        // DelayedRefreshSelectedApp restores that row.
        QVERIFY(!w->Event_MouseDown(5, 5));
        QCOMPARE(w->previousSelectedRow, 3);
        w->AppListBox->SetSelectedRowIndex(8);
        VirtualClock::advance(250);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 3);

        // One run per arming.
        w->AppListBox->SetSelectedRowIndex(8);
        // Without a new press nothing restores, so row 8 stays selected.
        VirtualClock::advance(1000);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 8);

        // The application is kept when its row moved.
        w->AppListBox->SetSelectedRowIndex(3); // App3
        w->Event_MouseDown(0, 0);
        // App3 now sits at row 2 and is found there by name.
        fillRows(w, {QStringLiteral("App9"), QStringLiteral("App1"), QStringLiteral("App3")});
        VirtualClock::advance(250);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 2);

        // Gone, and its row beyond the list: row 0.
        fillRows(w, names(10));
        w->AppListBox->SetSelectedRowIndex(7);
        w->Event_MouseDown(0, 0);
        // App7 is gone and row 7 lies beyond 2 rows, so the selection falls to row 0.
        fillRows(w, {QStringLiteral("X"), QStringLiteral("Y")});
        VirtualClock::advance(250);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);

        // Empty list: no selection.
        w->Event_MouseDown(0, 0);
        w->AppListBox->RemoveAllRows();
        VirtualClock::advance(250);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
    }

    void searchReselectionIsKept()
    {
        MainWindow *w = openWindow();
        fillRows(w, names(6));
        // A press on the window earlier left row 4 remembered.
        w->AppListBox->SetSelectedRowIndex(4);
        w->Event_MouseDown(0, 0);
        VirtualClock::advance(250);
        // The search refilled the list and re-selected App2 by name, then armed the restore.
        w->previousSelectedAppName = QStringLiteral("App2");
        fillRows(w, {QStringLiteral("App0"), QStringLiteral("App1"), QStringLiteral("App2"), QStringLiteral("App3"),
                     QStringLiteral("App5")});
        w->AppListBox->SetSelectedRowIndex(2);
        w->DelayedRefreshSelectedApp->setRunMode(Timer::RunMode::Single);
        w->DelayedRefreshSelectedApp->setEnabled(true);
        VirtualClock::advance(250);
        // The name App2 wins over the remembered row 4, which now holds App5.
        QCOMPARE(w->AppListBox->CellTextAt(w->AppListBox->SelectedRowIndex(), 0), QStringLiteral("App2"));
    }

    void firstDisplaySteps()
    {
        MainWindow *w = openWindow();
        DebugLogCapture log;
        // Hidden window: refused with one line, and no selection follows.
        w->RefreshAppsAndStartAnalysis();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("⛔ AppListBox pas prêt ou fenêtre pas visible")});

        // The loading window closes 2 s after the real rows, once.
        LoadAppLaunch *l = LoadAppLaunch::instance();
        l->Event_Opening();
        l->show();
        log.clear();
        // Real rows mark the first display done and schedule the loading window to close 2 s
        // later.
        w->ReplaceLoadingWithRealData();
        QVERIFY(Quolvex::app()->IsFirstDisplayDone);
        // Worked: at 1999 ms the loading window is still visible; at 2000 ms it is closed and
        // deleted, and the close is logged once.
        VirtualClock::advance(1999);
        QVERIFY(l->isVisible());
        VirtualClock::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!LoadAppLaunch::existing());
        QCOMPARE(log.lines().count(QStringLiteral("✅ LoadAppLaunch fermé après délai de 2s")), 1);
        // A second close finds none and creates none.
        w->CloseLoadingWindow();
        QVERIFY(!LoadAppLaunch::existing());

        // Selecting the first row: selection, top, focus; an empty list keeps none.
        fillRows(w, names(3));
        w->AppListBox->SetSelectedRowIndex(2);
        // Row 0 is selected whatever row was selected before.
        w->SelectFirstAppAndUpdateUI();
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
        w->AppListBox->RemoveAllRows();
        w->SelectFirstAppAndUpdateUI();
        QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
    }

    void loadingWindowClosingRefreshesOnlyWhenIdle()
    {
        MainWindow *w = openWindow();
        const QString rebuild = QStringLiteral("❌ AppListBox ou fenêtre non prête dans RefreshAppList");
        DebugLogCapture log;
        // While a sampling pass runs, closing the loading window triggers no rebuild. When idle,
        // it triggers exactly one, seen as the rebuild's refusal line on the hidden window.
        w->cpuAnalysisTimer->setEnabled(true);
        LoadAppLaunch::instance()->Event_Closing();
        QVERIFY(log.lines().isEmpty());
        w->cpuAnalysisTimer->setEnabled(false);
        LoadAppLaunch::instance()->Event_Closing();
        QCOMPARE(log.lines().count(rebuild), 1);
    }

    void updateAnswer_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer") << QStringLiteral(R"({"latest_version":"1.2.0","download_url":"<b>x</b>"})") << true;
        // Versions compare part by part as numbers: 1.1.10 beats 1.1.3 because 10 > 3, although as
        // text "1.1.10" sorts before "1.1.3".
        QTest::newRow("newer patch") << QStringLiteral(R"({"latest_version":"1.1.10"})") << true;
        QTest::newRow("same") << QStringLiteral(R"({"latest_version":"1.1.3"})") << false;
        QTest::newRow("older") << QStringLiteral(R"({"latest_version":"1.0.9"})") << false;
        QTest::newRow("not a version") << QStringLiteral(R"({"latest_version":"beta"})") << false;
        QTest::newRow("absent") << QStringLiteral(R"({"download_url":"x"})") << false;
        // Non-JSON, truncated JSON, a missing field or a non-numeric version all raise no box.
        QTest::newRow("not JSON") << QStringLiteral("<html>404</html>") << false;
        QTest::newRow("broken JSON") << QStringLiteral("{\"latest_version\":") << false;
    }
    void updateAnswer()
    {
        QFETCH(QString, content);
        QFETCH(bool, offered);
        MainWindow *w = openWindow();
        w->VersionCheckReceived(content);
        QCOMPARE(m_modal->boxes.size(), offered ? 1 : 0);
        if (offered) {
            // An offer is a single box whose text opens with the announcement and includes the
            // download line.
            QVERIFY(m_modal->boxes.first().text.startsWith(QStringLiteral("🚀 A new version is available: ")));
            QVERIFY(m_modal->boxes.first().text.contains(QStringLiteral("👉 Download it here: ")));
        }
    }
};

QUOLVEX_TEST_MAIN(MainWindowShellTest)
#include "tst_mainwindow_shell.moc"
