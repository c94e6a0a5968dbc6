// The search over the running applications, its candidates and footer, the
// search snapshot with its permission path, the manual refresh and the plain
// name filter.

#include "app/quolvex.h"
#include "applist/automationpermission.h"
#include "applist/search.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;
using Table = QHash<QString, QString>;

// The pure functions SearchCandidates and SearchRows are tested by themselves. The other tests
// drive the main window through search, refresh and the name filter.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void candidates();
    void rows_data();
    void rows();

    void init();
    void cleanup();
    void snapshotAndPermissionPath();
    void searchNarrowsAndClearRestores();
    void searchFindsAppStartedAfterOpening();
    void searchKeepsPreviousSelection();
    void nothingMatches();
    void hiddenWindowOnlyStoresText();
    void manualRefresh();
    void manualRefreshDuringSearch();
    void nameFilter();

private:
    MainWindow *window(const QStringList &names);
    static Rows listRows(MainWindow *w);
    // Used as the home directory when the main window test case starts.
    QTemporaryDir m_home;
    // Set by beginWindowCase in init and handed back to endWindowCase in cleanup.
    testsupport::PlatformFakes *m_fakes = nullptr;
    framework::ModalRecorder *m_modal = nullptr;
    int m_permissionShows = 0;
};

void TestSearch::initTestCase()
{
    QVERIFY(m_home.isValid());
    testsupport::startMainWindowTestCase(m_home);
    // Counts each permission prompt instead of showing it. The lambda captures this, so it is
    // valid only while this test object exists.
    applist::UnactivatedAutomationHook() = [this] { ++m_permissionShows; };
}

void TestSearch::candidates()
{
    const Table states{{"A", "Active"}, {"B", "Active"}, {"New", "Active"}, {"Dup", "Active"}};
    // Snapshot order and duplicates kept; names the state table lost are left out;
    // names of the last threaded refresh that the snapshot lacks follow.
    QCOMPARE(applist::SearchCandidates({"B", "Quit", "A", "B"}, {"A", "New", "New", "Unmeasured"}, states),
             (QStringList{"B", "A", "B", "New"}));
}

void TestSearch::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<Table>("cpus");
    QTest::addColumn<Rows>("want");
    const Table states{{"Music", "Active"}, {"Mail", "😴 Paused"}, {"Quolvex Agent", "Active"}, {"Chat", "Active"},
                       {"Foo (Beta)", "Active"}, {".*", "Active"}};
    QTest::newRow("capitals with blanks") << " MUS " << QStringList{"Music", "Mail"} << QStringList() << Table()
                                          << Rows{{"Music", "Active", "⚪ Idle"}};
    QTest::newRow("inside the name") << "usi" << QStringList{"Music", "Mail"} << QStringList() << Table()
                                     << Rows{{"Music", "Active", "⚪ Idle"}};
    // Blank text lists every name. "Quolvex Agent" and the excluded "Chat" get no row. For Music,
    // "N/A" gives "🟢 Low Impact", while a name with no entry gives "⚪ Idle". Paused Mail shows its
    // state in both cells.
    QTest::newRow("blank text lists all")
        << "   " << QStringList{"Music", "Quolvex Agent", "Chat", "Mail"} << QStringList{"Chat"}
        << Table{{"Music", "N/A"}, {"Mail", "40%"}}
        << Rows{{"Music", "Active", "🟢 Low Impact"}, {"Mail", "😴 Paused", "😴 Paused"}};
    QTest::newRow("self never") << "agent" << QStringList{"Quolvex Agent"} << QStringList() << Table() << Rows{};
    QTest::newRow("excluded even when matching") << "chat" << QStringList{"Chat"} << QStringList{"Chat"} << Table()
                                                 << Rows{};
    // The text is matched literally and case-insensitively, never as a pattern. "(beta)" finds
    // only "Foo (Beta)", and ".*" finds only the name ".*".
    QTest::newRow("pattern characters literal")
        << "(beta)" << QStringList{"Foo (Beta)", ".*", "Music"} << QStringList() << Table()
        << Rows{{"Foo (Beta)", "Active", "⚪ Idle"}};
    QTest::newRow("dot star literal") << ".*" << QStringList{"Foo (Beta)", ".*", "Music"} << QStringList() << Table()
                                      << Rows{{".*", "Active", "⚪ Idle"}};
    QTest::newRow("label of the stored text") << "mus" << QStringList{"Music"} << QStringList()
                                              << Table{{"Music", "12.5%"}}
                                              << Rows{{"Music", "Active", "🟠 Noticeable (12.5%)"}};
}

void TestSearch::rows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, excluded);
    QFETCH(Table, cpus);
    QFETCH(Rows, want);
    const Table states{{"Music", "Active"}, {"Mail", "😴 Paused"}, {"Quolvex Agent", "Active"}, {"Chat", "Active"},
                       {"Foo (Beta)", "Active"}, {".*", "Active"}};
    QCOMPARE(applist::SearchRows(names, excluded, states, cpus, text), want);
}

// ---- on the window ----

void TestSearch::init()
{
    testsupport::beginWindowCase(m_fakes, m_modal);
    m_permissionShows = 0;
}

void TestSearch::cleanup()
{
    testsupport::endWindowCase(m_fakes, m_modal);
    // The search flag and exclusions live on the shared application object, so they are reset
    // after each test.
    Quolvex *app = Quolvex::app();
    app->IsSearchActive = false;
    app->ExcludedApps.clear();
    app->AppPreferences.reset();
}

// A shown, idle main window whose list was rebuilt from names and measured.
MainWindow *TestSearch::window(const QStringList &names)
{
    m_fakes->desktop.names = names;
    MainWindow *w = MainWindow::instance();
    w->show();
    // Let the window's own start-up steps run out first.
    framework::VirtualClock::advance(5000);
    w->AutoRefreshTimer->setEnabled(false);
    w->cpuAnalysisTimer->setEnabled(false);
    Quolvex::app()->IsFirstDisplayDone = true;
    w->RefreshAppList();
    framework::VirtualClock::advance(200 * (names.size() + 1) + 10);
    w->RefreshAppList();
    framework::VirtualClock::advance(200 * (names.size() + 1) + 10);
    return w;
}

Rows TestSearch::listRows(MainWindow *w)
{
    Rows rows;
    for (int r = 0; r < w->AppListBox->RowCount(); ++r)
        rows.append({w->AppListBox->CellTextAt(r, 0), w->AppListBox->CellTextAt(r, 1), w->AppListBox->CellTextAt(r, 2)});
    return rows;
}

void TestSearch::snapshotAndPermissionPath()
{
    // Duplicates and names with commas come back exactly as listed. A failed query returns an
    // empty list and runs the permission hook once.
    m_fakes->desktop.names = QStringList{"A", "B, C", "A"};
    MainWindow *w = MainWindow::instance();
    QCOMPARE(w->InitializeOriginalAppList(), (QStringList{"A", "B, C", "A"}));
    QCOMPARE(m_permissionShows, 0);

    m_fakes->desktop.names = std::nullopt;
    QCOMPARE(w->InitializeOriginalAppList(), QStringList());
    QCOMPARE(m_permissionShows, 1);
}

void TestSearch::searchNarrowsAndClearRestores()
{
    m_fakes->processTable.add(QStringLiteral("Music"), 'S', 4.0);
    m_fakes->processTable.add(QStringLiteral("Mail"), 'T');
    m_fakes->processTable.add(QStringLiteral("Maps"), 'S');
    MainWindow *w = window({"Music", "Mail", "Maps", "Quolvex"});
    const Rows all = listRows(w);
    // Four names give three rows.
    QCOMPARE(all.size(), 3);

    // The text is trimmed and compared case-insensitively. "ma" matches Mail and Maps but not
    // Music. Mail shows as paused because its process is in state 'T'.
    w->SearchTextChanged(nullptr, QStringLiteral(" MA "));
    QVERIFY(Quolvex::app()->IsSearchActive);
    QCOMPARE(w->SearchText, QStringLiteral(" MA "));
    QCOMPARE(listRows(w), (Rows{{"Mail", "😴 Paused", "😴 Paused"}, {"Maps", "Active", "⚪ Idle"}}));
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
    QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("2 apps · 1 paused"));

    // The refreshes stand aside while the search is active.
    framework::DebugLogCapture log;
    w->RefreshAppList();
    QVERIFY(log.contains(QStringLiteral("🔍 Recherche active → RefreshAppList ignoré")));
    QCOMPARE(listRows(w).size(), 2);

    w->SearchTextChanged(nullptr, QString());
    QVERIFY(!Quolvex::app()->IsSearchActive);
    // Clearing the text brings back exactly the rows shown before the search.
    QCOMPARE(listRows(w), all);
    QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("3 apps · 1 paused"));
}

void TestSearch::searchFindsAppStartedAfterOpening()
{
    MainWindow *w = window({"Music"});
    // The snapshot keeps the names from opening. The late application is found through the later
    // refresh, which takes 200*3+10 for its two names.
    QCOMPARE(w->OriginalAppList, QStringList{"Music"});
    // Started after the window opened; the periodic rebuild and its pass pick it up.
    m_fakes->processTable.add(QStringLiteral("Late Editor"), 'S', 9.0);
    m_fakes->desktop.names = QStringList{"Music", "Late Editor"};
    w->RefreshAppList();
    framework::VirtualClock::advance(200 * 3 + 10);

    w->SearchTextChanged(nullptr, QStringLiteral("late"));
    QCOMPARE(listRows(w), (Rows{{"Late Editor", "Active", "🟠 Noticeable (9%)"}}));
}

void TestSearch::searchKeepsPreviousSelection()
{
    QStringList names;
    // The names run Tool00 to Tool29. "tool2" matches Tool20 to Tool29, so the previously selected
    // Tool25 is at index 5 of the ten rows.
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("Tool%1").arg(i, 2, 10, QLatin1Char('0'));
    MainWindow *w = window(names);
    w->AppListBox->SetSelectedRowIndex(25);
    w->DelayedRefreshSelectedApp->setRunMode(framework::Timer::RunMode::Off);

    w->SearchTextChanged(nullptr, QStringLiteral("tool2"));
    QCOMPARE(w->AppListBox->RowCount(), 10);
    QCOMPARE(w->previousSelectedAppName, QStringLiteral("Tool25"));
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 5);
    QCOMPARE(w->DelayedRefreshSelectedApp->runMode(), framework::Timer::RunMode::Single);
    QVERIFY(w->DelayedRefreshSelectedApp->enabled());
    // The delayed reselection lands on the same application.
    framework::VirtualClock::advance(300);
    QCOMPARE(w->AppListBox->CellTextAt(w->AppListBox->SelectedRowIndex(), 0), QStringLiteral("Tool25"));

    // Without the previous application, row 0 and no timer.
    w->DelayedRefreshSelectedApp->setRunMode(framework::Timer::RunMode::Off);
    // Tool25 is not among Tool10 to Tool19, so row 0 is selected and the delayed timer stays Off.
    w->SearchTextChanged(nullptr, QStringLiteral("tool1"));
    QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
    QCOMPARE(w->DelayedRefreshSelectedApp->runMode(), framework::Timer::RunMode::Off);
}

void TestSearch::nothingMatches()
{
    MainWindow *w = window({"Music", "Mail"});
    w->SearchTextChanged(nullptr, QStringLiteral("zzz"));
    QCOMPARE(w->AppListBox->RowCount(), 0);
    // No match leaves no row selected (-1), and the footer shows its message instead of a count.
    QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
    QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("No app with this name."));
}

void TestSearch::hiddenWindowOnlyStoresText()
{
    MainWindow *w = window({"Music", "Mail"});
    const QString footer = w->LblTotalCPU->text();
    w->hide();
    framework::DebugLogCapture log;
    // While the window is hidden, only the text is stored. The search flag, rows and footer do not
    // change.
    w->SearchTextChanged(nullptr, QStringLiteral("mus"));
    QCOMPARE(log.lines(),
             QStringList{QStringLiteral("🚫 AppListBox introuvable ou fenêtre non visible pendant SearchTextChanged")});
    QCOMPARE(w->SearchText, QStringLiteral("mus"));
    QVERIFY(!Quolvex::app()->IsSearchActive);
    QCOMPARE(w->AppListBox->RowCount(), 2);
    QCOMPARE(w->LblTotalCPU->text(), footer);
}

void TestSearch::manualRefresh()
{
    MainWindow *w = window({"Music"});
    m_fakes->desktop.names = QStringList{"Music", "Mail"};
    w->ProgressValue = 55;
    w->ProgressRefreshBar->setValue(30);
    w->SetProgressIndeterminate(true);
    w->ProgressRefreshBar->setVisible(false);

    // The rebuild happens at once. The progress is reset to a determinate 0 and marked manual, and
    // a 10 ms animation starts without showing the bar.
    w->FileForcerefreshapplist();
    QCOMPARE(w->AppListBox->RowCount(), 2); // rebuilt at once
    QCOMPARE(w->ProgressValue, 0);
    QCOMPARE(w->ProgressRefreshBar->value(), 0);
    QVERIFY(w->ProgressRefreshBar->maximum() > 0); // determinate
    QVERIFY(w->IsProgressRefreshManual);
    QVERIFY(w->ProgressRefreshBar->isHidden()); // never shown by this path
    QVERIFY(w->ProgressBarAnimationTimer->isActive());
    QCOMPARE(w->ProgressBarAnimationTimer->period(), 10);

    // The second refresh of a context-menu entry finds the pass running.
    framework::DebugLogCapture log;
    w->FileForcerefreshapplist();
    QVERIFY(log.contains(QStringLiteral("⏳ RefreshAppList ignoré car déjà en cours.")));

    // Animation, then the delayed hide.
    framework::VirtualClock::advance(15);
    QVERIFY(!w->IsProgressRefreshManual);
    QCOMPARE(w->ProgressRefreshBar->value(), 100);
    QCOMPARE(w->ProgressValue, 100);
    framework::VirtualClock::advance(800);
    QVERIFY(!w->ProgressBarAnimationTimer->enabled());
    QCOMPARE(w->ProgressRefreshBar->value(), 100);
    QCOMPARE(w->ProgressValue, 0);
    QVERIFY(w->ProgressRefreshBar->isHidden());

    // Hiding again leaves the bar's value at 100.
    w->HideProgressBar();
    QCOMPARE(w->ProgressRefreshBar->value(), 100);
}

void TestSearch::manualRefreshDuringSearch()
{
    MainWindow *w = window({"Music", "Mail"});
    w->SearchTextChanged(nullptr, QStringLiteral("mus"));
    m_fakes->desktop.names = QStringList{"Music", "Mail", "Maps"};
    framework::DebugLogCapture log;
    w->FileForcerefreshapplist();
    // The refresh is turned away while the search is active, so "Maps" does not appear, but the
    // progress animation still starts.
    QVERIFY(log.contains(QStringLiteral("🔍 Recherche active → RefreshAppList ignoré")));
    QCOMPARE(w->AppListBox->RowCount(), 1);
    QVERIFY(w->ProgressBarAnimationTimer->isActive());
}

void TestSearch::nameFilter()
{
    MainWindow *w = window({"Spotify", "Quolvex Agent", "MYQUOLVEX", "Chat", "Spotify Helper"});
    // The preference is replaced after the window was built. Only "Spotify Helper" is excluded,
    // but "Quolvex Agent" is still excluded, and "MYQUOLVEX" gets no row.
    Quolvex::app()->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("Spotify Helper")}};
    w->AppStateList.insert(QStringLiteral("Spotify"), QStringLiteral("😴 Paused"));
    w->AppCPUList.insert(QStringLiteral("Spotify"), QStringLiteral("N/A"));
    w->AppCPUList.remove(QStringLiteral("Chat"));
    w->AppListBox->SetSelectedRowIndex(1);

    w->SearchText = QStringLiteral(" SPOT ");
    w->SearchFilter();
    // Unlike SearchRows, this filter shows the stored CPU text as it is ("N/A"). A name with no
    // CPU entry, like Chat below, shows an empty cell.
    QCOMPARE(listRows(w), (Rows{{"Spotify", "😴 Paused", "N/A"}}));

    w->SearchText = QString();
    w->SearchFilter();
    QCOMPARE(listRows(w), (Rows{{"Spotify", "😴 Paused", "N/A"}, {"Chat", "Active", ""}}));

    QVERIFY(!w->IsAppExcluded(QStringLiteral("Spotify")));
    QVERIFY(w->IsAppExcluded(QStringLiteral("Quolvex Agent")));

    const Rows before = listRows(w);
    const QList<int> selected = w->AppListBox->SelectedRows();
    // Both sorts leave the rows and the selection exactly as they were.
    w->SortAppListByCPU();
    w->SortAppListAlphabetically();
    QCOMPARE(listRows(w), before);
    QCOMPARE(w->AppListBox->SelectedRows(), selected);
}

QUOLVEX_TEST_MAIN(TestSearch)
#include "tst_search.moc"
