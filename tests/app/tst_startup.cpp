// Start-up: the order of its steps, what it reads from the preferences, and
// the delayed calls that finish it, in virtual time over fake platform services.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Owned here: created in initTestCase, deleted after the windows are ended in cleanupTestCase.
    testsupport::PlatformFakes *m_fakes = nullptr;
    Quolvex *app() { return Quolvex::app(); }
    // The data folder inside the temporary home; firstLaunch expects it to be missing before
    // Event_Opening and present after.
    QString folder() const { return m_home.path() + QStringLiteral("/data/Quolvex"); }
    QString prefsFile() const { return folder() + QStringLiteral("/QuolvexPreferences.json"); }

    // Writes raw bytes after truncating, so a row can hold text that is not valid JSON, such as a
    // lone "{".
    void writePrefs(const QByteArray &text)
    {
        QDir().mkpath(folder());
        QFile f(prefsFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_fakes = testsupport::startAppTestCase(m_home);
    }
    void cleanupTestCase()
    {
        testsupport::endMainWindow();
        testsupport::endSingleWindow<LoadAppLaunch>();
        delete m_fakes;
    }

    void firstLaunch()
    {
        framework::DebugLogCapture log;
        framework::ModalRecorder boxes;
        QVERIFY(!QDir(folder()).exists());

        // Runs the start synchronously up to the delayed calls, which only the virtual clock
        // releases.
        app()->Event_Opening();

        QCOMPARE(log.lines().value(0), QStringLiteral("✅ Test log depuis App.Open"));
        QVERIFY(log.lines().contains(QStringLiteral("🕒 Délai pause arrière-plan : 0 ms")));
        QVERIFY(QDir(folder()).exists());
        QCOMPARE(app()->PauseInBackgroundDelayMS, 0);
        QVERIFY(app()->AppPreferences);
        QVERIFY(app()->ExcludedApps.isEmpty());
        // Only excluded_apps is filled in as an empty string; the pause delay key stays absent,
        // and the delay falls back to 0.
        QCOMPARE(app()->AppPreferences->value("excluded_apps"), QVariant(QString()));
        QVERIFY(!app()->AppPreferences->contains("pause_background_delay_ms"));
        QCOMPARE(app()->CPUAnalysisDelayS, 10);
        QVERIFY(!app()->IsFirstDisplayDone);
        QVERIFY(app()->MenuBarIcon);
        QVERIFY(!app()->MenuBarIcon->isVisible());
        QCOMPARE(app()->MenuBarIcon->toolTip(), QStringLiteral("Quolvex"));

        MainWindow *w = MainWindow::existing();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Quolvex"));
        QVERIFY(LoadAppLaunch::existing() && LoadAppLaunch::existing()->isVisible());

        // The delayed calls that finish the start.
        QVERIFY(!app()->IsMainWindowOpeningAllowed);
        // Opening is allowed at exactly 300 ms: 299 ms is not enough, the next millisecond is.
        framework::VirtualClock::advance(299);
        QVERIFY(!app()->IsMainWindowOpeningAllowed);
        framework::VirtualClock::advance(1);
        QVERIFY(app()->IsMainWindowOpeningAllowed);
        QVERIFY(!log.contains(QStringLiteral("🟢 MonitoringManager.Start")));
        // Set paused so the later step shows that monitoring is force-restarted and the flag is
        // cleared; that happens by 800 ms in total.
        MonitoringManager::IsMonitoringPaused = true;
        framework::VirtualClock::advance(500);
        QVERIFY(app()->IsFirstDisplayDone);
        QVERIFY(log.contains(QStringLiteral("🟢 MonitoringManager.Start (FORCE relance)")));
        QVERIFY(!MonitoringManager::IsMonitoringPaused);

        // Start-up never saves.
        QVERIFY(!QFile::exists(prefsFile()));
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Rows show the rules: -1 is kept, a delay that is not a number gives 0, "Music|Mail" splits
    // on '|' into two names, blank or non-text exclusions give an empty list stored as an empty
    // string, and a broken file gives all defaults.
    void preferencesStartUpReads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QString>("entry");
        QTest::newRow("never pause, two exclusions")
            << QByteArray(R"({"pause_background_delay_ms":-1,"excluded_apps":"Music|Mail"})") << qint64(-1)
            << QStringList{"Music", "Mail"} << QStringLiteral("Music|Mail");
        QTest::newRow("blank exclusions") << QByteArray(R"({"pause_background_delay_ms":5000,"excluded_apps":"   "})")
                                          << qint64(5000) << QStringList() << QString();
        QTest::newRow("delay as text") << QByteArray(R"({"pause_background_delay_ms":"soon"})") << qint64(0)
                                       << QStringList() << QString();
        QTest::newRow("exclusions not text") << QByteArray(R"({"excluded_apps":7})") << qint64(0) << QStringList()
                                             << QString();
        QTest::newRow("broken file") << QByteArray("{") << qint64(0) << QStringList() << QString();
    }
    void preferencesStartUpReads()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, delay);
        QFETCH(QStringList, excluded);
        QFETCH(QString, entry);
        writePrefs(file);
        // Cleared so ReadStartupPreferences builds the map again from the file.
        app()->AppPreferences.reset();
        framework::DebugLogCapture log;
        app()->ReadStartupPreferences();
        QCOMPARE(app()->PauseInBackgroundDelayMS, delay);
        // The log carries the delay read, e.g. "-1 ms" for the first row.
        QVERIFY(log.lines().contains(QStringLiteral("🕒 Délai pause arrière-plan : %1 ms").arg(delay)));
        QCOMPARE(app()->ExcludedApps, excluded);
        QCOMPARE(app()->AppPreferences->value("excluded_apps"), QVariant(entry));
    }

    void unusableDataFolderIsLoggedAndStartUpGoesOn()
    {
        // A plain file is put where the data folder belongs, so the folder cannot be used.
        QDir(m_home.path() + QStringLiteral("/data")).removeRecursively();
        QDir().mkpath(m_home.path() + QStringLiteral("/data"));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app()->AppPreferences.reset();
        framework::DebugLogCapture log;
        framework::ModalRecorder boxes;
        app()->ReadStartupPreferences();
        QVERIFY(log.contains(QStringLiteral("❌ Dossier de données indisponible")));
        // Start-up still ends with a preferences map holding an empty exclusion entry and the
        // delay at 0.
        QVERIFY(app()->AppPreferences);
        QCOMPARE(app()->AppPreferences->value("excluded_apps"), QVariant(QString()));
        QVERIFY(log.lines().contains(QStringLiteral("🕒 Délai pause arrière-plan : 0 ms")));
    }

    // UnlockMainWindowOpening sets the flag and logs one line; AllowWindowOpening sets it without
    // logging, so the log stays at one line.
    void openingGate()
    {
        framework::DebugLogCapture log;
        app()->IsMainWindowOpeningAllowed = false;
        app()->UnlockMainWindowOpening();
        QVERIFY(app()->IsMainWindowOpeningAllowed);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("✅ Réouverture de MainWindow désormais autorisée")});
        app()->IsMainWindowOpeningAllowed = false;
        app()->AllowWindowOpening();
        QVERIFY(app()->IsMainWindowOpeningAllowed);
        QCOMPARE(log.lines().size(), 1);
    }
};

QUOLVEX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
