// The monitoring switch acting on the main window's timers, list, overlay and
// footer, and on no window when none is open.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

// Checks the monitoring switch of MonitoringManager against a shown MainWindow; pause state and
// IsAnalyzing are static and app-wide, so init resets them before each test.
class TestMonitoring : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Made by startAppTestCase in initTestCase and deleted in cleanupTestCase, so it lives across
    // every test function.
    testsupport::PlatformFakes *m_fakes = nullptr;
    // Exact debug line expected from a Suspend that acts; a Suspend while already paused must not
    // write it again.
    const QString kSuspendLine = QStringLiteral("⏸ MonitoringManager.Suspend : tous les timers désactivés");

    // Empties the preferences first, so the window's state rests on no earlier test's values;
    // showing it lets the overlay and hidden-window checks mean something.
    MainWindow *openMainWindow()
    {
        Quolvex::app()->AppPreferences = QVariantMap();
        MainWindow *w = MainWindow::instance();
        w->show();
        return w;
    }
    // The timers a Suspend must disable; the suspend test verifies each is non-null before using
    // it.
    QList<framework::Timer *> sixTimers(MainWindow *w)
    {
        return {w->cpuAnalysisTimer, w->ApplyRefreshedDataTimer, w->AutoRefreshTimer,
                w->PauseDelayTimer,  w->ProgressBarAnimationTimer, w->AutoSelectTimer};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_fakes = testsupport::startAppTestCase(m_home);
    }
    void cleanupTestCase() { delete m_fakes; }
    void init()
    {
        MonitoringManager::IsMonitoringPaused = false;
        Quolvex::app()->IsAnalyzing = false;
    }
    // Ends the main window after each test so the next openMainWindow starts from a fresh one.
    void cleanup() { testsupport::endMainWindow(); }

    // A second Suspend while paused must do nothing: the footer set to "other" stays and the log
    // still holds one line.
    void suspendStopsMonitoringOnce()
    {
        MainWindow *w = openMainWindow();
        for (framework::Timer *t : sixTimers(w)) {
            QVERIFY(t);
            t->setEnabled(true);
        }
        QVERIFY(w->AppListBox && w->AppListBoxOverlay && w->LblTotalCPU);
        w->AppListBox->setEnabled(true);
        w->AppListBoxOverlay->hide();
        Quolvex::app()->IsAnalyzing = true;
        // Capture starts after setup, so only Suspend's own lines are counted.
        framework::DebugLogCapture log;

        MonitoringManager::Suspend();
        QVERIFY(MonitoringManager::IsMonitoringPaused);
        QVERIFY(!Quolvex::app()->IsAnalyzing);
        for (framework::Timer *t : sixTimers(w))
            QVERIFY2(!t->enabled(), qPrintable(t->objectName()));
        QVERIFY(!w->AppListBox->isEnabled());
        QVERIFY(w->AppListBoxOverlay->isVisible());
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("Monitoring paused in background"));
        QCOMPARE(log.lines(), QStringList{kSuspendLine});

        w->LblTotalCPU->setText(QStringLiteral("other"));
        MonitoringManager::Suspend();
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("other"));
    }

    // Resume re-enables only AutoRefreshTimer and clears IsAnalyzing, while Start also unpauses
    // but leaves IsAnalyzing and the footer; neither re-enables the list or hides the overlay.
    void resumeAndStartLeaveTheListAsSuspendLeftIt()
    {
        MainWindow *w = openMainWindow();
        framework::DebugLogCapture log;
        // With nothing paused, Resume writes no log line.
        MonitoringManager::Resume(); // running: nothing
        QVERIFY(log.lines().isEmpty());

        MonitoringManager::Suspend();
        // Set after the Suspend, so the check below shows that Resume itself clears it.
        Quolvex::app()->IsAnalyzing = true;
        MonitoringManager::Resume();
        QVERIFY(!MonitoringManager::IsMonitoringPaused);
        QVERIFY(w->AutoRefreshTimer->enabled());
        QVERIFY(!w->cpuAnalysisTimer->enabled());
        QVERIFY(!Quolvex::app()->IsAnalyzing);
        QVERIFY(!w->AppListBox->isEnabled());
        QVERIFY(w->AppListBoxOverlay->isVisible());
        QCOMPARE(log.lines().last(), QStringLiteral("🔄 MonitoringManager.Resume called"));

        MonitoringManager::Suspend();
        Quolvex::app()->IsAnalyzing = true;
        MonitoringManager::Start();
        QVERIFY(!MonitoringManager::IsMonitoringPaused);
        QVERIFY(w->AutoRefreshTimer->enabled());
        QVERIFY(Quolvex::app()->IsAnalyzing); // Start leaves it alone
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("Monitoring paused in background"));
        QCOMPARE(log.lines().last(), QStringLiteral("🟢 MonitoringManager.Start (FORCE relance)"));
    }

    // CloseAll pauses even with no window and must not create one; while already paused its second
    // call logs only the close line, and a later Start still opens no window.
    void closeAllWithoutWindowsOpensNone()
    {
        QVERIFY(!MainWindow::existing());
        framework::DebugLogCapture log;
        MonitoringManager::CloseAll();
        QVERIFY(!MainWindow::existing());
        QVERIFY(MonitoringManager::IsMonitoringPaused);
        QCOMPARE(log.lines(), (QStringList{kSuspendLine, QStringLiteral("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées")}));
        log.clear();
        MonitoringManager::CloseAll();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées")});
        MonitoringManager::Start();
        QVERIFY(!MainWindow::existing());
    }

    // A window locked an hour ahead, with search text typed, still closes without any message box.
    void closeAllClosesALockedMainWindow()
    {
        MainWindow *w = openMainWindow();
        Quolvex::app()->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(3600);
        w->SearchText = QStringLiteral("mail");
        framework::ModalRecorder boxes;
        MonitoringManager::CloseAll();
        QVERIFY(!w->isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        // Runs the pending deleteLater, so existing() sees the window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainWindow::existing());
    }
};

QUOLVEX_TEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
