// Activation, the reopen message and the application menu's commands.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "platform/urlopener.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

class TestActivation : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    testsupport::PlatformFakes *m_fakes = nullptr;
    Quolvex *app() { return Quolvex::app(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testsupport::usePrivateHome(m_home);
        // Web pages resolve against this local address, so menuCommands can compare the help
        // page's exact URL.
        qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9/");
        framework::VirtualClock::enable();
        m_fakes = new testsupport::PlatformFakes;
        app()->AppPreferences = QVariantMap();
    }
    void cleanupTestCase() { delete m_fakes; }
    // Every test starts with opening allowed and no user close. Cleanup ends the main window, so
    // no test inherits another test's window.
    void init()
    {
        app()->IsMainWindowOpeningAllowed = true;
        app()->UserClosedMainWindow = false;
    }
    void cleanup() { testsupport::endMainWindow(); }

    void activationDuringTheGateOnlyLogs()
    {
        MainWindow *w = MainWindow::instance();
        // With opening not allowed, activation must leave the window hidden and write exactly one
        // log line.
        app()->IsMainWindowOpeningAllowed = false;
        framework::DebugLogCapture log;
        app()->Event_Activated();
        QVERIFY(!w->isVisible());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("⛔ Ouverture de MainWindow annulée (fenêtre pas encore prête à être réouverte)")});
    }

    void activationShowsAHiddenWindowTheUserNeverClosed()
    {
        MainWindow *w = MainWindow::instance();
        framework::DebugLogCapture log;
        app()->Event_Activated();
        QVERIFY(w->isVisible());
        QVERIFY(log.lines().isEmpty());
    }

    void activationLeavesAClosedWindowClosed()
    {
        app()->UserClosedMainWindow = true;
        MainWindow *w = MainWindow::instance();
        app()->Event_Activated();
        QVERIFY(!w->isVisible());
        testsupport::endMainWindow();
        app()->Event_Activated();
        QVERIFY(!MainWindow::existing()); // a question never makes a window
    }

    void reopenShowsTheWindowWhateverHappenedBefore()
    {
        app()->UserClosedMainWindow = true;
        app()->IsMainWindowOpeningAllowed = false;
        // Only class aevt with ID rapp reopens the window. An odoc message, and a rapp of another
        // class, return false and make no window.
        QVERIFY(!app()->Event_AppleEventReceived("aevt", "odoc"));
        QVERIFY(!app()->Event_AppleEventReceived("misc", "rapp"));
        QVERIFY(!MainWindow::existing());
        QVERIFY(app()->Event_AppleEventReceived("aevt", "rapp"));
        QVERIFY(MainWindow::existing() && MainWindow::existing()->isVisible());
        // Reopening does not clear UserClosedMainWindow. A second reopen, with the window already
        // shown, still returns true.
        QVERIFY(app()->UserClosedMainWindow);
        QVERIFY(app()->Event_AppleEventReceived("aevt", "rapp"));
    }

    void menuCommands()
    {
        QList<QUrl> opened;
        // The opener records each URL and reports success, so no page is opened.
        platform::setUrlOpener([&opened](const QUrl &u) {
            opened << u;
            return true;
        });
        QVERIFY(app()->_HelpMenu_Action());
        // The opener is reset before the comparison, because a failing QCOMPARE returns at once
        // and would leave the recording opener installed.
        platform::setUrlOpener(nullptr);
        QCOMPARE(opened, QList<QUrl>{QUrl("http://127.0.0.1:9/help")});

        app()->UserClosedMainWindow = true;
        // The window menu command shows the main window even after the user closed it.
        QVERIFY(app()->_WindowQuolvexMenu_Action());
        QVERIFY(MainWindow::existing() && MainWindow::existing()->isVisible());

        framework::ModalRecorder boxes;
        QVERIFY(!app()->_Settings_Action());
        QVERIFY(app()->_AboutWindow_Action());
    }
};

QUOLVEX_TEST_MAIN(TestActivation)
#include "tst_activation.moc"
