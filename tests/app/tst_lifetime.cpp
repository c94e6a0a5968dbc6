// What the program leaves behind as it ends: the window of the last update
// offer goes with the application object, and the exit's watchdog still ends a
// program whose event loop will not stop.

#include "app/quolvex.h"
#include "framework/modal.h"
#include "support/loopback_server.h"
#include "support/private_home.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
// The window of the last offer, looked at again once the application object
// has ended.
QPointer<QWidget> g_lastOffer;

constexpr int kStuckExitCode = 5;
const char *const kStuckExitMode = "QUOLVEX_TEST_STUCK_EXIT";
} // namespace

class TestLifetime : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    testsupport::LoopbackServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.isListening());
        testsupport::usePrivateHome(m_home);
    }

    // Two offers: the first window gives way to the second, the second stays
    // until the application object ends (main() checks it has gone by then).
    void lastUpdateOfferKeepsItsWindow()
    {
        qputenv("QUOLVEX_WEB_BASE", m_server.baseUrl().toUtf8());
        m_server.set("/version.json", 200,
                     QJsonDocument(QJsonObject{{"latest_version", "9.0"}, {"download_url", "https://quolvex.example/get"}})
                         .toJson(QJsonDocument::Compact));
        m_server.set("/release_notes.json", 200, R"({"latest_release_notes":"- faster"})");
        framework::ModalRecorder modal;
        Quolvex::app()->CheckForUpdates(true);
        QPointer<QWidget> first = Quolvex::app()->updateWindow;
        QVERIFY(first);
        Quolvex::app()->CheckForUpdates(true);
        QVERIFY(!first);
        g_lastOffer = Quolvex::app()->updateWindow;
        QVERIFY(g_lastOffer);
        QCOMPARE(modal.dialogs.size(), 2);
    }

    // The watchdog ends the program with the exit's code when the event loop
    // keeps running after the exit was asked.
    void watchdogEndsAProgramThatDoesNotStop()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kStuckExitMode), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(60000));
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), kStuckExitCode);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kStuckExitMode)) {
        // Exit asked, then events go on being handled as a stuck handler would.
        Quolvex app(argc, argv);
        app.ExitProcess(kStuckExitCode);
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    int result = 0;
    {
        Quolvex app(argc, argv);
        TestLifetime tc;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&tc, argc, argv);
    }
    if (g_lastOffer) {
        std::fprintf(stderr, "FAIL: the window of the last update offer outlived the application object\n");
        return 1;
    }
    return result;
}

#include "tst_lifetime.moc"
