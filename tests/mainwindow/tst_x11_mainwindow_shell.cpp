// The main window on a real X server, with and without a window manager: the
// loading window leaves the activation to the main window, another window
// taking activation suspends monitoring and activating the main window again
// resumes it, and the height fits the rows.

#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/own_window_manager.h"
#include "support/testmain.h"

#include <QPointer>
#include <QWindow>
#include <QTest>

using namespace testsupport;

class MainWindowX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void runScenario()
    {
        PlatformFakes fakes;
        fakes.desktop.names = QStringList{QStringLiteral("Editor"), QStringLiteral("Mail"), QStringLiteral("Player"),
                                          QStringLiteral("Viewer")};
        resetProgramState();
        Quolvex::app()->PauseInBackgroundDelayMS = 0;

        MainWindow *w = MainWindow::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, 60000));
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 20000);

        // The loading window comes up in front without taking activation.
        // (The main window closes it by itself two seconds after its first
        // display, which on a loaded machine may come first.)
        QPointer<LoadAppLaunch> loading = LoadAppLaunch::instance();
        loading->show();
        QTRY_VERIFY_WITH_TIMEOUT(!loading || (loading->windowHandle() && loading->windowHandle()->isExposed()), 20000);
        QTest::qWait(500);
        QVERIFY(w->isActiveWindow());
        QVERIFY(!MonitoringManager::IsMonitoringPaused);
        delete loading.data();

        // Height fit to four rows: 88 points around the list, 32 per row and one more.
        w->AppListBox->RemoveAllRows();
        for (const QString &n : *fakes.desktop.names)
            w->AppListBox->AddRow({n, QStringLiteral("Active"), QStringLiteral("⚪ Idle")});
        w->AdjustWindowHeightToList();
        QCOMPARE(w->TargetHeight, qint64(241));
        QTRY_VERIFY_WITH_TIMEOUT(!w->ResizeWindowTimer->enabled(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w->WindowHeight(), 241, 20000);
        QCOMPARE(w->AppListBox->height(), 153);

        // Another window takes activation: monitoring is suspended.
        const auto other = showOtherWindow();
        QVERIFY(QTest::qWaitForWindowExposed(other.get(), 60000));
        QTRY_VERIFY_WITH_TIMEOUT(MonitoringManager::IsMonitoringPaused, 20000);
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("Monitoring paused in background"));
        QVERIFY(!w->AppListBox->isEnabled());

        // Back to the main window: monitoring runs again.
        w->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!MonitoringManager::IsMonitoringPaused, 20000);
        QVERIFY(w->AppListBox->isEnabled());
        QVERIFY(w->AppListBoxOverlay->isHidden());
        QVERIFY(w->AutoRefreshTimer->isActive());

        endMainWindow();
    }

private slots:
    void initTestCase()
    {
        prepareMainWindowTestEnvironment(m_dir);
    }

    void withoutWindowManager()
    {
        runScenario();
    }

    void withWindowManager()
    {
        if (!OwnWindowManager::installed())
            QUOLVEX_SKIP_PART("openbox is not installed");
        OwnWindowManager wm;
        QVERIFY(wm.start());
        runScenario();
    }
};

QUOLVEX_X11_TEST_MAIN(MainWindowX11Test)
#include "tst_x11_mainwindow_shell.moc"
