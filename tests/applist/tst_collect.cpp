// Rebuilding the list from the desktop's applications: the rows written, the
// table entries dropped, and the rebuild on a real main window over fakes.

#include "app/quolvex.h"
#include "applist/rows.h"
#include "tables/apptables.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;
using Table = QHash<QString, QString>;

// Tests the app-list rebuild at two levels. First the pure pieces are called directly: the row
// builder, the self-name check and the pruning of the state and CPU tables. Then RefreshAppList
// runs on the real main window, with a fake desktop query and process table, a modal recorder and
// a virtual clock. Each window case takes an idle window from window(), sets the fake desktop
// names and the app or window flags, calls RefreshAppList, then checks rows, selection, tables,
// the CPU pass timer and the captured log lines. The window and the app object are shared
// singletons, so init and cleanup run around every case. A pass started by one rebuild refuses the
// next, so cases turn cpuAnalysisTimer off between rebuilds.
class TestCollect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void selfNames_data();
    void selfNames();
    void dropsGoneApps();

    // On the window.
    void init();
    void cleanup();
    void guardsChangeNothing_data();
    void guardsChangeNothing();
    void failedQueryKeepsEverything();
    void emptyDesktopEmptiesTheList();
    void rebuildKeepsSelectionAndScroll();
    void selectionOfQuitAppsIsDropped();
    void emptyListGetsNoSelection();
    void firstDisplayArmsHeightFix();
    void startsPassOverEveryQueriedName();
    void newAppAppearsAfterPass();

private:
    MainWindow *window();
    // Temporary home directory handed to start-up; QTemporaryDir deletes it when the test object
    // goes away.
    QTemporaryDir m_home;
    // Filled by beginWindowCase before each case and handed back to endWindowCase after it.
    testsupport::PlatformFakes *m_fakes = nullptr;
    // Records modal boxes, so a case can check that none was shown.
    framework::ModalRecorder *m_modal = nullptr;
};

void TestCollect::initTestCase()
{
    // Start-up is given this directory, so if it could not be created the whole run stops here.
    QVERIFY(m_home.isValid());
    testsupport::startMainWindowTestCase(m_home);
}

void TestCollect::rows_data()
{
    // Queried names, excluded names, the state and CPU tables, the first-display flag, and the
    // expected rows of name, state and label.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<Table>("states");
    QTest::addColumn<Table>("cpus");
    QTest::addColumn<bool>("firstDone");
    QTest::addColumn<Rows>("want");

    // An app missing from both tables gets the state Active and the label of 0%.
    QTest::newRow("unknown app: Active, label of 0%")
        << QStringList{"Mail"} << QStringList() << Table() << Table() << true
        << Rows{{"Mail", "Active", "⚪ Idle"}};
    // A comma reads as a decimal point, so 12.5 lands in Noticeable and 3.5 in Moderate, and the
    // label prints a point.
    QTest::newRow("point and comma")
        << QStringList{"A", "B", "C"} << QStringList() << Table{{"A", "Active"}, {"B", "Active"}, {"C", "Active"}}
        << Table{{"A", "12.5%"}, {"B", "3,5%"}, {"C", "3,5,1%"}} << true
        << Rows{{"A", "Active", "🟠 Noticeable (12.5%)"},
                {"B", "Active", "🟡 Moderate (3.5%)"},
                {"C", "Active", "⚪ Idle"}}; // "3.5,1" is no number
    // BuildRows treats N/A and blank as 0% before labelling, so they show Idle and not the Low
    // Impact that GetCPUDisplay gives those texts on its own.
    QTest::newRow("N/A and blank read as 0%")
        << QStringList{"A", "B"} << QStringList() << Table() << Table{{"A", "N/A"}, {"B", "  "}} << true
        << Rows{{"A", "Active", "⚪ Idle"}, {"B", "Active", "⚪ Idle"}};
    // A paused state wins over any CPU value, the _LastUsage entry included.
    QTest::newRow("paused whatever its CPU")
        << QStringList{"Music"} << QStringList() << Table{{"Music", "😴 Paused"}}
        << Table{{"Music", "40%"}, {"Music_LastUsage", "40%"}} << true << Rows{{"Music", "😴 Paused", "😴 Paused"}};
    // With firstDone false every label is the loading placeholder, while the state column still
    // comes from the table.
    QTest::newRow("loading before the first display")
        << QStringList{"Music", "Mail"} << QStringList() << Table{{"Music", "😴 Paused"}} << Table{{"Mail", "50%"}}
        << false << Rows{{"Music", "😴 Paused", "⌛ Loading…"}, {"Mail", "Active", "⌛ Loading…"}};
    // Self names match inside a longer name and in any case. A repeated kept name gives one row
    // per occurrence.
    QTest::newRow("excluded and self left out, duplicates kept")
        << QStringList{"Mail", "Chat", "MyQuolvexHelper", "QUOLVEX", "Mail"} << QStringList{"Chat"} << Table()
        << Table() << true << Rows{{"Mail", "Active", "⚪ Idle"}, {"Mail", "Active", "⚪ Idle"}};
    // Chatter stays because excluded entries match whole names, not prefixes.
    QTest::newRow("excluded match is whole-name")
        << QStringList{"Chat", "Chatter"} << QStringList{"Chat"} << Table() << Table() << true
        << Rows{{"Chatter", "Active", "⚪ Idle"}};
    // Brackets, regex characters and quotes pass through verbatim, in the given order.
    QTest::newRow("names as given, in order")
        << QStringList{"Foo (Beta)", ".*", "a'$(x);"} << QStringList() << Table() << Table() << true
        << Rows{{"Foo (Beta)", "Active", "⚪ Idle"}, {".*", "Active", "⚪ Idle"}, {"a'$(x);", "Active", "⚪ Idle"}};
}

void TestCollect::rows()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, excluded);
    QFETCH(Table, states);
    QFETCH(Table, cpus);
    QFETCH(bool, firstDone);
    QFETCH(Rows, want);
    // The whole list is compared, so row count and order count as well as cell text.
    QCOMPARE(applist::BuildRows(names, excluded, states, cpus, firstDone), want);
}

void TestCollect::selfNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("self");
    QTest::newRow("Quolvex") << "Quolvex" << true;
    // Matches when the name is contained anywhere, whatever the case.
    QTest::newRow("inside, any case") << "myQuOlVeXagent" << true;
    QTest::newRow("other") << "Spotify" << false;
    // A blank inside the word breaks the match.
    QTest::newRow("near miss") << "Quolve x" << false;
}

void TestCollect::selfNames()
{
    QFETCH(QString, name);
    QFETCH(bool, self);
    QCOMPARE(tables::AppTables::IsSelfName(name), self);
}

void TestCollect::dropsGoneApps()
{
    // A bare AppTables is enough here; no window is involved.
    tables::AppTables t;
    Table &states = t.AppStateList, &cpus = t.AppCPUList;
    states = {{"Mail", "Active"}, {"Gone", "😴 Paused"}, {"Excluded", "Active"}};
    cpus = {{"Mail", "1%"}, {"Gone", "0%"}, {"Gone_LastUsage", "5%"}, {"CpuOnly", "2%"}, {"Excluded", "3%"}};
    // Names missing from this list leave the state table. The CPU table loses only the plain key
    // of a dropped state entry, so Gone_LastUsage and CpuOnly stay. Excluded stays because it is
    // in the list, and New adds nothing.
    t.DropGoneApps({"Mail", "Excluded", "New"});
    QCOMPARE(states, (Table{{"Mail", "Active"}, {"Excluded", "Active"}}));
    QCOMPARE(cpus, (Table{{"Mail", "1%"}, {"Gone_LastUsage", "5%"}, {"CpuOnly", "2%"}, {"Excluded", "3%"}}));
}

// ---- on the window ----

void TestCollect::init()
{
    // Runs before every case, the table-only ones included.
    testsupport::beginWindowCase(m_fakes, m_modal);
}

void TestCollect::cleanup()
{
    testsupport::endWindowCase(m_fakes, m_modal);
    // These flags live on the shared app object and would carry into the next case. AppPreferences
    // is cleared so one case's excluded_apps does not leak.
    Quolvex *app = Quolvex::app();
    app->IsSearchActive = false;
    app->IsAnalyzing = false;
    app->ExcludedApps.clear();
    app->AppPreferences.reset();
}

// A shown main window, idle: no pass running, first display done, rows empty.
MainWindow *TestCollect::window()
{
    MainWindow *w = MainWindow::instance();
    // RefreshAppList refuses a hidden window (see the guard rows), so the window is shown first.
    w->show();
    // Let the window's own start-up steps run out first.
    framework::VirtualClock::advance(5000);
    // Throws away whatever the start-up steps put in the rows and tables.
    w->AppListBox->RemoveAllRows();
    w->AppStateList.clear();
    w->AppCPUList.clear();
    // A running pass timer makes RefreshAppList refuse. Auto refresh is turned off so that only a
    // case's own calls rebuild.
    w->cpuAnalysisTimer->setEnabled(false);
    w->AutoRefreshTimer->setEnabled(false);
    // With this flag set, rebuilds write CPU labels and not the loading placeholder.
    Quolvex::app()->IsFirstDisplayDone = true;
    return w;
}

void TestCollect::guardsChangeNothing_data()
{
    // Each row names the guard to trip and the single log line expected.
    QTest::addColumn<QString>("guard");
    QTest::addColumn<QString>("line");
    QTest::newRow("hidden") << "hidden" << "❌ AppListBox ou fenêtre non prête dans RefreshAppList";
    QTest::newRow("window flag") << "windowFlag" << "⏸ Refresh ignoré car monitoring en pause (avant tout traitement)";
    QTest::newRow("search") << "search" << "🔍 Recherche active → RefreshAppList ignoré";
    QTest::newRow("pass running") << "pass" << "⏳ RefreshAppList ignoré car déjà en cours.";
    // An analysis flag and a running pass timer give the same refusal line.
    QTest::newRow("analyzing") << "analyzing" << "⏳ RefreshAppList ignoré car déjà en cours.";
}

void TestCollect::guardsChangeNothing()
{
    QFETCH(QString, guard);
    QFETCH(QString, line);
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    w->AppListBox->AddRow({"Old", "Active", "⚪ Idle"});
    // Shows that the PID table is emptied even when a guard stops the rebuild.
    w->AppPIDList.insert(QStringLiteral("Old"), QStringLiteral("42"));
    app->appsToCheck = {QStringLiteral("Old")};
    app->currentAppIndexWin = 1;
    // A name that differs from Old, so any rebuild would show up in the row.
    m_fakes->desktop.names = QStringList{QStringLiteral("New")};
    if (guard == QLatin1String("hidden"))
        w->hide();
    else if (guard == QLatin1String("windowFlag"))
        w->IsAppMonitoringPaused = true;
    else if (guard == QLatin1String("search"))
        app->IsSearchActive = true;
    else if (guard == QLatin1String("pass"))
        w->cpuAnalysisTimer->setEnabled(true);
    else
        app->IsAnalyzing = true;
    // Read after setup, so an equal count later proves the guard returned before querying the
    // desktop.
    const int queries = m_fakes->desktop.queryCount;

    framework::DebugLogCapture log;
    w->RefreshAppList();

    // Exactly one line: a refused rebuild logs no start line.
    QCOMPARE(log.lines(), QStringList{line});
    // AppPIDList is cleared before the guards are checked.
    QVERIFY(w->AppPIDList.isEmpty());
    QCOMPARE(m_fakes->desktop.queryCount, queries);
    QCOMPARE(w->AppListBox->RowCount(), 1);
    QCOMPARE(app->appsToCheck, QStringList{QStringLiteral("Old")});
    QCOMPARE(app->currentAppIndexWin, 1);
    // cleanup does not reset this window flag, so it is reset here.
    w->IsAppMonitoringPaused = false;
}

void TestCollect::failedQueryKeepsEverything()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    w->AppListBox->AddRow({"Old", "Active", "⚪ Idle"});
    w->AppListBox->SetSelectedRowIndex(0);
    w->AppStateList.insert(QStringLiteral("Old"), QStringLiteral("Active"));
    app->appsToCheck = {QStringLiteral("Old")};
    app->currentAppIndexWin = 1;
    // nullopt stands for a failed query, which is handled differently from an empty list (see
    // emptyDesktopEmptiesTheList).
    m_fakes->desktop.names = std::nullopt;

    framework::DebugLogCapture log;
    w->RefreshAppList();

    // The start line and then the error, nothing more.
    QCOMPARE(log.lines(), (QStringList{QStringLiteral("♻️ RefreshAppList"), QStringLiteral("❌ Erreur AppleScript : code 1")}));
    // The failure leaves the rows, selection, state table and pass index unchanged, starts no pass
    // and shows no modal box.
    QCOMPARE(w->AppListBox->RowCount(), 1);
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
    QVERIFY(w->AppStateList.contains(QStringLiteral("Old")));
    QCOMPARE(app->currentAppIndexWin, 1);
    QVERIFY(!w->cpuAnalysisTimer->enabled());
    QVERIFY(m_modal->boxes.isEmpty());
}

void TestCollect::emptyDesktopEmptiesTheList()
{
    MainWindow *w = window();
    m_fakes->desktop.names = QStringList{"A"};
    w->RefreshAppList();
    // The pass started by the first rebuild would otherwise refuse the second.
    w->cpuAnalysisTimer->setEnabled(false);
    QCOMPARE(w->AppListBox->RowCount(), 1);
    w->AppStateList.insert(QStringLiteral("A"), QStringLiteral("Active"));

    // An empty list means the query succeeded with no names.
    m_fakes->desktop.names = QStringList();
    framework::DebugLogCapture log;
    w->RefreshAppList();
    QVERIFY(log.lines().contains(QStringLiteral("⚠️ AppleScript a retourné Nil")));
    // Unlike a failure, an empty result clears the rows, the state table and the names to sample.
    QCOMPARE(w->AppListBox->RowCount(), 0);
    QVERIFY(w->AppStateList.isEmpty());
    QCOMPARE(Quolvex::app()->appsToCheck, QStringList());
}

void TestCollect::rebuildKeepsSelectionAndScroll()
{
    MainWindow *w = window();
    QStringList names;
    // Width 2, base 10, padded with '0', gives App00 to App39.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("App%1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("App05"); // the same name twice
    m_fakes->desktop.names = names;
    w->RefreshAppList();
    // 40 names plus the repeat make 41 rows, with the duplicate App05 at index 40.
    QCOMPARE(w->AppListBox->RowCount(), 41);
    // With no prior selection the rebuild selects the first row.
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 0); // nothing was selected before
    w->cpuAnalysisTimer->setEnabled(false);

    w->AppListBox->SetSelectedRowIndex(5);
    // Adds row 20, making the selection multiple.
    w->AppListBox->SetRowSelectedAt(20, true);
    w->AppListBox->SetScrollPosition(15);
    // Read back after setting, so the check compares against the position the list actually took.
    const int scroll = w->AppListBox->ScrollPosition();
    QVERIFY(scroll > 0);

    // Created after setup, so only the rebuild's emissions are counted.
    QSignalSpy selection(w->AppListBox, &framework::ListBox::SelectionChanged);
    w->RefreshAppList();
    // Selection is restored by name: App05 is selected at 5 and also at its duplicate 40, and
    // App20 stays at 20.
    QCOMPARE(w->AppListBox->SelectedRows(), (QList<int>{5, 20, 40}));
    QCOMPARE(w->AppListBox->ScrollPosition(), scroll);
    QCOMPARE(selection.count(), 1); // the duplicate row joined the selection
    w->cpuAnalysisTimer->setEnabled(false);

    // Resets the count, so the next check sees only the third rebuild.
    selection.clear();
    w->RefreshAppList();
    QCOMPARE(selection.count(), 0); // same selection: the handler is not bothered
}

void TestCollect::selectionOfQuitAppsIsDropped()
{
    MainWindow *w = window();
    m_fakes->desktop.names = QStringList{"A", "B", "C"};
    w->RefreshAppList();
    w->cpuAnalysisTimer->setEnabled(false);
    // Selects C, the last row.
    w->AppListBox->SetSelectedRowIndex(2);

    m_fakes->desktop.names = QStringList{"A", "B"};
    w->RefreshAppList();
    QCOMPARE(w->AppListBox->RowCount(), 2);
    // C is gone, so the selection is cleared and not moved to another row.
    QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
}

void TestCollect::emptyListGetsNoSelection()
{
    MainWindow *w = window();
    // The excluded list is taken from this preferences entry.
    Quolvex::app()->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("A")}};
    // A is excluded and Quolvex is a self name, so no row is left.
    m_fakes->desktop.names = QStringList{"A", "Quolvex"};
    w->RefreshAppList();
    QCOMPARE(w->AppListBox->RowCount(), 0);
    // An empty list gets -1, not the first-row default.
    QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
    // Both names are still sampled.
    QCOMPARE(Quolvex::app()->appsToCheck, (QStringList{"A", "Quolvex"}));
}

void TestCollect::firstDisplayArmsHeightFix()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    // Cleared so the rebuild takes its first-display branch.
    app->IsFirstDisplayDone = false;
    // Off beforehand, so the checks below show that the rebuild itself armed it.
    w->DelayedHeightFixTimer->setRunMode(framework::Timer::RunMode::Off);
    m_fakes->desktop.names = QStringList{"Mail"};
    w->AppStateList.insert(QStringLiteral("Mail"), QStringLiteral("😴 Paused"));
    w->RefreshAppList();
    // The first display writes the placeholder even for a paused app, while the state column still
    // reads Paused.
    QCOMPARE(w->AppListBox->CellTextAt(0, 2), QStringLiteral("⌛ Loading…"));
    QCOMPARE(w->AppListBox->CellTextAt(0, 1), QStringLiteral("😴 Paused"));
    QVERIFY(app->IsFirstDisplayDone);
    // Armed as a single 100 ms shot.
    QCOMPARE(w->DelayedHeightFixTimer->runMode(), framework::Timer::RunMode::Single);
    QCOMPARE(w->DelayedHeightFixTimer->period(), 100);
    QVERIFY(w->DelayedHeightFixTimer->enabled());

    // Later rebuilds write labels and leave that timer alone.
    w->cpuAnalysisTimer->setEnabled(false);
    // Off again, so any change by the next rebuild would show.
    w->DelayedHeightFixTimer->setRunMode(framework::Timer::RunMode::Off);
    w->RefreshAppList();
    // Now the label follows the paused state.
    QCOMPARE(w->AppListBox->CellTextAt(0, 2), QStringLiteral("😴 Paused"));
    QCOMPARE(w->DelayedHeightFixTimer->runMode(), framework::Timer::RunMode::Off);
}

void TestCollect::startsPassOverEveryQueriedName()
{
    MainWindow *w = window();
    Quolvex *app = Quolvex::app();
    m_fakes->desktop.names = QStringList{"Mail", "Quolvex", "Chat"};
    // Chat is excluded and Quolvex is a self name. Neither gets a row, but both are still sampled.
    app->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("Chat")}};
    // A state entry and a _LastUsage entry for a name the desktop no longer reports.
    w->AppStateList.insert(QStringLiteral("Gone"), QStringLiteral("Active"));
    w->AppCPUList.insert(QStringLiteral("Gone_LastUsage"), QStringLiteral("2%"));

    framework::DebugLogCapture log;
    w->RefreshAppList();
    // The Smart Sleep step may add lines of its own in between.
    QCOMPARE(log.lines().first(), QStringLiteral("♻️ RefreshAppList"));
    // The count of 3 includes the self name and the excluded name.
    QCOMPARE(log.lines().mid(log.lines().size() - 2),
             (QStringList{"🚀 Analyse CPU démarrée avec 3 apps", "🚀 Analyse CPU démarrée depuis RefreshAppList"}));
    QCOMPARE(app->appsToCheck, (QStringList{"Mail", "Quolvex", "Chat"}));
    // The visible list for the analysis equals the full queried list.
    QCOMPARE(app->VisibleAppsForAnalysis, app->appsToCheck);
    QCOMPARE(app->currentAppIndexWin, 0);
    // Gone is pruned from the states while its _LastUsage key survives, as in dropsGoneApps.
    QVERIFY(!w->AppStateList.contains(QStringLiteral("Gone")));
    QVERIFY(w->AppCPUList.contains(QStringLiteral("Gone_LastUsage")));
    // The pass repeats every 200 ms until it ends.
    QVERIFY(w->cpuAnalysisTimer->enabled());
    QCOMPARE(w->cpuAnalysisTimer->period(), 200);
    QCOMPARE(w->cpuAnalysisTimer->runMode(), framework::Timer::RunMode::Multiple);

    // While the pass runs, rebuilds are refused.
    log.clear();
    w->RefreshAppList();
    // The timer is still running, so the rebuild logs only the refusal.
    QCOMPARE(log.lines(), QStringList{"⏳ RefreshAppList ignoré car déjà en cours."});
}

// A name new to the desktop shows at once as Active / Idle, the pass measures
// it, and the next rebuild shows what was measured.
void TestCollect::newAppAppearsAfterPass()
{
    MainWindow *w = window();
    // Editor is given 25.0 CPU, Player 0 with state 'T'.
    m_fakes->processTable.add(QStringLiteral("Editor"), 'S', 25.0);
    m_fakes->processTable.add(QStringLiteral("Player"), 'T', 0);
    m_fakes->desktop.names = QStringList{"Editor", "Player"};
    w->RefreshAppList();
    // Before any measurement, Editor's label is the one for 0%.
    QCOMPARE(w->AppListBox->CellTextAt(0, 2), QStringLiteral("⚪ Idle"));

    // The extra 10 ms puts the clock past the third 200 ms tick.
    framework::VirtualClock::advance(200 * 3 + 10); // two names, then the end of the pass
    QVERIFY(!w->cpuAnalysisTimer->enabled());
    // The pass stores the measurement as a text percentage.
    QCOMPARE(w->AppCPUList.value(QStringLiteral("Editor")), QStringLiteral("25%"));

    w->RefreshAppList();
    // 25 falls in the High band.
    QCOMPARE(w->AppListBox->CellTextAt(0, 2), QStringLiteral("🔴 High (25%)"));
    // Player's 'T' entry was recorded as paused, so both its state and its label read Paused.
    QCOMPARE(w->AppListBox->CellTextAt(1, 1), QStringLiteral("😴 Paused"));
    QCOMPARE(w->AppListBox->CellTextAt(1, 2), QStringLiteral("😴 Paused"));
}

QUOLVEX_TEST_MAIN(TestCollect)
#include "tst_collect.moc"
