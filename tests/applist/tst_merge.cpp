// The threaded refresh apply step over the fake desktop session, and the time
// the merge of a 100-application list takes.
#include "applist/rows.h"
#include "control/pauseresume.h"
#include "control/smartsleep.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "support/control_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace testsupport;
using framework::Timer;

namespace {
// P is the paused label exactly as it appears in the state table and in the list cells; a paused
// row also shows it as its third cell.
const QString P = QStringLiteral("😴 Paused");
const QString A = QStringLiteral("Active");

// Copies the first three cell texts of every row, in row order, so a whole list can be checked
// with one QCOMPARE. An empty list gives an empty QList.
QList<QStringList> rowsOf(const framework::ListBox *list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->RowCount(); ++r)
        rows.append({list->CellTextAt(r, 0), list->CellTextAt(r, 1), list->CellTextAt(r, 2)});
    return rows;
}
} // namespace

// init gives each test new fakes, a new log capture and a new control window. cleanup ends them
// and resets the settings on the shared application object, which outlives every test.
class TestMerge : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformFakes> fakes;
    // Captures the debug log so a test can check for exact lines.
    std::unique_ptr<framework::DebugLogCapture> log;
    MainWindow *w = nullptr;
    // The application object is shared by every test, so each flag set on it here is reset in init
    // or cleanup.
    Quolvex *app() { return Quolvex::app(); }

private slots:
    // Enabled once, before any test runs.
    void initTestCase() { framework::VirtualClock::enable(); }
    // The guards that standsAside checks (IsSearchActive, IsAnalyzing) are cleared here, so
    // ApplyRefreshedData does its full merge unless a test sets them again.
    void init()
    {
        fakes = std::make_unique<PlatformFakes>();
        log = std::make_unique<framework::DebugLogCapture>();
        w = makeControlWindow();
        w->AppListBox->RemoveAllRows();
        app()->IsSearchActive = false;
        app()->IsAnalyzing = false;
        // The excluded list and the excluded_apps preference both name "Excl". rowsFromTheTables
        // relies on that name getting no row.
        app()->ExcludedApps = {QStringLiteral("Excl")};
        app()->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("Excl")}};
        // No tracked times are carried over from an earlier test, so Smart Sleep acts only on what
        // smartSleepPauseShowsInTheRows inserts.
        app()->SleepTracking.clear();
    }
    void cleanup()
    {
        // The window is ended while the fakes it was built against still exist.
        endControlWindow(w);
        log.reset();
        fakes.reset();
        app()->AppPreferences.reset();
        app()->ExcludedApps.clear();
    }

    // Trace of the third cells. "12,5%" has its comma read as a decimal point and becomes "🟠
    // Noticeable (12.5%)". The paused "sleeper" shows P. "new" (no entry), "failed" ("N/A") and
    // "blank" (only spaces) each give "⚪ Idle". "a, b" stays one name, even with its comma.
    void rowsFromTheTables()
    {
        fakes->desktop.names = QStringList{QStringLiteral("editor"), QStringLiteral("sleeper"), QStringLiteral("new"),
                                           QStringLiteral("Excl"), QStringLiteral("MyQuolvexAgent"),
                                           QStringLiteral("failed"), QStringLiteral("blank"),
                                           QStringLiteral("a, b")};
        // Only two names have a state entry. Every other name is shown as Active by default.
        w->AppStateList = {{QStringLiteral("editor"), A}, {QStringLiteral("sleeper"), P}};
        w->AppCPUList = {{QStringLiteral("editor"), QStringLiteral("12,5%")},
                         {QStringLiteral("sleeper"), QStringLiteral("40%")},
                         {QStringLiteral("failed"), QStringLiteral("N/A")},
                         {QStringLiteral("blank"), QStringLiteral("  ")}};
        w->ApplyRefreshedData();

        const QList<QStringList> expected = {
            {QStringLiteral("editor"), A, QStringLiteral("🟠 Noticeable (12.5%)")},
            {QStringLiteral("sleeper"), P, P},
            {QStringLiteral("new"), A, QStringLiteral("⚪ Idle")},
            {QStringLiteral("failed"), A, QStringLiteral("⚪ Idle")},
            {QStringLiteral("blank"), A, QStringLiteral("⚪ Idle")},
            {QStringLiteral("a, b"), A, QStringLiteral("⚪ Idle")},
        };
        QCOMPARE(rowsOf(w->AppListBox), expected);
        // Excluded and own names: no row, but listed and sampled.
        QCOMPARE(w->CurrentAppList, *fakes->desktop.names);
        QCOMPARE(app()->appsToCheck, *fakes->desktop.names);
        // Each merge restarts the sampler from the first name, with a repeating 75 ms timer.
        QCOMPARE(app()->currentAppIndexWin, 0);
        QCOMPARE(w->cpuAnalysisTimer->period(), 75);
        QCOMPARE(w->cpuAnalysisTimer->runMode(), Timer::RunMode::Multiple);
        QVERIFY(w->cpuAnalysisTimer->enabled());
        // The count logged is the eight listed names, not the six rows.
        QVERIFY(log->lines().contains(QStringLiteral("📋 visibleApps count = 8")));
        QVERIFY(log->lines().contains(QStringLiteral("🟦 Detected: a, b")));
        // The forced-analysis line is logged only by the failed-query path below.
        QVERIFY(!log->contains(QStringLiteral("🚨 Analyse CPU forcée")));
        QVERIFY(w->LblTotalCPU);
        // The footer counts rows (six), not listed names (eight).
        QVERIFY2(w->LblTotalCPU->text().startsWith(QStringLiteral("6 apps")), qPrintable(w->LblTotalCPU->text()));
        QVERIFY(w->ProgressRefreshBar);
        QVERIFY(!w->ProgressRefreshBar->isHidden());
    }

    // The selection is carried over by name. "two kept, moved": a and c were at rows 0 and 2; in
    // c,x,a they are at rows 0 and 2 again. "one gone": a and b were selected, only b survives, at
    // row 0. "twice listed": a was selected and appears at rows 0 and 2, so both rows end up
    // selected.
    void selectionFollowsNames_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("selectedBefore");
        QTest::addColumn<QStringList>("fresh");
        QTest::addColumn<QList<int>>("selectedAfter");
        const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("two kept, moved") << abc << QList<int>{0, 2} << QStringList{"c", "x", "a"} << QList<int>{0, 2};
        QTest::newRow("one gone") << abc << QList<int>{0, 1} << QStringList{"b", "c"} << QList<int>{0};
        QTest::newRow("all gone") << abc << QList<int>{1} << QStringList{"a", "c"} << QList<int>{};
        QTest::newRow("none before") << abc << QList<int>{} << abc << QList<int>{};
        QTest::newRow("twice listed") << abc << QList<int>{0} << QStringList{"a", "b", "a"} << QList<int>{0, 2};
    }
    // Builds the "before" rows directly, selects them, then merges the "fresh" names, counting
    // SelectionChanged signals.
    void selectionFollowsNames()
    {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, selectedBefore);
        QFETCH(QStringList, fresh);
        QFETCH(QList<int>, selectedAfter);
        for (const QString &n : before)
            w->AppListBox->AddRow({n, A, QString()});
        selectRows(w, selectedBefore);
        int changes = 0;
        connect(w->AppListBox, &framework::ListBox::SelectionChanged, this, [&] { ++changes; });
        fakes->desktop.names = fresh;
        w->ApplyRefreshedData();
        QCOMPARE(w->AppListBox->SelectedRows(), selectedAfter);
        // Told once when the selected names changed, not once per row.
        QVERIFY(changes <= 1);
    }

    // A vanished name loses its state entry and its CPU entry, but its "_LastUsage" entry stays.
    // Names that are still listed keep their values.
    void goneApplicationsLoseTheirEntries()
    {
        w->CurrentAppList = {QStringLiteral("old"), QStringLiteral("keep")};
        for (const QString &n : w->CurrentAppList) {
            w->AppStateList.insert(n, P);
            w->AppCPUList.insert(n, QStringLiteral("5%"));
            w->AppCPUList.insert(n + QStringLiteral("_LastUsage"), QStringLiteral("7%"));
        }
        fakes->desktop.names = QStringList{QStringLiteral("keep")};
        w->ApplyRefreshedData();
        QVERIFY(!w->AppStateList.contains(QStringLiteral("old")));
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("old")));
        QCOMPARE(w->AppCPUList.value(QStringLiteral("old_LastUsage")), QStringLiteral("7%"));
        QCOMPARE(w->AppStateList.value(QStringLiteral("keep")), P);
        QCOMPARE(w->AppCPUList.value(QStringLiteral("keep")), QStringLiteral("5%"));
    }

    // The guards leave the rows alone.
    void standsAside_data()
    {
        // An empty expected line means the log is not checked for that row.
        QTest::addColumn<QString>("guard");
        QTest::addColumn<QString>("line");
        QTest::newRow("search active") << "searchActive" << "🔍 Recherche active → [NomDeLaMéthode] ignoré";
        QTest::newRow("search text") << "searchText" << "🔍 Recherche active → ApplyRefreshData ignoré + timers coupés";
        QTest::newRow("analysing") << "analysing" << "⏳ Analyse déjà en cours (App.IsAnalyzing), skip Refresh.";
        QTest::newRow("pause walk") << "walk" << "";
    }
    // Under every guard the rows and the name list stay as they were, and the desktop is never
    // asked for names. The searchText row also sets IsAnalyzing, yet only the search-text line is
    // logged. That row's text is " x ", with spaces, while IsSearchActive is false.
    void standsAside()
    {
        QFETCH(QString, guard);
        QFETCH(QString, line);
        w->AppListBox->AddRow({QStringLiteral("kept"), A, QString()});
        w->CurrentAppList = {QStringLiteral("kept")};
        fakes->desktop.names = QStringList{QStringLiteral("fresh")};
        // The sampler is put into a known running state, so each guard's effect on it can be
        // checked.
        w->cpuAnalysisTimer->setPeriod(200);
        w->cpuAnalysisTimer->setRunMode(Timer::RunMode::Multiple);
        app()->IsSearchActive = guard == QLatin1String("searchActive");
        app()->IsAnalyzing = guard == QLatin1String("analysing") || guard == QLatin1String("searchText");
        w->SearchText = guard == QLatin1String("searchText") ? QStringLiteral(" x ") : QString();
        {
            // The guard exists only inside these braces. It is destroyed before the checks and
            // before the second apply in the walk branch.
            std::unique_ptr<control::WalkGuard> walking;
            if (guard == QLatin1String("walk"))
                walking = std::make_unique<control::WalkGuard>();
            w->ApplyRefreshedData();
        }
        QCOMPARE(w->AppListBox->CellTextAt(0, 0), QStringLiteral("kept"));
        QCOMPARE(w->CurrentAppList, QStringList{QStringLiteral("kept")});
        QCOMPARE(fakes->desktop.queryCount, 0);
        if (!line.isEmpty())
            QCOMPARE(log->lines(), QStringList{line});
        // Only the search-text guard stops the sampler and clears IsAnalyzing. The other guards
        // leave the sampler running.
        if (guard == QLatin1String("searchText")) {
            QVERIFY(!w->cpuAnalysisTimer->enabled());
            QVERIFY(!app()->IsAnalyzing);
        } else {
            QVERIFY(w->cpuAnalysisTimer->enabled());
        }
        if (guard == QLatin1String("walk")) {
            // It comes back at the apply timer's next tick, once the walk is over.
            QVERIFY(w->ApplyRefreshedDataTimer->isActive());
            QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Single);
            // With the guard gone, the same call now applies the fresh names.
            w->ApplyRefreshedData();
            QCOMPARE(w->CurrentAppList, QStringList{QStringLiteral("fresh")});
        }
        // cleanup does not reset SearchText, so it is cleared here.
        w->SearchText.clear();
    }

    // A failed query (names set to nullopt) keeps the rows and names as they were. The sampler was
    // stopped beforehand, so it is started again at 75 ms from index 0, after being at 1.
    void failedQueryKeepsRowsAndRestartsSampling()
    {
        w->AppListBox->AddRow({QStringLiteral("kept"), A, QString()});
        w->CurrentAppList = {QStringLiteral("kept")};
        app()->appsToCheck = {QStringLiteral("kept")};
        app()->currentAppIndexWin = 1;
        fakes->desktop.names = std::nullopt;
        w->cpuAnalysisTimer->setEnabled(false); // the previous pass had ended
        w->ApplyRefreshedData();
        QCOMPARE(w->AppListBox->CellTextAt(0, 0), QStringLiteral("kept"));
        QCOMPARE(w->CurrentAppList, QStringList{QStringLiteral("kept")});
        QVERIFY(w->cpuAnalysisTimer->isActive());
        QCOMPARE(w->cpuAnalysisTimer->period(), 75);
        QCOMPARE(app()->currentAppIndexWin, 0);
        QVERIFY(log->lines().contains(QStringLiteral("🚨 Analyse CPU forcée après RefreshAppList")));

        log->clear();
        // The second call finds the sampler already running, so no forced-analysis line is logged.
        w->ApplyRefreshedData(); // sampler running: nothing but the bar and footer
        QVERIFY(!log->contains(QStringLiteral("🚨")));
    }

    // Smart Sleep runs between the new names and the rows, so its pause shows.
    void smartSleepPauseShowsInTheRows()
    {
        app()->AppPreferences->insert(QStringLiteral("SmartSleepEnabled"), true);
        // Gives Smart Sleep a process to stop; after the apply, the process is in state 'T'.
        fakes->processTable.add(QStringLiteral("editor"));
        fakes->desktop.names = QStringList{QStringLiteral("editor")};
        w->AppStateList.insert(QStringLiteral("editor"), A);
        // The entry is set 301 before SmartSleepNow(). That is old enough for this pass to pause
        // "editor", and the pause shows in both the state cell and the third cell.
        app()->SleepTracking.insert(QStringLiteral("editor"), control::SmartSleepNow() - 301);
        w->ApplyRefreshedData();
        QCOMPARE(rowsOf(w->AppListBox), (QList<QStringList>{{QStringLiteral("editor"), P, P}}));
        QVERIFY(fakes->processTable.allInState(QStringLiteral("editor"), 'T'));
    }

    // A 100-application list merged into rows, tables and footer: well under 5 ms.
    void mergeOfHundredAppsIsFast()
    {
        // Every tenth name (0, 10, …, 90) is paused, giving ten paused rows. The CPU text is built
        // from i, for example i=23 gives "23.3%" and i=57 gives "17.7%".
        QStringList names;
        for (int i = 0; i < 100; ++i) {
            const QString n = QStringLiteral("application-%1").arg(i);
            names << n;
            w->AppStateList.insert(n, i % 10 == 0 ? P : A);
            w->AppCPUList.insert(n, QStringLiteral("%1.%2%").arg(i % 40).arg(i % 10));
        }
        fakes->desktop.names = names;
        // One row, "application-3", is present and selected at row 0 before the merge. After the
        // merge it sits at row 3, and its selection must follow it there.
        w->AppListBox->AddRow({names[3], A, QString()});
        w->AppListBox->SetSelectedRowIndex(0);
        // Starting at the largest value lets the first run always set best.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 10; ++run) {
            QElapsedTimer t;
            t.start();
            w->ApplyRefreshedData();
            // The fastest of ten runs is kept, so one slow run does not fail the test. The log is
            // cleared each run so the capture does not grow.
            best = std::min(best, t.nsecsElapsed());
            log->clear();
        }
        QCOMPARE(w->AppListBox->RowCount(), 100);
        QCOMPARE(w->AppListBox->SelectedRows(), QList<int>{3});
        qInfo("merge of 100 applications: %.3f ms", best / 1e6);
#ifndef __SANITIZE_ADDRESS__
        // Under the sanitizers the time is mostly theirs.
        QVERIFY2(best < 5'000'000, qPrintable(QStringLiteral("%1 ms").arg(best / 1e6)));
#endif
    }
};

QUOLVEX_TEST_MAIN(TestMerge)
#include "tst_merge.moc"
