// Every road to quitting (Qt's quit, a posted quit event, SIGTERM, SIGINT,
// SIGHUP) runs the one sequence inside the real event
// loop: the stopped processes are continued from the quit window, then the
// loop ends with code 0.

#include "app/quolvex.h"
#include "mainwindow/appwindows.h"
#include "platform/processtable.h"
#include "support/app_fixture.h"
#include "support/testmain.h"
#include "windows/progresswindow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

class TestQuitRoads : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testsupport::usePrivateHome(m_home);
        Quolvex::app()->InstallPlatformHooks();
        Quolvex::app()->ExitProcess = [](int code) { QCoreApplication::exit(code); };
    }

    void everyRoadRunsTheSequence_data()
    {
        QTest::addColumn<QString>("road");
        for (const char *r : {"quit", "quit event", "SIGTERM", "SIGINT", "SIGHUP"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void everyRoadRunsTheSequence()
    {
        QFETCH(QString, road);
        Quolvex *app = Quolvex::app();
        app->ResetQuitStateForTests();
        int resumed = 0;
        bool fromQuitWindow = false;
        app->ResumeStoppedProcesses = [&] {
            ++resumed;
            fromQuitWindow = ProgressWindow::existing() != nullptr;
            return 0;
        };

        QWidget window;
        window.show();
        QTimer::singleShot(0, app, [&] {
            if (road == QLatin1String("quit"))
                QCoreApplication::quit();
            else if (road == QLatin1String("quit event"))
                QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
            else if (road == QLatin1String("SIGTERM"))
                ::raise(SIGTERM);
            else if (road == QLatin1String("SIGINT"))
                ::raise(SIGINT);
            else
                ::raise(SIGHUP);
        });
        // By now the road has made the quit pending; a second signal must not
        // end it early.
        bool pending = false;
        QTimer::singleShot(100, app, [&] {
            pending = app->IsQuitting && !app->IsResumeDone();
            if (pending)
                ::raise(SIGTERM);
        });
        QTimer::singleShot(60000, app, [] { QCoreApplication::exit(99); });

        const int code = QCoreApplication::exec();
        QCoreApplication::removePostedEvents(app, QEvent::Quit);
        QCOMPARE(code, 0);
        QVERIFY(pending);
        QCOMPARE(resumed, 1);
        QVERIFY(fromQuitWindow);
        QVERIFY(!window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Once the quit has begun no stop goes out; should one have gone out
    // after the resume all the same, the loop's end resumes again.
    void lastResumeComesAfterEveryStop()
    {
        Quolvex *app = Quolvex::app();
        app->ResetQuitStateForTests();
        int resumed = 0;
        bool refusedAtResume = false;
        app->ResumeStoppedProcesses = [&] {
            refusedAtResume = platform::ProcessTable::stopsRefused();
            if (++resumed == 1)
                platform::ProcessTable::noteStopSent();
            return 0;
        };
        QTimer::singleShot(0, app, [] { ::raise(SIGTERM); });
        QTimer::singleShot(60000, app, [] { QCoreApplication::exit(99); });
        const int code = QCoreApplication::exec();
        QCoreApplication::removePostedEvents(app, QEvent::Quit);
        QCOMPARE(code, 0);
        QVERIFY(refusedAtResume);
        QCOMPARE(resumed, 2);
        app->ResetQuitStateForTests();
        QVERIFY(!platform::ProcessTable::stopsRefused());
    }
};

QUOLVEX_TEST_MAIN(TestQuitRoads)
#include "tst_quitroads.moc"
