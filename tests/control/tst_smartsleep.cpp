// The Smart Sleep step on the virtual clock, over the fake process table.
#include "control/smartsleep.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "support/control_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTest>
#include <csignal>
#include <memory>

using namespace testsupport;

namespace {
// The state text of a paused row, also used by addApp to give the fake process state 'T'.
const QString P = QStringLiteral("😴 Paused");
const QString A = QStringLiteral("Active");
// kOn and kCalled are the first two log lines of every run with the preference on, as emptyList
// and whoIsTracked expect.
const QString kOn = QStringLiteral("🟩 SmartSleep ACTIVÉ dans les préférences ✅");
const QString kCalled = QStringLiteral("🌀 UpdateSmartSleep called");
} // namespace

class TestSmartSleep : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformFakes> fakes;
    // Modal boxes raised by a run are collected here, so a test can check that a pause showed none
    // or read their texts.
    std::unique_ptr<framework::ModalRecorder> boxes;
    std::unique_ptr<framework::DebugLogCapture> log;
    MainWindow *w = nullptr;

    // The fake process table that receives the pause signals; tests read its signal log and
    // process states.
    FakeProcessTable &table() { return fakes->processTable; }
    // The clocks live on the application object as a map from name to the time its countdown
    // began, in SmartSleepNow units.
    QHash<QString, double> &clocks() { return Quolvex::app()->SleepTracking; }

    // A running application with a state entry and a row.
    void addApp(const QString &name, const QString &state = A)
    {
        // The fake process state follows the row state, 'T' for paused and 'S' for running, so the
        // table and the state list agree.
        table().add(name, state == P ? 'T' : 'S');
        w->AppStateList.insert(name, state);
        w->AppListBox->AddRow({name, state, QStringLiteral("⚪ Idle")});
        w->CurrentAppList << name;
    }
    void run()
    {
        // Clearing first makes each run's log lines stand alone, so checks on line positions count
        // from this run only.
        log->clear();
        w->UpdateSmartSleep();
    }

private slots:
    // Enabled once for the whole class, so VirtualClock::advance moves SmartSleepNow without real
    // waiting.
    void initTestCase() { framework::VirtualClock::enable(); }
    void init()
    {
        fakes = std::make_unique<PlatformFakes>();
        boxes = std::make_unique<framework::ModalRecorder>();
        log = std::make_unique<framework::DebugLogCapture>();
        w = makeControlWindow();
        // Rows are removed so each test builds its own list with addApp and row indexes start at
        // 0.
        w->AppListBox->RemoveAllRows();
        clocks().clear();
        // Every test starts with Smart Sleep on; offLeavesClocksAlone replaces this map to turn it
        // off.
        Quolvex::app()->AppPreferences = QVariantMap{{QStringLiteral("SmartSleepEnabled"), true}};
    }
    void cleanup()
    {
        // The answerer is dropped before the window is ended, since the lambda in
        // nestedRunPausesNothingTwice captures locals of that test.
        framework::Modal::setBoxAnswerer(nullptr);
        endControlWindow(w);
        log.reset();
        boxes.reset();
        fakes.reset();
        Quolvex::app()->AppPreferences.reset();
    }

    void offLeavesClocksAlone_data()
    {
        QTest::addColumn<QVariant>("pref");
        QTest::newRow("absent") << QVariant();
        QTest::newRow("false") << QVariant(false);
        // A non-boolean string is treated like an absent or false preference.
        QTest::newRow("not a boolean") << QVariant(QStringLiteral("yes"));
    }
    void offLeavesClocksAlone()
    {
        QFETCH(QVariant, pref);
        QVariantMap prefs;
        if (pref.isValid())
            prefs.insert(QStringLiteral("SmartSleepEnabled"), pref);
        Quolvex::app()->AppPreferences = prefs;
        addApp(QStringLiteral("editor"));
        clocks().insert(QStringLiteral("editor"), control::SmartSleepNow() - 1000);
        // A clock for a name with no row is kept too: a disabled run does not prune any entry.
        clocks().insert(QStringLiteral("gone"), 1.0);
        const auto before = clocks();
        run();
        // With the preference off, the run logs exactly this one line and neither kOn nor kCalled.
        QCOMPARE(log->lines(), QStringList{QStringLiteral("🟥 SmartSleep désactivé dans les préférences (AppPreferences)")});
        QCOMPARE(clocks(), before);
        QVERIFY(table().signalLog.isEmpty());
    }

    void emptyList()
    {
        run();
        // With no names listed, a run logs only the enabled line and the call line.
        QCOMPARE(log->lines(), (QStringList{kOn, kCalled}));
    }

    // Which names get a clock: not the program, not an exception (any case,
    // whole name), not the frontmost, not a paused or unsampled application.
    void whoIsTracked()
    {
        for (const QString &n : {QStringLiteral("editor"), QStringLiteral("spotify"), QStringLiteral("Zoom Helper"),
                                 QStringLiteral("front"), QStringLiteral("MyQuolvexTool")})
            addApp(n);
        addApp(QStringLiteral("sleeper"), P);
        // Listed as a name but given no state entry or row, so it counts as unsampled and gets no
        // clock.
        w->CurrentAppList << QStringLiteral("unsampled");
        fakes->desktop.frontmost = QStringLiteral("front");
        clocks().insert(QStringLiteral("sleeper"), 5.0); // a paused one loses its clock

        run();
        // Of the seven names, only these two are tracked: spotify is an exception, front is
        // frontmost, MyQuolvexTool is the program's own name, sleeper is paused and unsampled has
        // no state.
        QCOMPARE(QSet<QString>(clocks().keyBegin(), clocks().keyEnd()),
                 (QSet<QString>{QStringLiteral("editor"), QStringLiteral("Zoom Helper")}));
        QVERIFY(log->lines().contains(QStringLiteral("⏭ App ignorée (exception SmartSleep) : spotify")));
        QVERIFY(log->lines().contains(QStringLiteral("🕒 Démarrage du suivi pour : editor")));
        // The program's own name: the "🔍" line and nothing more.
        const int own = log->lines().indexOf(QStringLiteral("🔍 Analyse SmartSleep pour : MyQuolvexTool"));
        QVERIFY(own >= 0);
        // The line after the own name's "🔍" line is the next name's "🔍" line, so the run logged
        // nothing else for it.
        QVERIFY(log->lines().value(own + 1).startsWith(QStringLiteral("🔍")));
        QCOMPARE(log->lines().first(), kOn);
        QCOMPARE(log->lines().at(1), kCalled);
    }

    // Mail, calendar, messaging, calls, music and video under their Linux
    // process names are never tracked; the comparison is whole and caseless.
    void exceptionsByRole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exception");
        for (const char *n : {"thunderbird", "evolution", "geary", "gnome-calendar", "korganizer", "signal-desktop",
                              "telegram-desktop", "discord", "element-desktop", "zoom", "teams-for-linux",
                              "skypeforlinux", "rhythmbox", "Spotify", "audacious", "vlc", "mpv", "totem",
                              "celluloid", "Mail", "FaceTime"})
            QTest::newRow(n) << QString::fromUtf8(n) << true;
        // These are near misses: a suffix, a prefix, an extra word or digit, so a match must cover
        // the whole name.
        for (const char *n : {"editor", "firefox", "thunderbird-helper", "zoomer", "Zoom Helper", "mpv2", ""})
            QTest::newRow(*n ? n : "empty") << QString::fromUtf8(n) << false;
    }
    void exceptionsByRole()
    {
        QFETCH(QString, name);
        QFETCH(bool, exception);
        QCOMPARE(control::IsSmartSleepException(name), exception);
        // The empty name checks only the predicate, since addApp would give it a process and a
        // row.
        if (name.isEmpty())
            return;
        addApp(name);
        run();
        QCOMPARE(clocks().contains(name), !exception);
        QCOMPARE(log->lines().contains(QStringLiteral("⏭ App ignorée (exception SmartSleep) : ") + name), exception);
    }

    void pausesAfterThreeHundredSeconds()
    {
        addApp(QStringLiteral("other"));
        addApp(QStringLiteral("editor"));
        w->AppCPUList.insert(QStringLiteral("editor"), QStringLiteral("4%"));
        // Row 0 is "other" and row 1 is "editor"; the pause must leave the selection on row 0.
        w->AppListBox->SetSelectedRowIndex(0); // another application is selected
        fakes->desktop.frontmost = QStringLiteral("other");

        run();
        const double start = clocks().value(QStringLiteral("editor"));
        // The virtual clock is in milliseconds: 299900 is logged as 299.9 seconds, still below
        // 300, so the clock is kept and no signal is sent.
        framework::VirtualClock::advance(299900);
        run();
        QVERIFY(log->lines().contains(QStringLiteral("⏳ editor : 299.9 secondes")));
        QCOMPARE(clocks().value(QStringLiteral("editor")), start);
        QVERIFY(table().signalLog.isEmpty());

        // 100 more milliseconds reach exactly 300.0 seconds, which triggers the pause: the
        // boundary itself counts.
        framework::VirtualClock::advance(100);
        run();
        QVERIFY(log->lines().contains(QStringLiteral("⏳ editor : 300.0 secondes")));
        QVERIFY(log->lines().contains(QStringLiteral("😴 SmartSleep : mise en pause automatique de editor")));
        QVERIFY(!clocks().contains(QStringLiteral("editor")));
        QVERIFY(table().allInState(QStringLiteral("editor"), 'T'));
        QVERIFY(table().signalsSentTo(QStringLiteral("other")).isEmpty());
        QCOMPARE(w->AppStateList.value(QStringLiteral("editor")), P);
        // Both the state column and the third column of editor's row show the paused text.
        QCOMPARE(w->AppListBox->CellTextAt(1, 1), P);
        QCOMPARE(w->AppListBox->CellTextAt(1, 2), P);
        // The CPU reading from before the pause is kept under the name with "_LastUsage" appended.
        QCOMPARE(w->AppCPUList.value(QStringLiteral("editor_LastUsage")), QStringLiteral("4%"));
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
        QVERIFY(boxes->boxes.isEmpty());

        // Paused now: no new clock.
        run();
        QVERIFY(!clocks().contains(QStringLiteral("editor")));
    }

    // An excluded application stays in the list of names but has no row: it
    // gets no clock and is never paused, however long it has waited.
    void excludedAppIsNeverPaused()
    {
        addApp(QStringLiteral("hidden"));
        addApp(QStringLiteral("editor"));
        Quolvex::app()->SetExcludedApps({QStringLiteral("hidden")});
        // 400 seconds back, past the 300-second limit, so editor is paused while hidden is only
        // dropped.
        const double old = control::SmartSleepNow() - 400;
        clocks().insert(QStringLiteral("hidden"), old);
        clocks().insert(QStringLiteral("editor"), old);
        run();
        QVERIFY(table().signalsSentTo(QStringLiteral("hidden")).isEmpty());
        QVERIFY(!clocks().contains(QStringLiteral("hidden")));
        QCOMPARE(w->AppStateList.value(QStringLiteral("hidden")), A);
        QVERIFY(table().allInState(QStringLiteral("editor"), 'T'));
        QVERIFY(boxes->boxes.isEmpty());
    }

    // Coming to the front stops the countdown; leaving it starts a new one.
    void frontmostRestartsTheClock()
    {
        addApp(QStringLiteral("editor"));
        run();
        // 200 seconds is below the limit; coming to the front then removes the clock.
        framework::VirtualClock::advance(200000);
        fakes->desktop.frontmost = QStringLiteral("editor");
        run();
        QVERIFY(!clocks().contains(QStringLiteral("editor")));
        fakes->desktop.frontmost = QStringLiteral("other");
        run();
        // The clock restarted when editor left the front, so only 200 seconds have passed since
        // then, not 400.
        framework::VirtualClock::advance(200000);
        run();
        QVERIFY(table().signalLog.isEmpty());
        QVERIFY(clocks().contains(QStringLiteral("editor")));
    }

    // A failed pause still forgets the clock; a later run starts a new one.
    void failedPauseForgetsClock()
    {
        addApp(QStringLiteral("stubborn"));
        // Signals to stubborn fail, so the pause raises a failure box and the state stays Active.
        table().failSignalsFor << QStringLiteral("stubborn");
        clocks().insert(QStringLiteral("stubborn"), control::SmartSleepNow() - 400);
        run();
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("❌ Failed to pause the application: stubborn")});
        QVERIFY(!clocks().contains(QStringLiteral("stubborn")));
        QCOMPARE(w->AppStateList.value(QStringLiteral("stubborn")), A);
        run();
        QVERIFY(clocks().contains(QStringLiteral("stubborn")));
    }

    // A pause that finds its application gone asks for a rebuild, which runs
    // the step again inside the pause: that nested run must not pause anything
    // twice, and the outer run must not act on what the nested one paused.
    void nestedRunPausesNothingTwice()
    {
        addApp(QStringLiteral("gone"));
        table().removeAll(QStringLiteral("gone"));
        addApp(QStringLiteral("b"));
        // The name is listed twice; the expected signal list shows it is still stopped only once.
        w->CurrentAppList << QStringLiteral("b"); // listed twice
        const double old = control::SmartSleepNow() - 400;
        clocks().insert(QStringLiteral("gone"), old);
        clocks().insert(QStringLiteral("b"), old);

        QStringList texts;
        int nested = 0;
        bool walkSeen = true;
        // Each box records its text, checks that the walk flag is set while the box is open, and
        // calls the step again as the rebuild would.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &r) -> int {
            texts << r.text;
            walkSeen = walkSeen && MainWindow::IsPauseWalkRunning();
            // Reentry is capped at three nested runs, so a run that raised another box could not
            // recurse without end.
            if (nested++ < 3)
                w->UpdateSmartSleep(); // what the rebuild does
            return 0;
        });
        run();
        QCOMPARE(texts, QStringList{QStringLiteral("😌 “gone” is already closed. No need to pause it.")});
        // Exactly one SIGSTOP reaches b, whether from the outer run or a nested one.
        QCOMPARE(table().signalsSentTo(QStringLiteral("b")), QList<int>{SIGSTOP});
        QVERIFY(walkSeen);
        // After the outer run returns, the walk flag is clear again.
        QVERIFY(!MainWindow::IsPauseWalkRunning());
        QVERIFY(!clocks().contains(QStringLiteral("b")));
        QVERIFY(!clocks().contains(QStringLiteral("gone")));
    }
};

QUOLVEX_TEST_MAIN(TestSmartSleep)
#include "tst_smartsleep.moc"
