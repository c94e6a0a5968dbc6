// Closing the main window leaves the program running; the reopen message of a
// second launch brings a new main window back.

#include "app/quolvex.h"
#include "mainwindow/mainwindow.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestStartupReopen : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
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
        Quolvex::app()->ExitProcess = [](int code) { QCoreApplication::exit(code); };
    }
    void cleanupTestCase() { delete m_fakes; }

    void closingTheMainWindowKeepsTheProgramForAReopen()
    {
        Quolvex *app = Quolvex::app();
        QPointer<MainWindow> first = MainWindow::instance();
        first->show();
        app->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(-1);

        QTimer::singleShot(0, app, [&] { first->close(); });
        QTimer::singleShot(400, app, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!app->IsQuitting);
        QVERIFY(app->UserClosedMainWindow);
        QVERIFY(first.isNull());
        QVERIFY(!MainWindow::existing());

        QVERIFY(app->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")));
        MainWindow *again = MainWindow::existing();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QVERIFY(app->UserClosedMainWindow);
        testsupport::endMainWindow();
    }
};

QUOLVEX_TEST_MAIN(TestStartupReopen)
#include "tst_startup_reopen.moc"
