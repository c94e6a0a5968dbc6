// Closing the main window leaves the program running; the reopen message of a
// second launch brings a new main window back.

#include "app/quolvex.h"
#include "framework/modal.h"
#include "mainwindow/mainwindow.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestStartupReopen : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Built directly rather than through startAppTestCase; the second test changes its desktop
    // names.
    testsupport::PlatformFakes *m_fakes = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testsupport::usePrivateHome(m_home);
        testsupport::keepWebLocal();
        m_fakes = new testsupport::PlatformFakes;
        Quolvex::app()->AppPreferences = QVariantMap();
        Quolvex::app()->InstallPlatformHooks();
        // Ends the real loop with the given code, so an unwanted quit would make exec return 0
        // instead of 7.
        Quolvex::app()->ExitProcess = [](int code) { QCoreApplication::exit(code); };
    }
    void cleanupTestCase() { delete m_fakes; }

    void closingTheMainWindowKeepsTheProgramForAReopen()
    {
        Quolvex *app = Quolvex::app();
        QPointer<MainWindow> first = MainWindow::instance();
        first->show();
        // The lock lies one second in the past, so it cannot refuse the close.
        app->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(-1);

        QTimer::singleShot(0, app, [&] { first->close(); });
        // exec returns 7 only if nothing ended the loop within 400 ms, which shows that closing
        // the window did not quit.
        QTimer::singleShot(400, app, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
        // Delivers the window's deferred deletion so the guarded pointer can be checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!app->IsQuitting);
        QVERIFY(app->UserClosedMainWindow);
        QVERIFY(first.isNull());
        QVERIFY(!MainWindow::existing());

        // The reopen event must return true and build a new visible window, while
        // UserClosedMainWindow stays true.
        QVERIFY(app->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")));
        MainWindow *again = MainWindow::existing();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QVERIFY(app->UserClosedMainWindow);
        testsupport::endMainWindow();
    }

    // The reopened window's opening shows a box (no application can be
    // listed), and the window is closed and destroyed while the box is open,
    // as a quit meanwhile does: the reopen ends there.
    void windowGoneWhileItsOpeningBoxIsOpen()
    {
        Quolvex *app = Quolvex::app();
        testsupport::endMainWindow();
        QVERIFY(!MainWindow::existing());
        // With no names the app list cannot be read, which makes the opening show its box.
        m_fakes->desktop.names = std::nullopt;
        QStringList boxes;
        bool windowGone = false;
        // The answerer force-closes the window from inside the box and waits in a nested loop
        // until it is destroyed, as a quit meanwhile would.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &box) {
            boxes << box.text;
            const QPointer<MainWindow> w = MainWindow::existing();
            if (!w)
                return 0;
            w->ForceClose = true;
            w->close();
            QEventLoop loop;
            connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a bound for a failure only
            // If closing already destroyed the window, there is nothing to wait for.
            if (w)
                loop.exec();
            windowGone = !w;
            return 0;
        });
        QVERIFY(app->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")));
        // The answerer and the desktop names are restored before the checks, so a failing check
        // leaves neither behind.
        framework::Modal::setBoxAnswerer(nullptr);
        m_fakes->desktop.names = QStringList();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().startsWith(QStringLiteral("Quolvex couldn’t detect any running apps.")));
        QVERIFY(windowGone);
        QVERIFY(!MainWindow::existing());
        // The gate and the closed-by-user flag are put back by hand, since the reopen ended before
        // it could settle them.
        app->IsMainWindowOpeningAllowed = true;
        app->UserClosedMainWindow = false;
    }
};

QUOLVEX_TEST_MAIN(TestStartupReopen)
#include "tst_startup_reopen.moc"
