// Starting a sampling pass on the main window, the batch analysis pass, the
// whole-table CPU query, the refresh hooks and the Smart Sleep notice.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "monitor/notice.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <QTest>

// Stands in for the desktop's notification server on the test's own bus.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Answer to GetCapabilities. It includes body-markup, and the check on the received body
    // relies on that.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    // One entry per Notify call holding its eight arguments in call order, so index 3 is the
    // summary and index 4 the body. It is written on the server thread and read only after that
    // thread has stopped.
    QList<QVariantList> notified;
    // Atomic because Notify increments it on the server thread while the test thread polls it in
    // QTRY_COMPARE.
    std::atomic<int> count{0};
public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Records the call and returns the running count as the notification id, so the first call
    // gets 1.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        notified.append({app, replaces, icon, summary, body, actions, hints, timeout});
        return uint(++count);
    }
};

// Drives the main window and the app object through the shared fixture. init hands each case fresh
// fakes and a modal recorder, and cleanup resets the app fields that cases write directly.
class TestPasses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startGuards();
    void blankSearchTextLeavesTimerAlone();
    void monitoringPauseHoldsTheCursor();
    void batchPass();
    void batchPassSkipsRecentAndSelf();
    void batchGuards();
    void allCpuData();
    void refreshHooks();
    void notificationMessage();
    void notificationReachesServer();

private:
    // Gives the single main window, shown, with start-up work run out on the virtual clock, both
    // timers off and tables and rows empty, so only a case's own calls drive a pass.
    MainWindow *window();
    // Home for the whole test case; initTestCase fails if it could not be created.
    QTemporaryDir m_home;
    // Set by beginWindowCase in init and handed back to endWindowCase in cleanup.
    testsupport::PlatformFakes *m_fakes = nullptr;
    framework::ModalRecorder *m_modal = nullptr;
};

void TestPasses::initTestCase()
{
    QVERIFY(m_home.isValid());
    testsupport::startMainWindowTestCase(m_home);
}

void TestPasses::init()
{
    testsupport::beginWindowCase(m_fakes, m_modal);
}

void TestPasses::cleanup()
{
    testsupport::endWindowCase(m_fakes, m_modal);
    // Cases write these app fields directly. Resetting them keeps a leftover IsAnalyzing, search
    // flag, pause or cursor from making the next case's pass return early or start mid-list.
    Quolvex *app = Quolvex::app();
    app->IsSearchActive = false;
    app->IsAnalyzing = false;
    app->IsAppMonitoringPaused = false;
    app->LastAnalysisPerApp.clear();
    app->appsToCheck.clear();
    app->currentAppIndexWin = 0;
}

MainWindow *TestPasses::window()
{
    MainWindow *w = MainWindow::instance();
    w->show();
    framework::VirtualClock::advance(5000); // the window's start-up steps run out
    // Both timers are off so later clock advances fire no refresh or sampling tick unless a case
    // turns one on.
    w->AutoRefreshTimer->setEnabled(false);
    w->cpuAnalysisTimer->setEnabled(false);
    w->AppStateList.clear();
    w->AppCPUList.clear();
    w->AppListBox->RemoveAllRows();
    return w;
}

// A paused monitor and then an active search each make StartCPUAnalysis log and return. The old
// list, cursor 1 and the stopped timer stay as they were.
void TestPasses::startGuards()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    app->appsToCheck = {QStringLiteral("Old")};
    app->currentAppIndexWin = 1;

    framework::DebugLogCapture log;
    w->IsAppMonitoringPaused = true;
    app->StartCPUAnalysis({QStringLiteral("New")});
    w->IsAppMonitoringPaused = false;
    app->IsSearchActive = true;
    app->StartCPUAnalysis({QStringLiteral("New")});
    app->IsSearchActive = false;
    QCOMPARE(log.lines(), (QStringList{"⏸ Analyse CPU ignorée car monitoring en pause",
                                       "🔍 Recherche active → [NomDeLaMéthode] ignoré"}));
    QCOMPARE(app->appsToCheck, QStringList{QStringLiteral("Old")});
    QCOMPARE(app->currentAppIndexWin, 1);
    QVERIFY(!w->cpuAnalysisTimer->enabled());

    // An empty pass starts and ends at its first tick.
    log.clear();
    app->StartCPUAnalysis({});
    QCOMPARE(log.lines(), QStringList{QStringLiteral("🚀 Analyse CPU démarrée avec 0 apps")});
    QVERIFY(w->cpuAnalysisTimer->enabled());
    // 210 ms is just past one 200 ms timer period, so one tick runs, finds no name and stops the
    // timer.
    framework::VirtualClock::advance(210);
    QVERIFY(!w->cpuAnalysisTimer->enabled());
}

// With SearchText non-empty, the pass still stores the list, resets the cursor to 0 and sets a 200
// ms repeating timer, but it logs the search line and leaves the timer off.
void TestPasses::blankSearchTextLeavesTimerAlone()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    w->SearchText = QStringLiteral("x");
    framework::DebugLogCapture log;
    app->StartCPUAnalysis({QStringLiteral("A"), QStringLiteral("B")});
    QCOMPARE(log.lines(), QStringList{QStringLiteral("🔍 Recherche active → StartCPUAnalysis ignoré")});
    QCOMPARE(app->appsToCheck, (QStringList{"A", "B"}));
    QCOMPARE(app->currentAppIndexWin, 0);
    QCOMPARE(w->cpuAnalysisTimer->period(), 200);
    QCOMPARE(w->cpuAnalysisTimer->runMode(), framework::Timer::RunMode::Multiple);
    QVERIFY(!w->cpuAnalysisTimer->enabled());
    // Cleared by hand because cleanup resets the app's search flag but not the window's
    // SearchText.
    w->SearchText.clear();
}

// While paused, 1000 ms of ticks leave the cursor at 0 and write nothing. After resuming, 410 ms
// covers two 200 ms ticks: the first measures A at its fake 2.0 and the second finds the list done
// and stops the timer.
void TestPasses::monitoringPauseHoldsTheCursor()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    // The arguments are name, state letter and CPU share; 'S' counts as running.
    m_fakes->processTable.add(QStringLiteral("A"), 'S', 2.0);
    app->StartCPUAnalysis({QStringLiteral("A")});
    app->IsAppMonitoringPaused = true;
    framework::VirtualClock::advance(1000);
    QCOMPARE(app->currentAppIndexWin, 0);
    QVERIFY(w->AppStateList.isEmpty());
    app->IsAppMonitoringPaused = false;
    framework::VirtualClock::advance(410);
    QCOMPARE(w->AppCPUList.value(QStringLiteral("A")), QStringLiteral("2%"));
    QVERIFY(!w->cpuAnalysisTimer->enabled());
}

// One AnalyzeNextApp call at cursor 0 reads the whole table once and handles every name. Notes
// reads 3.0 and active, the stopped Music reads paused at 0.0, and the absent Unknown reads 0%.
// The cursor ends at 3, the list length.
void TestPasses::batchPass()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    m_fakes->processTable.add(QStringLiteral("Notes"), 'S', 3.0);
    m_fakes->processTable.add(QStringLiteral("Music"), 'T', 0);
    app->appsToCheck = {QStringLiteral("Notes"), QStringLiteral("Music"), QStringLiteral("Unknown")};
    app->currentAppIndexWin = 0;
    w->CurrentAppList = app->appsToCheck;
    // Turned on so the final check shows the pass turning it off.
    w->cpuAnalysisTimer->setEnabled(true);

    framework::DebugLogCapture log;
    w->AnalyzeNextApp();
    // Runs any timer work the call set going within 20 ms of virtual time.
    framework::VirtualClock::advance(20);

    QVERIFY(log.contains(QStringLiteral("📊 Analyse groupée faite via ps -axo ✅")));
    QVERIFY(log.lines().contains(QStringLiteral("🔁 Analyse app : Notes → 3.0% · Active")));
    QVERIFY(log.lines().contains(QStringLiteral("🔁 Analyse app : Music → 0.0% · 😴 Paused")));
    QVERIFY(log.lines().contains(QStringLiteral("🔁 Analyse app : Unknown → 0% · Active")));
    // The usage is also kept under the name plus _LastUsage, with one decimal.
    QCOMPARE(w->AppCPUList.value(QStringLiteral("Notes_LastUsage")), QStringLiteral("3.0%"));
    QCOMPARE(app->currentAppIndexWin, 3);
    QVERIFY(!app->IsAnalyzing);
    QVERIFY(!w->cpuAnalysisTimer->enabled());
    // Each handled name, found or not, gets a LastAnalysisPerApp time, so all three are recorded.
    QCOMPARE(app->LastAnalysisPerApp.size(), 3);
    // After the rebuild the first row is selected and the total label counts the three names.
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
    QVERIFY(w->LblTotalCPU->text().startsWith(QStringLiteral("3 apps")));
}

// With a 10 s delay, Recent, analysed 4 s ago, is skipped and Old, analysed 11 s ago, is not. Past
// cursor 0, each call handles one name and moves the cursor by one.
void TestPasses::batchPassSkipsRecentAndSelf()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    app->CPUAnalysisDelayS = 10;
    app->LastAnalysisPerApp.insert(QStringLiteral("Recent"), QDateTime::currentDateTime().addSecs(-4));
    app->LastAnalysisPerApp.insert(QStringLiteral("Old"), QDateTime::currentDateTime().addSecs(-11));
    // MyQuolvex is refused by name in AnalyzeNextApp, as the second call's log shows.
    app->appsToCheck = {QStringLiteral("Old"), QStringLiteral("Recent"), QStringLiteral("MyQuolvex"),
                        QStringLiteral("After")};
    app->currentAppIndexWin = 1; // past the batch read

    framework::DebugLogCapture log;
    w->AnalyzeNextApp();
    framework::VirtualClock::advance(20);
    QCOMPARE(log.lines(), (QStringList{"🧩 AnalyzeNextApp started", "⏭ Skipped analysis for Recent (trop récent)"}));
    QCOMPARE(app->currentAppIndexWin, 2);

    log.clear();
    w->AnalyzeNextApp();
    framework::VirtualClock::advance(20);
    QCOMPARE(log.lines(), (QStringList{"🧩 AnalyzeNextApp started", "⛔ App ignorée dans AnalyzeNextApp : MyQuolvex"}));
    QCOMPARE(app->currentAppIndexWin, 3);

    // A name analysed long enough ago is analysed again.
    app->currentAppIndexWin = 0;
    app->appsToCheck = {QStringLiteral("Old")};
    m_fakes->processTable.failLookups = true; // the batch read fails, the tables stay
    w->AnalyzeNextApp();
    // The failed read is logged, yet Old is still analysed. It reads 0% because no table entry is
    // present.
    QVERIFY(log.contains(QStringLiteral("❌ Erreur ps -axo")));
    QVERIFY(log.lines().contains(QStringLiteral("🔁 Analyse app : Old → 0% · Active")));
}

// IsAnalyzing and a hidden window each make AnalyzeNextApp return silently, and an active search
// returns after one log line. None of them moves the cursor or writes a state.
void TestPasses::batchGuards()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    app->appsToCheck = {QStringLiteral("A")};
    framework::DebugLogCapture log;
    app->IsAnalyzing = true;
    w->AnalyzeNextApp();
    app->IsAnalyzing = false;
    QVERIFY(log.lines().isEmpty());
    app->IsSearchActive = true;
    w->AnalyzeNextApp();
    app->IsSearchActive = false;
    QCOMPARE(log.lines(), QStringList{QStringLiteral("🔍 Recherche active → ApplyRefreshedData ignoré")});
    w->hide();
    log.clear();
    w->AnalyzeNextApp();
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(app->currentAppIndexWin, 0);
    QVERIFY(w->AppStateList.isEmpty());
}

// GetAllCPUData sums the share per name across processes: two Web entries of 1.5 and 1.0 give
// 2.5%. When the read fails it returns empty and shows one error box with the exit code.
void TestPasses::allCpuData()
{
    MainWindow *w = window();
    m_fakes->processTable.add(QStringLiteral("Web"), 'S', 1.5);
    m_fakes->processTable.add(QStringLiteral("Web"), 'S', 1.0);
    QCOMPARE(w->GetAllCPUData(), (QHash<QString, QString>{{"Web", "2.5%"}}));
    QVERIFY(m_modal->boxes.isEmpty());

    m_fakes->processTable.failLookups = true;
    QVERIFY(w->GetAllCPUData().isEmpty());
    QCOMPARE(m_modal->texts(), QStringList{QStringLiteral("Failed to retrieve CPU data. Error code: 1")});

    // Both per-name readers parse the stored text, so 7.5% yields 7.5.
    w->AppCPUList.insert(QStringLiteral("Web"), QStringLiteral("7.5%"));
    QCOMPARE(w->GetGlobalCPUUsage(QStringLiteral("Web")), 7.5);
    QCOMPARE(w->GetCPUUsage(QStringLiteral("Web")), 7.5);
    QCOMPARE(w->cpuValue(), QString());
    QVERIFY(!w->isBackground());
}

// ComputeRefreshData logs on entry, and when paused it logs a second line and returns.
// AdjustRefreshSpeed logs nothing for either value.
void TestPasses::refreshHooks()
{
    MainWindow *w = window();
    framework::DebugLogCapture log;
    w->ComputeRefreshData();
    QCOMPARE(log.lines(), QStringList{QStringLiteral("🧠 ComputeRefreshData running")});
    log.clear();
    w->IsAppMonitoringPaused = true;
    w->ComputeRefreshData();
    w->IsAppMonitoringPaused = false;
    QCOMPARE(log.lines(), (QStringList{"🧠 ComputeRefreshData running", "⏸ ComputeRefreshData ignoré (monitoring en pause)"}));
    log.clear();
    w->AdjustRefreshSpeed(true);
    w->AdjustRefreshSpeed(false);
    QVERIFY(log.lines().isEmpty());
}

// SmartSleepNotification builds the eight-argument Notify call of the notification spec. Without
// markup the name goes in verbatim, tag and shell characters included. With markup, <, > and &
// become entities. An empty name leaves two spaces after the emoji.
void TestPasses::notificationMessage()
{
    const QDBusMessage plain = monitor::SmartSleepNotification(QStringLiteral("Big <b>Tool</b> & 'x' $(rm)"), false);
    QCOMPARE(plain.member(), QStringLiteral("Notify"));
    const QVariantList args = plain.arguments();
    QCOMPARE(args.size(), 8);
    QCOMPARE(args[3].toString(), QStringLiteral("Smart Sleep Mode"));
    QCOMPARE(args[4].toString(), QStringLiteral("💤 Big <b>Tool</b> & 'x' $(rm) was paused to save resources."));
    const QDBusMessage markup = monitor::SmartSleepNotification(QStringLiteral("<b>&"), true);
    QCOMPARE(markup.arguments()[4].toString(), QStringLiteral("💤 &lt;b&gt;&amp; was paused to save resources."));
    QCOMPARE(monitor::SmartSleepNotification(QString(), false).arguments()[4].toString(),
             QStringLiteral("💤  was paused to save resources."));
}

// Serves the notification name from a second connection and checks that SendSmartSleepNotification
// delivers one escaped Notify and logs nothing. It skips without a session bus, or when another
// server already owns the name and would get the call.
void TestPasses::notificationReachesServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QUOLVEX_SKIP_PART("no session bus");
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    if (bus.interface()->isServiceRegistered(service))
        QUOLVEX_SKIP_PART("a notification server already runs on this bus");
    // The server lives on its own connection and thread, as a separate program would.
    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fakeserver"));
    QThread thread;
    FakeNotifications fake;
    // Moved before the thread starts so the slots run on the server thread and incoming calls are
    // answered while the test thread waits.
    fake.moveToThread(&thread);
    thread.start();
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(service));

    framework::DebugLogCapture log;
    Quolvex::app()->SendSmartSleepNotification(QStringLiteral("A <i>b</i>"));
    // QTRY_COMPARE runs the event loop until the count reaches 1 or the wait times out.
    QTRY_COMPARE(fake.count.load(), 1);
    // Stopping the thread before reading notified means the list is no longer being written while
    // it is read.
    thread.quit();
    thread.wait();
    QCOMPARE(fake.notified[0][3].toString(), QStringLiteral("Smart Sleep Mode"));
    // The server reads markup, so the name is escaped.
    QCOMPARE(fake.notified[0][4].toString(), QStringLiteral("💤 A &lt;i&gt;b&lt;/i&gt; was paused to save resources."));
    QVERIFY(log.lines().isEmpty());

    // Releasing the path, the name and the connection leaves the bus as the test found it.
    server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    server.unregisterService(service);
    QDBusConnection::disconnectFromBus(QStringLiteral("fakeserver"));
}

QUOLVEX_TEST_MAIN(TestPasses)
#include "tst_passes.moc"
