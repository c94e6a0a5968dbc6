// The pause area on its own: pause, resume, the walk, the resume before a quit
// and Smart Sleep over a recording host, a bare list (or none), the fake
// process table and answered boxes. No window is built.

#include "control/pauseresume.h"
#include "control/smartsleep.h"
#include "framework/debuglog.h"
#include "framework/listbox.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "support/platform_fakes.h"
#include "tables/apptables.h"

#include <QTest>
#include <QWidget>
#include <csignal>
#include <functional>
#include <memory>

using testsupport::FakeProcessTable;
using testsupport::PlatformFakes;

namespace {

const QString A = QStringLiteral("Active");
const QString P = QStringLiteral("😴 Paused");
const QString kIdle = QStringLiteral("⚪ Idle");
const QString kNoticeable = QStringLiteral("🟠 Noticeable (12.5%)");

// What the window does for the pause code, recorded. RefreshAppList runs
// onRefresh, standing in for the window's rebuild.
class FakePauseHost final : public control::PauseHost {
public:
    framework::ListBox *list = nullptr;
    QWidget *parent = nullptr;
    bool firstDisplayDone = true;
    QStringList calls;
    std::function<void()> onRefresh;

    framework::ListBox *List() override { return list; }
    QWidget *DialogParent() override { return parent; }
    void RefreshAppList() override
    {
        calls << QStringLiteral("RefreshAppList");
        if (onRefresh)
            onRefresh();
    }
    bool FirstDisplayDone() override { return firstDisplayDone; }
    void UpdatePauseButtonState() override { calls << QStringLiteral("UpdatePauseButtonState"); }
    void UpdateCPULabel() override { calls << QStringLiteral("UpdateCPULabel"); }
    void UpdateCPUGain() override { calls << QStringLiteral("UpdateCPUGain"); }
    void UpdateAppListDisplay() override { calls << QStringLiteral("UpdateAppListDisplay"); }
    void SyncInfosWinPauseButton(const QString &name) override
    {
        calls << QStringLiteral("SyncInfosWinPauseButton:") + name;
    }
    void StartSamplingTimer() override { calls << QStringLiteral("StartSamplingTimer"); }
    QStringList excluded;
    bool IsExcluded(const QString &name) override { return excluded.contains(name); }
};

std::unique_ptr<framework::ListBox> newList()
{
    auto list = std::make_unique<framework::ListBox>();
    list->SetColumnCount(3);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// The host calls that close a walk whose first selected row is `selected`.
QStringList finishCalls(const QString &selected)
{
    return {QStringLiteral("UpdatePauseButtonState"), QStringLiteral("SyncInfosWinPauseButton:") + selected,
            QStringLiteral("UpdateCPUGain")};
}

} // namespace

class TestControlLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<framework::DebugLogCapture> trace; // Smart Sleep's lines stay out of the system log
    std::unique_ptr<PlatformFakes> fakes;
    std::unique_ptr<framework::ModalRecorder> boxes;
    std::unique_ptr<framework::ListBox> list;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<tables::AppTables> t;
    FakePauseHost host;
    QHash<QString, double> clocks;

    FakeProcessTable &table() { return fakes->processTable; }
    QString cell(int row, int col) const { return host.list->CellTextAt(row, col); }

    // A running application (stopped when paused) with a state entry, a row
    // and a place in the current list.
    void addApp(const QString &name, const QString &state = A, const QString &cpu = QString())
    {
        table().add(name, state == P ? 'T' : 'S');
        t->AppStateList.insert(name, state);
        if (!cpu.isEmpty())
            t->AppCPUList.insert(name, cpu);
        list->AddRow({name, state, state == P ? P : kIdle});
        t->CurrentAppList << name;
    }
    void select(const QList<int> &rows)
    {
        host.list->clearSelection();
        for (int r : rows)
            host.list->SetRowSelectedAt(r, true);
    }
    void smartSleep(const QVariant &enabled = true) { control::UpdateSmartSleep(host, *t, enabled, clocks); }

private slots:
    void initTestCase()
    {
        framework::VirtualClock::enable();
        trace = std::make_unique<framework::DebugLogCapture>();
    }
    void cleanupTestCase() { trace.reset(); }
    void init()
    {
        fakes = std::make_unique<PlatformFakes>();
        boxes = std::make_unique<framework::ModalRecorder>();
        list = newList();
        parent = std::make_unique<QWidget>();
        t = std::make_unique<tables::AppTables>();
        host = FakePauseHost();
        host.list = list.get();
        host.parent = parent.get();
        clocks.clear();
    }
    void cleanup()
    {
        platform::ProcessTable::allowStopsForTests();
        boxes.reset();
        host = FakePauseHost();
        t.reset();
        parent.reset();
        list.reset();
        fakes.reset();
    }

    // One round trip through the walk: stopped with its CPU text kept, then
    // continued with the text back, the host told after each walk.
    void pauseThenResume()
    {
        addApp(QStringLiteral("editor"), A, QStringLiteral("12.5%"));
        list->SetCellTextAt(0, 2, kNoticeable);
        select({0});

        control::TogglePause(host, *t);
        QVERIFY(boxes->boxes.isEmpty());
        QVERIFY(table().allInState(QStringLiteral("editor"), 'T'));
        QCOMPARE(t->AppStateList.value(QStringLiteral("editor")), P);
        QCOMPARE(t->AppCPUList.value(QStringLiteral("editor_LastUsage")), QStringLiteral("12.5%"));
        QCOMPARE(cell(0, 1), P);
        QCOMPARE(cell(0, 2), P);
        QCOMPARE(host.calls, finishCalls(QStringLiteral("editor")));

        host.calls.clear();
        t->AppCPUList.insert(QStringLiteral("editor"), QStringLiteral("0%")); // the sampler, meanwhile
        control::TogglePause(host, *t);
        QVERIFY(table().allInState(QStringLiteral("editor"), 'S'));
        QCOMPARE(t->AppStateList.value(QStringLiteral("editor")), A);
        QCOMPARE(t->AppCPUList.value(QStringLiteral("editor")), QStringLiteral("12.5%"));
        QVERIFY(!t->AppCPUList.contains(QStringLiteral("editor_LastUsage")));
        QCOMPARE(cell(0, 1), A);
        QCOMPARE(cell(0, 2), kNoticeable);
        QCOMPARE(host.calls, finishCalls(QStringLiteral("editor")));
        QCOMPARE(table().signalsSentTo(QStringLiteral("editor")), (QList<int>{SIGSTOP, SIGCONT}));
        // Only the kept CPU text was used: nothing measured.
        QVERIFY(!table().calls.contains(QStringLiteral("cpuText:editor")));
    }

    // The details window is told the exact name: "editor " with a blank at its
    // end is another application than "editor".
    void finishNamesTheExactApplication()
    {
        addApp(QStringLiteral("editor"));
        addApp(QStringLiteral("editor "));
        select({1});
        control::TogglePause(host, *t);
        QVERIFY(table().allInState(QStringLiteral("editor "), 'T'));
        QVERIFY(table().allInState(QStringLiteral("editor"), 'S'));
        QCOMPARE(host.calls, finishCalls(QStringLiteral("editor ")));
    }

    // The resumed impact cell waits for the first display the host reports.
    void resumeBeforeFirstDisplay()
    {
        addApp(QStringLiteral("viewer"), P);
        t->AppCPUList.insert(QStringLiteral("viewer_LastUsage"), QStringLiteral("12.5%"));
        host.firstDisplayDone = false;
        control::ResumeOneApp(host, *t, QStringLiteral("viewer"));
        QCOMPARE(cell(0, 1), A);
        QCOMPARE(cell(0, 2), QStringLiteral("⌛ Loading…"));
        QCOMPARE(t->AppCPUList.value(QStringLiteral("viewer")), QStringLiteral("12.5%"));
        QVERIFY(host.calls.isEmpty()); // the steps leave the finishing to the walk
    }

    // Every road that does not go through: its message (on the host's parent),
    // a rebuild only for a closed application, and nothing changed.
    void failures_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("how"); // "gone", "refuse", "lookup"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("pause, closed") << A << "gone" << "😌 “app” is already closed. No need to pause it." << true;
        QTest::newRow("resume, closed")
            << P << "gone" << "ℹ️ “app” is already closed. No need to resume it, it’s gone for now." << true;
        QTest::newRow("stop refused") << A << "refuse" << "❌ Failed to pause the application: app" << false;
        QTest::newRow("continue refused") << P << "refuse" << "❌ Failed to resume the application: app" << false;
        QTest::newRow("pause, table unreadable") << A << "lookup" << "❌ Failed to pause the application: app" << false;
        QTest::newRow("resume, table unreadable")
            << P << "lookup" << "❌ Failed to resume the application: app" << false;
    }
    void failures()
    {
        QFETCH(QString, state);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(bool, rebuild);
        addApp(QStringLiteral("app"), state, QStringLiteral("12.5%"));
        if (how == QLatin1String("gone"))
            table().removeAll(QStringLiteral("app"));
        else if (how == QLatin1String("refuse"))
            table().failSignalsFor << QStringLiteral("app");
        else
            table().failLookups = true;
        const QString impact = cell(0, 2);

        if (state == A)
            control::PauseOneApp(host, *t, QStringLiteral("app"));
        else
            control::ResumeOneApp(host, *t, QStringLiteral("app"));
        QCOMPARE(boxes->texts(), QStringList{message});
        QCOMPARE(boxes->boxes.first().parent, parent.get());
        QCOMPARE(host.calls, rebuild ? QStringList{QStringLiteral("RefreshAppList")} : QStringList());
        QVERIFY(table().signalLog.isEmpty());
        QCOMPARE(t->AppStateList.value(QStringLiteral("app")), state);
        QCOMPARE(t->AppCPUList.value(QStringLiteral("app")), QStringLiteral("12.5%"));
        QVERIFY(!t->AppCPUList.contains(QStringLiteral("app_LastUsage")));
        QCOMPARE(cell(0, 1), state);
        QCOMPARE(cell(0, 2), impact);
    }

    // A host without a list: the steps still act on the processes and the
    // tables; the walk needs rows, so it does nothing at all.
    void withoutList()
    {
        addApp(QStringLiteral("editor"), A, QStringLiteral("12.5%"));
        host.list = nullptr;

        control::TogglePause(host, *t);
        QVERIFY(boxes->boxes.isEmpty());
        QVERIFY(table().signalLog.isEmpty());
        QVERIFY(host.calls.isEmpty());

        control::PauseOneApp(host, *t, QStringLiteral("editor"));
        QCOMPARE(t->AppStateList.value(QStringLiteral("editor")), P);
        control::FinishToggle(host);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("UpdatePauseButtonState"), QStringLiteral("UpdateCPUGain")}));

        host.calls.clear();
        QVERIFY(control::ResumeBeforeQuit(host, *t, QStringLiteral("editor")));
        QVERIFY(table().allInState(QStringLiteral("editor"), 'S'));
        QCOMPARE(t->AppStateList.value(QStringLiteral("editor")), A);
        QCOMPARE(t->AppCPUList.value(QStringLiteral("editor")), QStringLiteral("12.5%"));
        QVERIFY(host.calls.isEmpty());
        QCOMPARE(list->CellTextAt(0, 1), A); // the list the host does not show is never touched
    }

    // The walk over several rows: each application once, actives and those no
    // pass has measured yet paused, paused resumed, rows not selected left alone.
    // A closed application's rebuild hands the host a new list (its rows
    // moved); the walk finds the rest there and skips what it no longer lists.
    void walkAcrossARebuild()
    {
        for (const QString &n : {QStringLiteral("gone"), QStringLiteral("a"), QStringLiteral("dropped")})
            addApp(n);
        addApp(QStringLiteral("b"), P);
        addApp(QStringLiteral("c"));
        table().add(QStringLiteral("stateless"));
        list->AddRow({QStringLiteral("stateless"), A, kIdle});
        list->AddRow({QStringLiteral("a"), A, kIdle}); // a second row of "a"
        table().removeAll(QStringLiteral("gone"));
        select({0, 1, 2, 3, 5, 6});

        auto rebuilt = newList();
        for (const QString &n :
             {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("stateless")})
            rebuilt->AddRow({n, t->AppStateList.value(n), kIdle});
        rebuilt->SetRowSelectedAt(0, true);
        bool walkSeen = false;
        host.onRefresh = [&] {
            walkSeen = control::WalkRunning();
            host.list = rebuilt.get();
        };

        control::TogglePause(host, *t);
        QVERIFY(walkSeen);
        QVERIFY(!control::WalkRunning());
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("😌 “gone” is already closed. No need to pause it.")});
        QCOMPARE(table().signalsSentTo(QStringLiteral("a")), QList<int>{SIGSTOP});
        QCOMPARE(table().signalsSentTo(QStringLiteral("b")), QList<int>{SIGCONT});
        QVERIFY(table().signalsSentTo(QStringLiteral("c")).isEmpty());       // not selected
        QVERIFY(table().signalsSentTo(QStringLiteral("dropped")).isEmpty()); // no longer listed
        QCOMPARE(table().signalsSentTo(QStringLiteral("stateless")), QList<int>{SIGSTOP});
        QCOMPARE(t->AppStateList.value(QStringLiteral("stateless")), P);
        QCOMPARE(t->AppStateList.value(QStringLiteral("dropped")), A);
        QCOMPARE(rebuilt->CellTextAt(0, 1), A);
        QCOMPARE(rebuilt->CellTextAt(1, 1), P);
        QCOMPARE(rebuilt->CellTextAt(2, 1), A);
        QCOMPARE(rebuilt->CellTextAt(3, 1), P);
        QCOMPARE(list->CellTextAt(1, 1), A); // the list it had before is left as it was
        QCOMPARE(host.calls, QStringList{QStringLiteral("RefreshAppList")} + finishCalls(QStringLiteral("b")));
    }

    // A Smart Sleep step run by the rebuild inside a walk pauses an
    // application the walk was about to pause: the walk does not turn it back.
    void smartSleepInsideTheWalk()
    {
        addApp(QStringLiteral("gone"));
        addApp(QStringLiteral("b"));
        table().removeAll(QStringLiteral("gone"));
        clocks.insert(QStringLiteral("b"), control::SmartSleepNow() - 400);
        select({0, 1});
        int nested = 0;
        host.onRefresh = [&] {
            if (nested++ == 0)
                smartSleep();
        };

        control::TogglePause(host, *t);
        QCOMPARE(table().signalsSentTo(QStringLiteral("b")), QList<int>{SIGSTOP});
        QCOMPARE(t->AppStateList.value(QStringLiteral("b")), P);
        QCOMPARE(cell(1, 1), P);
        QVERIFY(!clocks.contains(QStringLiteral("b")));
        QVERIFY(!control::WalkRunning());
    }

    // Once the program has begun to quit (here inside the walk's first box), a
    // walk or a Smart Sleep step stops nothing and says nothing about it;
    // resumes still go out.
    void quitBegunStopsNothing()
    {
        addApp(QStringLiteral("gone"));
        addApp(QStringLiteral("a"));
        addApp(QStringLiteral("b"), P);
        addApp(QStringLiteral("idle"));
        table().removeAll(QStringLiteral("gone"));
        clocks.insert(QStringLiteral("idle"), control::SmartSleepNow() - 400);
        select({0, 1, 2});
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &r) {
            boxes->boxes << r;
            platform::ProcessTable::refuseStops();
            return 0;
        });

        control::TogglePause(host, *t);
        QCOMPARE(boxes->boxes.size(), 1);
        QVERIFY(table().signalsSentTo(QStringLiteral("a")).isEmpty());
        QCOMPARE(t->AppStateList.value(QStringLiteral("a")), A);
        QCOMPARE(cell(1, 1), A);
        QCOMPARE(table().signalsSentTo(QStringLiteral("b")), QList<int>{SIGCONT});
        QCOMPARE(t->AppStateList.value(QStringLiteral("b")), A);

        smartSleep();
        QVERIFY(table().signalsSentTo(QStringLiteral("idle")).isEmpty());
        QCOMPARE(t->AppStateList.value(QStringLiteral("idle")), A);
        QCOMPARE(boxes->boxes.size(), 1);
    }

    // Only a stored true boolean turns Smart Sleep on.
    void smartSleepSwitch_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("integer 1") << QVariant(1) << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false;
        QTest::newRow("number 1.0") << QVariant(1.0) << false;
    }
    void smartSleepSwitch()
    {
        QFETCH(QVariant, enabled);
        QFETCH(bool, on);
        addApp(QStringLiteral("idle"));
        addApp(QStringLiteral("fresh"));
        clocks.insert(QStringLiteral("idle"), control::SmartSleepNow() - 400);
        smartSleep(enabled);
        QCOMPARE(t->AppStateList.value(QStringLiteral("idle")), on ? P : A);
        QCOMPARE(table().signalsSentTo(QStringLiteral("idle")), on ? QList<int>{SIGSTOP} : QList<int>{});
        QCOMPARE(clocks.contains(QStringLiteral("fresh")), on);
        QCOMPARE(clocks.contains(QStringLiteral("idle")), !on);
    }

    // A background application's clock runs from the step that first sees it;
    // at the threshold it is paused and the host is told as after a walk, then
    // about that application.
    void smartSleepPausesPastTheThreshold()
    {
        addApp(QStringLiteral("front"));
        addApp(QStringLiteral("editor"), A, QStringLiteral("12.5%"));
        fakes->desktop.frontmost = QStringLiteral("front");
        select({0});

        smartSleep();
        QVERIFY(clocks.contains(QStringLiteral("editor")));
        framework::VirtualClock::advance(299000);
        smartSleep();
        QVERIFY(table().signalLog.isEmpty());
        QVERIFY(host.calls.isEmpty());

        framework::VirtualClock::advance(1000);
        smartSleep();
        QVERIFY(table().allInState(QStringLiteral("editor"), 'T'));
        QCOMPARE(t->AppStateList.value(QStringLiteral("editor")), P);
        QCOMPARE(t->AppCPUList.value(QStringLiteral("editor_LastUsage")), QStringLiteral("12.5%"));
        QCOMPARE(cell(1, 1), P);
        QCOMPARE(cell(1, 2), P);
        QCOMPARE(host.calls, finishCalls(QStringLiteral("front")) << QStringLiteral("SyncInfosWinPauseButton:editor"));
        QVERIFY(!clocks.contains(QStringLiteral("editor")));
        QVERIFY(table().signalsSentTo(QStringLiteral("front")).isEmpty());
        QCOMPARE(host.list->SelectedRowIndex(), 0);
        QVERIFY(boxes->boxes.isEmpty());
    }

    // Long-expired clocks pause only an application Smart Sleep may touch: not
    // the frontmost, an exception, the program itself, a paused or an
    // unsampled one. The frontmost, paused and unsampled lose their clock.
    void smartSleepLeavesOthersAlone()
    {
        for (const QString &n : {QStringLiteral("front"), QStringLiteral("Spotify"), QStringLiteral("quolvex-helper"),
                                 QStringLiteral("idle")})
            addApp(n);
        addApp(QStringLiteral("asleep"), P);
        table().add(QStringLiteral("unsampled"));
        t->CurrentAppList << QStringLiteral("unsampled");
        fakes->desktop.frontmost = QStringLiteral("front");
        for (const QString &n : std::as_const(t->CurrentAppList))
            clocks.insert(n, control::SmartSleepNow() - 1000);

        smartSleep();
        QCOMPARE(table().signalLog.size(), 1);
        QCOMPARE(table().signalsSentTo(QStringLiteral("idle")), QList<int>{SIGSTOP});
        QCOMPARE(t->AppStateList.value(QStringLiteral("idle")), P);
        for (const QString &n : {QStringLiteral("front"), QStringLiteral("Spotify"), QStringLiteral("quolvex-helper")})
            QCOMPARE(t->AppStateList.value(n), A);
        QCOMPARE(t->AppStateList.value(QStringLiteral("asleep")), P);
        QVERIFY(!t->AppStateList.contains(QStringLiteral("unsampled")));
        for (const QString &n : {QStringLiteral("front"), QStringLiteral("asleep"), QStringLiteral("unsampled")})
            QVERIFY2(!clocks.contains(n), qPrintable(n));
    }

    // Excluded, an application leaves the list: one paused here is continued
    // with its kept CPU text, quietly when it has ended; its clock stops
    // whatever its state. Only a failed signal is told, and it stays paused.
    void releaseExcluded_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("how"); // "", "gone", "refuse"
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("paused") << P << "" << A << QList<int>{SIGCONT, SIGCONT} << none;
        QTest::newRow("active") << A << "" << A << QList<int>{} << none;
        QTest::newRow("paused, ended since") << P << "gone" << A << QList<int>{} << none;
        QTest::newRow("paused, continue refused")
            << P << "refuse" << P << QList<int>{} << QStringList{QStringLiteral("❌ Failed to resume the application: app")};
    }
    void releaseExcluded()
    {
        QFETCH(QString, state);
        QFETCH(QString, how);
        QFETCH(QString, after);
        QFETCH(QList<int>, sent);
        QFETCH(QStringList, messages);
        addApp(QStringLiteral("app"), state);
        table().add(QStringLiteral("app"), state == P ? 'T' : 'S');
        addApp(QStringLiteral("other"), P);
        if (state == P)
            t->AppCPUList.insert(QStringLiteral("app_LastUsage"), QStringLiteral("12.5%"));
        if (how == QLatin1String("gone"))
            table().removeAll(QStringLiteral("app"));
        else if (how == QLatin1String("refuse"))
            table().failSignalsFor << QStringLiteral("app");
        clocks.insert(QStringLiteral("app"), 1.0);
        clocks.insert(QStringLiteral("other"), 1.0);
        host.excluded = {QStringLiteral("app")};

        control::ReleaseExcludedApp(host, *t, clocks, QStringLiteral("app"));
        QCOMPARE(table().signalsSentTo(QStringLiteral("app")), sent);
        if (how.isEmpty())
            QVERIFY(table().allInState(QStringLiteral("app"), 'S'));
        QCOMPARE(boxes->texts(), messages);
        QCOMPARE(t->AppStateList.value(QStringLiteral("app")), after);
        QCOMPARE(cell(0, 1), after);
        QVERIFY(!clocks.contains(QStringLiteral("app")));
        QVERIFY(clocks.contains(QStringLiteral("other")));
        QVERIFY(table().signalsSentTo(QStringLiteral("other")).isEmpty());
        if (state == P && after == A) {
            QCOMPARE(t->AppCPUList.value(QStringLiteral("app")), QStringLiteral("12.5%"));
            QCOMPARE(cell(0, 2), kNoticeable);
            QCOMPARE(host.calls, (QStringList{QStringLiteral("UpdatePauseButtonState"),
                                              QStringLiteral("SyncInfosWinPauseButton:app"),
                                              QStringLiteral("UpdateCPULabel"), QStringLiteral("UpdateCPUGain")}));
        } else {
            QVERIFY(host.calls.isEmpty());
        }
    }

    // No road pauses an excluded application: the walk over a row the list
    // still shows, the named toggle and Smart Sleep, which drops its clock.
    void excludedIsNeverPaused()
    {
        addApp(QStringLiteral("hidden"));
        host.excluded = {QStringLiteral("hidden")};
        select({0});
        control::TogglePause(host, *t);
        control::ToggleNamedApp(host, *t, QStringLiteral("hidden"));
        const QString refused = QStringLiteral("ℹ️ “hidden” is excluded, so Quolvex does not pause it. "
                                               "Remove it from the excluded apps in Settings to pause it.");
        QCOMPARE(boxes->texts(), (QStringList{refused, refused}));
        clocks.insert(QStringLiteral("hidden"), control::SmartSleepNow() - 1000);
        smartSleep();
        QCOMPARE(boxes->boxes.size(), 2);
        QVERIFY(!clocks.contains(QStringLiteral("hidden")));
        QVERIFY(table().signalLog.isEmpty());
        QCOMPARE(t->AppStateList.value(QStringLiteral("hidden")), A);
        QCOMPARE(cell(0, 1), A);
    }

    // Resume by the kept process id: the host restarts the sampling for it;
    // a refused one tells the user and leaves every table as it was.
    void resumeByProcessId()
    {
        QHash<QString, QDateTime> lastAnalysis{{QStringLiteral("viewer"), QDateTime::currentDateTimeUtc()},
                                               {QStringLiteral("other"), QDateTime::currentDateTimeUtc()}};
        const pid_t pid = table().add(QStringLiteral("viewer"), 'T');
        t->AppPIDList.insert(QStringLiteral("viewer"), QString::number(pid));
        t->AppStateList.insert(QStringLiteral("viewer"), P);
        table().failSignalsFor << QStringLiteral("viewer");

        control::ResumeByProcessId(host, *t, lastAnalysis, QStringLiteral("viewer"));
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("❌ Failed to resume the application.")});
        QCOMPARE(boxes->boxes.first().parent, parent.get());
        QVERIFY(host.calls.isEmpty());
        QCOMPARE(lastAnalysis.size(), 2);
        QCOMPARE(t->AppStateList.value(QStringLiteral("viewer")), P);

        table().failSignalsFor.clear();
        t->IsAnalyzing = true;
        control::ResumeByProcessId(host, *t, lastAnalysis, QStringLiteral("viewer"));
        QCOMPARE(table().stateOfName(QStringLiteral("viewer")), 'S');
        QCOMPARE(t->AppStateList.value(QStringLiteral("viewer")), A);
        QCOMPARE(t->appsToCheck, QStringList{QStringLiteral("viewer")});
        QVERIFY(!t->IsAnalyzing);
        QCOMPARE(QStringList(lastAnalysis.keys()), QStringList{QStringLiteral("other")});
        QCOMPARE(host.calls, (QStringList{QStringLiteral("StartSamplingTimer"),
                                          QStringLiteral("SyncInfosWinPauseButton:viewer"),
                                          QStringLiteral("UpdateAppListDisplay")}));
    }

    // Before a quit a stopped application is continued, whatever its row said.
    void resumeBeforeQuit_data()
    {
        QTest::addColumn<QString>("state"); // "" for no state entry
        QTest::addColumn<char>("process");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("continued");
        QTest::newRow("paused") << P << 'T' << false << true << true;
        QTest::newRow("active, stopped elsewhere") << A << 'T' << false << true << true;
        QTest::newRow("active, running") << A << 'S' << false << true << false;
        QTest::newRow("not listed, stopped") << QString() << 'T' << false << true << true;
        QTest::newRow("paused, refused") << P << 'T' << true << false << false;
        QTest::newRow("active stopped, refused") << A << 'T' << true << false << false;
    }
    void resumeBeforeQuit()
    {
        QFETCH(QString, state);
        QFETCH(char, process);
        QFETCH(bool, refuse);
        QFETCH(bool, result);
        QFETCH(bool, continued);
        table().add(QStringLiteral("app"), process);
        table().add(QStringLiteral("app"), process);
        if (!state.isEmpty()) {
            t->AppStateList.insert(QStringLiteral("app"), state);
            list->AddRow({QStringLiteral("app"), state, state == P ? P : kIdle});
        }
        t->AppCPUList.insert(QStringLiteral("app_LastUsage"), QStringLiteral("12.5%"));
        if (refuse)
            table().failSignalsFor << QStringLiteral("app");

        QCOMPARE(control::ResumeBeforeQuit(host, *t, QStringLiteral("app")), result);
        QCOMPARE(table().allInState(QStringLiteral("app"), 'S'), continued || process == 'S');
        QCOMPARE(table().signalsSentTo(QStringLiteral("app")),
                 continued ? (QList<int>{SIGCONT, SIGCONT}) : QList<int>{});
        QVERIFY(boxes->boxes.isEmpty());
        const bool rowChanged = continued && !state.isEmpty();
        QCOMPARE(t->AppStateList.value(QStringLiteral("app")), rowChanged ? A : state);
        if (!rowChanged) {
            QVERIFY(host.calls.isEmpty());
            return;
        }
        QCOMPARE(t->AppCPUList.value(QStringLiteral("app")), QStringLiteral("12.5%"));
        QCOMPARE(cell(0, 1), A);
        QCOMPARE(cell(0, 2), kNoticeable);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("UpdateCPULabel"), QStringLiteral("UpdatePauseButtonState")}));
    }

    // Quit by name: exactly that name, every process ended, the stopped ones
    // continued so the end is delivered.
    void terminateByName()
    {
        const pid_t running = table().add(QStringLiteral("foo"));
        const pid_t stopped = table().add(QStringLiteral("foo"), 'T');
        table().add(QStringLiteral("foobar"));
        control::TerminateApp(QStringLiteral("foo"));
        QStringList sent;
        for (const QString &c : std::as_const(table().calls))
            if (c.startsWith(QLatin1String("signalPid:")))
                sent << c;
        QCOMPARE(sent, (QStringList{QStringLiteral("signalPid:%1:%2").arg(running).arg(SIGTERM),
                                    QStringLiteral("signalPid:%1:%2").arg(running).arg(SIGCONT),
                                    QStringLiteral("signalPid:%1:%2").arg(stopped).arg(SIGTERM),
                                    QStringLiteral("signalPid:%1:%2").arg(stopped).arg(SIGCONT)}));
        QCOMPARE(table().stateOfName(QStringLiteral("foo")), '\0');
        QCOMPARE(table().stateOfName(QStringLiteral("foobar")), 'S');
    }
};

QTEST_MAIN(TestControlLogic)
#include "tst_logic_control.moc"
