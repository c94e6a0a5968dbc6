// Pause and resume of the selected rows, the pause command and its caption,
// resume and quit by process id: over the fake process table.
#include "app/quolvex.h"
#include "control/pauseresume.h"
#include "framework/modal.h"
#include "support/control_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTest>
#include <csignal>
#include <memory>

using namespace testsupport;

namespace {
// Exact text that a paused row carries in both its state and impact cells and that AppStateList
// holds for it; the tests compare against it character for character.
const QString P = QStringLiteral("😴 Paused");
const QString A = QStringLiteral("Active");
} // namespace

// Each test gets a fresh fake platform, a box recorder and a control window in init; cleanup takes
// them down in the reverse order, so no table, row or recorded box carries from one test into the
// next.
class TestPauseResume : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformFakes> fakes;
    // Records each message box instead of showing it; texts() gives their texts in the order they
    // were raised, and tests clear boxes to count only the later ones.
    std::unique_ptr<framework::ModalRecorder> boxes;
    MainWindow *w = nullptr;

    // Shortcut to the fake process table held by fakes; it is only valid between init and cleanup.
    FakeProcessTable &table() { return fakes->processTable; }
    // Rows are laid out by setRows as {name, state, impact}, so column 1 is the state text and
    // column 2 the impact text.
    QString cell(int row, int col) { return w->AppListBox->CellTextAt(row, col); }

private slots:
    void init()
    {
        fakes = std::make_unique<PlatformFakes>();
        boxes = std::make_unique<framework::ModalRecorder>();
        w = makeControlWindow();
        // With the first display marked done, a resumed row gets its impact text rather than the
        // loading text that resumeWithoutKeptText checks for.
        Quolvex::app()->IsFirstDisplayDone = true;
    }
    void cleanup()
    {
        // The answerers set by some tests capture their locals by reference, so the answerer is
        // cleared before those locals are gone.
        framework::Modal::setBoxAnswerer(nullptr);
        endControlWindow(w);
        w = nullptr;
        boxes.reset();
        fakes.reset();
    }

    // PauseApp toggles by the row's state: the first call pauses, the second resumes. Two "editor"
    // processes mean each signal goes out twice.
    void pauseKeepsCpuTextAndResumeRestoresIt()
    {
        table().add(QStringLiteral("editor"));
        table().add(QStringLiteral("editor"));
        // Shares the prefix with "editor"; the checks on it show that processes are matched by the
        // whole name.
        table().add(QStringLiteral("editor-helper")); // a longer name is another application
        setRows(w, {{QStringLiteral("editor"), A, QStringLiteral("🟠 Noticeable (12.5%)")}});
        w->AppStateList.insert(QStringLiteral("editor"), A);
        w->AppCPUList.insert(QStringLiteral("editor"), QStringLiteral("12.5%"));
        selectRows(w, {0});

        w->PauseApp(QStringLiteral("editor"));
        QVERIFY(boxes->boxes.isEmpty());
        QVERIFY(table().allInState(QStringLiteral("editor"), 'T'));
        QCOMPARE(table().stateOfName(QStringLiteral("editor-helper")), 'S');
        QCOMPARE(w->AppStateList.value(QStringLiteral("editor")), P);
        QCOMPARE(cell(0, 1), P);
        QCOMPARE(cell(0, 2), P);
        QCOMPARE(w->AppCPUList.value(QStringLiteral("editor_LastUsage")), QStringLiteral("12.5%"));
        // The CPU text itself stays at 12.5% while paused; only the copy under "editor_LastUsage"
        // is what the resume brings back.
        QCOMPARE(w->AppCPUList.value(QStringLiteral("editor")), QStringLiteral("12.5%"));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("▶ Resume"));

        // A later sampler value of 0% must be overwritten by the kept 12.5% on resume, not left in
        // place.
        w->AppCPUList.insert(QStringLiteral("editor"), QStringLiteral("0%")); // the sampler, meanwhile
        w->PauseApp(QStringLiteral("editor"));
        QVERIFY(table().allInState(QStringLiteral("editor"), 'S'));
        QCOMPARE(w->AppStateList.value(QStringLiteral("editor")), A);
        QCOMPARE(w->AppCPUList.value(QStringLiteral("editor")), QStringLiteral("12.5%"));
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("editor_LastUsage")));
        QCOMPARE(cell(0, 1), A);
        QCOMPARE(cell(0, 2), QStringLiteral("🟠 Noticeable (12.5%)"));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));
        QCOMPARE(table().signalsSentTo(QStringLiteral("editor")), (QList<int>{SIGSTOP, SIGSTOP, SIGCONT, SIGCONT}));
        QVERIFY(table().signalsSentTo(QStringLiteral("editor-helper")).isEmpty());
    }

    // No "_LastUsage" text is kept here, so the resume measures the CPU from the fake. For
    // example, "3.4" becomes "3.4%" with a Moderate impact, an empty reading becomes "0%" and
    // Idle, and before the first display the CPU is still stored while the impact cell shows the
    // loading text.
    void resumeWithoutKeptText_data()
    {
        QTest::addColumn<QString>("measured");
        QTest::addColumn<bool>("firstDisplayDone");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("impact");
        QTest::newRow("measured") << "3.4" << true << "3.4%" << "🟡 Moderate (3.4%)";
        QTest::newRow("nothing measured") << "" << true << "0%" << "⚪ Idle";
        QTest::newRow("before first display") << "3.4" << false << "3.4%" << "⌛ Loading…";
    }
    void resumeWithoutKeptText()
    {
        QFETCH(QString, measured);
        QFETCH(bool, firstDisplayDone);
        QFETCH(QString, cpu);
        QFETCH(QString, impact);
        Quolvex::app()->IsFirstDisplayDone = firstDisplayDone;
        table().add(QStringLiteral("viewer"), 'T');
        // The text the fake returns when this application's CPU is measured.
        table().cpuTexts.insert(QStringLiteral("viewer"), measured);
        setRows(w, {{QStringLiteral("viewer"), P, P}});
        w->AppStateList.insert(QStringLiteral("viewer"), P);
        selectRows(w, {0});

        w->TogglePause();
        QCOMPARE(w->AppCPUList.value(QStringLiteral("viewer")), cpu);
        QCOMPARE(cell(0, 1), A);
        QCOMPARE(cell(0, 2), impact);
    }

    // Selected rows, one active, one paused and one no pass has measured yet
    // (paused like an active one); a row not selected is left alone.
    void mixedSelection()
    {
        table().add(QStringLiteral("a"));
        table().add(QStringLiteral("b"), 'T');
        table().add(QStringLiteral("c"));
        table().add(QStringLiteral("d"));
        setRows(w, {{QStringLiteral("a"), A, QStringLiteral("⚪ Idle")},
                    {QStringLiteral("b"), P, P},
                    {QStringLiteral("c"), A, QStringLiteral("⚪ Idle")},
                    {QStringLiteral("d"), A, QStringLiteral("⚪ Idle")}});
        w->AppStateList.insert(QStringLiteral("a"), A);
        w->AppStateList.insert(QStringLiteral("b"), P);
        w->AppStateList.insert(QStringLiteral("c"), A);
        // Row 2 ("c") is left out of the selection, so it must get no signal.
        selectRows(w, {0, 1, 3});

        w->TogglePause();
        QVERIFY(boxes->boxes.isEmpty());
        QCOMPARE(table().stateOfName(QStringLiteral("a")), 'T');
        QCOMPARE(table().stateOfName(QStringLiteral("b")), 'S');
        QVERIFY(table().signalsSentTo(QStringLiteral("c")).isEmpty());
        // "d" had no state entry at all and now has a paused one.
        QCOMPARE(table().signalsSentTo(QStringLiteral("d")), QList<int>{SIGSTOP});
        QCOMPARE(w->AppStateList.value(QStringLiteral("d")), P);
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("▶ Resume")); // follows the first selected row
    }

    // The same application on two selected rows is toggled once, not paused
    // and then resumed again.
    void duplicateRowsToggledOnce()
    {
        table().add(QStringLiteral("dup"));
        setRows(w, {{QStringLiteral("dup"), A, QString()}, {QStringLiteral("dup"), A, QString()}});
        w->AppStateList.insert(QStringLiteral("dup"), A);
        selectRows(w, {0, 1});
        w->TogglePause();
        // One SIGSTOP although two rows are selected.
        QCOMPARE(table().signalsSentTo(QStringLiteral("dup")), (QList<int>{SIGSTOP}));
        // The second row shows the paused text in both cells even though the application was
        // signalled only once.
        QCOMPARE(cell(1, 1), P);
        QCOMPARE(cell(1, 2), P);
    }

    void noSelection()
    {
        table().add(QStringLiteral("a"));
        setRows(w, {{QStringLiteral("a"), A, QString()}});
        w->AppStateList.insert(QStringLiteral("a"), A);
        // A marker caption: if it survives, neither call rewrote the button.
        w->PauseButton_MainW->setText(QStringLiteral("keep"));

        // PauseApp needs a selected row: without one it neither signals nor raises a box, whereas
        // TogglePause asks for a selection.
        w->PauseApp(QStringLiteral("a")); // the command does nothing without a selection
        QVERIFY(boxes->boxes.isEmpty());
        w->TogglePause();
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("Please select one or more applications.")});
        QVERIFY(table().signalLog.isEmpty());
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("keep"));
    }

    void failuresChangeNothing_data()
    {
        QTest::addColumn<QString>("state");
        // A refused signal and an unreadable table both end in the same message and leave every
        // table and cell as it was.
        QTest::addColumn<QString>("how"); // "refuse": signal refused; "lookup": the table cannot be read
        QTest::addColumn<QString>("message");
        QTest::newRow("stop refused") << A << "refuse" << "❌ Failed to pause the application: app";
        QTest::newRow("continue refused") << P << "refuse" << "❌ Failed to resume the application: app";
        QTest::newRow("pause, lookup failed") << A << "lookup" << "❌ Failed to pause the application: app";
        QTest::newRow("resume, lookup failed") << P << "lookup" << "❌ Failed to resume the application: app";
    }
    void failuresChangeNothing()
    {
        QFETCH(QString, state);
        QFETCH(QString, how);
        QFETCH(QString, message);
        // The process state matches the row's state, so a stop or continue that went through would
        // show in the table.
        table().add(QStringLiteral("app"), state == P ? 'T' : 'S');
        if (how == QLatin1String("refuse"))
            table().failSignalsFor << QStringLiteral("app");
        else
            table().failLookups = true;
        // Kept before the toggle so the check at the end proves the impact cell was not rewritten.
        const QString impact = state == P ? P : QStringLiteral("🟠 Noticeable (12.5%)");
        setRows(w, {{QStringLiteral("app"), state, impact}});
        w->AppStateList.insert(QStringLiteral("app"), state);
        w->AppCPUList.insert(QStringLiteral("app"), QStringLiteral("12.5%"));
        selectRows(w, {0});

        w->TogglePause();
        QCOMPARE(boxes->texts(), QStringList{message});
        QCOMPARE(w->AppStateList.value(QStringLiteral("app")), state);
        QCOMPARE(cell(0, 1), state);
        QCOMPARE(cell(0, 2), impact);
        // The CPU text is not copied to "_LastUsage" when the signal fails.
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("app_LastUsage")));
        QCOMPARE(w->AppCPUList.value(QStringLiteral("app")), QStringLiteral("12.5%"));
    }

    // An application that quit: its message, a rebuild (here the box's answer
    // removes its row, as a rebuild would, moving the rows below up), and the
    // other selected applications are each handled once.
    void closedApplicationAndRowsMoving()
    {
        // "gone" is never added to the fake table, so its lookup finds no process and the
        // closed-application message is raised.
        table().add(QStringLiteral("b"));
        table().add(QStringLiteral("c"), 'T');
        setRows(w, {{QStringLiteral("gone"), A, QString()},
                    {QStringLiteral("b"), A, QString()},
                    {QStringLiteral("c"), P, P}});
        for (const QString &n : {QStringLiteral("gone"), QStringLiteral("b")})
            w->AppStateList.insert(n, A);
        w->AppStateList.insert(QStringLiteral("c"), P);
        selectRows(w, {0, 1, 2});

        QStringList texts;
        bool walkSeen = false;
        // The answer stands in for a rebuild: it removes row 0, moving "b" and "c" up to rows 0
        // and 1, and selects them again. walkSeen shows that the box is raised while the walk is
        // running; the walk must still handle "b" and "c" exactly once each.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &r) {
            texts << r.text;
            walkSeen = MainWindow::IsPauseWalkRunning();
            w->AppListBox->RemoveRowAt(0);
            w->AppListBox->SetRowSelectedAt(0, true);
            w->AppListBox->SetRowSelectedAt(1, true);
            return 0;
        });
        w->TogglePause();
        QCOMPARE(texts, QStringList{QStringLiteral("😌 “gone” is already closed. No need to pause it.")});
        QVERIFY(walkSeen);
        QVERIFY(!MainWindow::IsPauseWalkRunning());
        // A closed application keeps its Active state instead of being marked paused.
        QCOMPARE(w->AppStateList.value(QStringLiteral("gone")), A);
        QCOMPARE(table().signalsSentTo(QStringLiteral("b")), (QList<int>{SIGSTOP}));
        QCOMPARE(table().signalsSentTo(QStringLiteral("c")), (QList<int>{SIGCONT}));
        // After the removal, row 0 is "b" (now paused) and row 1 is "c" (now resumed).
        QCOMPARE(cell(0, 1), P);
        QCOMPARE(cell(1, 1), A);
    }

    // A quit (a signal, here) that runs the whole quit sequence inside the
    // walk's box: the walk goes on, but stops nothing after the resume.
    void quitInsideTheWalkStopsNothing()
    {
        Quolvex *app = Quolvex::app();
        // Called both before and after the test, so the quit requested inside the box does not
        // carry into other tests.
        app->ResetQuitStateForTests();
        const auto keptExit = app->ExitProcess;
        const auto keptResume = app->ResumeStoppedProcesses;
        int resumed = 0;
        // A no-op exit keeps the test process alive through ResumeAppsAndQuit; the counting resume
        // continues the fake's stopped processes instead.
        app->ExitProcess = [](int) {};
        app->ResumeStoppedProcesses = [&] {
            ++resumed;
            return table().continueAllStopped();
        };
        table().add(QStringLiteral("b"));
        setRows(w, {{QStringLiteral("gone"), A, QString()}, {QStringLiteral("b"), A, QString()}});
        w->AppStateList.insert(QStringLiteral("gone"), A);
        w->AppStateList.insert(QStringLiteral("b"), A);
        selectRows(w, {0, 1});
        // The answer runs the quit sequence in order: RequestQuit first, then ResumeAppsAndQuit,
        // which calls the replaced resume once.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &) {
            app->RequestQuit(0);
            app->ResumeAppsAndQuit();
            return 0;
        });
        w->TogglePause();
        // The count is copied and the originals are put back before any QCOMPARE. A failing
        // compare returns from the test, and restoring first keeps a failure from leaving the
        // replacements in place.
        const int resumedInWalk = resumed;
        app->ExitProcess = keptExit;
        app->ResumeStoppedProcesses = keptResume;
        app->ResetQuitStateForTests();
        QCOMPARE(resumedInWalk, 1);
        // "b" comes after "gone" in the walk, so once the quit has begun it gets no SIGSTOP and
        // stays running and Active.
        QVERIFY(table().signalsSentTo(QStringLiteral("b")).isEmpty());
        QCOMPARE(table().stateOfName(QStringLiteral("b")), 'S');
        QCOMPARE(w->AppStateList.value(QStringLiteral("b")), A);
    }

    void closedOnResume()
    {
        // "gone" has no process in the table; the resume attempt shows its message and the state
        // stays paused.
        setRows(w, {{QStringLiteral("gone"), P, P}});
        w->AppStateList.insert(QStringLiteral("gone"), P);
        selectRows(w, {0});
        w->TogglePause();
        QCOMPARE(boxes->texts(),
                 QStringList{QStringLiteral("ℹ️ “gone” is already closed. No need to resume it, it’s gone for now.")});
        QCOMPARE(w->AppStateList.value(QStringLiteral("gone")), P);
    }

    // Shell syntax in a name is only ever part of the name.
    void literalName()
    {
        // Quotes, $() and backticks stay part of one name. The extra process "a" would be hit if
        // the name were split at the quote; one signal and a pidsOf call with the whole name show
        // it is passed intact.
        const QString odd = QStringLiteral("a\"b'$(touch x);c`d`");
        table().add(odd);
        table().add(QStringLiteral("a"));
        setRows(w, {{odd, A, QString()}});
        w->AppStateList.insert(odd, A);
        selectRows(w, {0});
        w->TogglePause();
        QCOMPARE(table().signalsSentTo(odd), (QList<int>{SIGSTOP}));
        QCOMPARE(table().signalLog.size(), 1);
        QVERIFY(table().calls.contains(QStringLiteral("pidsOf:") + odd));
    }

    void pauseButtonCaption_data()
    {
        // The state cell is trimmed before it is compared. Only the paused and active texts set a
        // caption; empty or other text leaves the button as it was.
        QTest::addColumn<QString>("stateCell");
        QTest::addColumn<QString>("caption");
        QTest::newRow("paused, blanks around") << " 😴 Paused " << "▶ Resume";
        QTest::newRow("active") << "Active" << "⏸ Pause";
        QTest::newRow("empty") << "" << "unchanged";
        QTest::newRow("other") << "Busy" << "unchanged";
    }
    void pauseButtonCaption()
    {
        QFETCH(QString, stateCell);
        QFETCH(QString, caption);
        setRows(w, {{QStringLiteral("x"), stateCell, QString()}});
        w->PauseButton_MainW->setText(QStringLiteral("unchanged"));
        // With no row selected, the caption is not touched.
        w->UpdatePauseButtonState(); // nothing selected
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("unchanged"));
        selectRows(w, {0});
        w->PauseButton_MainW->setText(QStringLiteral("unchanged")); // the selection set it too
        w->UpdatePauseButtonState();
        QCOMPARE(w->PauseButton_MainW->text(), caption);
        // UpdatePauseButtonText arrives at the same caption as UpdatePauseButtonState.
        w->UpdatePauseButtonText();
        QCOMPARE(w->PauseButton_MainW->text(), caption);
    }

    void resumeByProcessId()
    {
        Quolvex *app = Quolvex::app();
        // No id kept: only the message.
        w->ResumeApp(QStringLiteral("viewer"));
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("⚠️ Could not find PID for “viewer”.")});
        // Without a kept id, not even a process lookup is made.
        QVERIFY(table().calls.isEmpty());

        // Ids that are no plain decimal number > 0 never reach kill.
        for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("12;rm"),
                                   QStringLiteral("$(id)"), QStringLiteral(" 12")}) {
            boxes->boxes.clear();
            w->AppPIDList.insert(QStringLiteral("viewer"), bad);
            w->ResumeApp(QStringLiteral("viewer"));
            QCOMPARE(boxes->texts(), QStringList{QStringLiteral("❌ Failed to resume the application.")});
        }
        QVERIFY(table().signalLog.isEmpty());

        // The fake hands out the pid, which is stored as decimal text the way ResumeApp expects.
        const pid_t pid = table().add(QStringLiteral("viewer"), 'T');
        w->AppPIDList.insert(QStringLiteral("viewer"), QString::number(pid));
        w->AppCPUList.insert(QStringLiteral("viewer"), QStringLiteral("4%"));
        w->AppCPUList.insert(QStringLiteral("viewer_LastUsage"), QStringLiteral("9%"));
        // Sampling state is set to other values so that each reset by the resume can be seen: the
        // check list becomes only "viewer", the index goes to 0, the timer starts and IsAnalyzing
        // is cleared.
        app->appsToCheck = {QStringLiteral("x"), QStringLiteral("y")};
        app->currentAppIndexWin = 1;
        app->IsAnalyzing = true;
        w->cpuAnalysisTimer->setEnabled(false);
        boxes->boxes.clear();
        w->ResumeApp(QStringLiteral("viewer"));
        QVERIFY(boxes->boxes.isEmpty());
        QCOMPARE(table().stateOfName(QStringLiteral("viewer")), 'S');
        QCOMPARE(w->AppStateList.value(QStringLiteral("viewer")), A);
        // Unlike a row resume, this path drops both CPU entries instead of bringing back the kept
        // text.
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("viewer")));
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("viewer_LastUsage")));
        QCOMPARE(app->appsToCheck, QStringList{QStringLiteral("viewer")});
        QCOMPARE(app->currentAppIndexWin, 0);
        QVERIFY(w->cpuAnalysisTimer->isActive());
        QVERIFY(!app->IsAnalyzing);

        // A process that no longer exists: the message, no table changes.
        boxes->boxes.clear();
        table().removeAll(QStringLiteral("viewer"));
        // The state is set back to paused so the failed resume can be shown to leave it unchanged.
        w->AppStateList.insert(QStringLiteral("viewer"), P);
        w->ResumeApp(QStringLiteral("viewer"));
        QCOMPARE(boxes->texts(), QStringList{QStringLiteral("❌ Failed to resume the application.")});
        QCOMPARE(w->AppStateList.value(QStringLiteral("viewer")), P);
    }

    // Only the processes of exactly that name are terminated, stopped ones too.
    void quitByName()
    {
        table().add(QStringLiteral("foo"));
        table().add(QStringLiteral("foo"), 'T');
        table().add(QStringLiteral("foobar"));
        table().add(QStringLiteral("xfoo"));
        setRows(w, {{QStringLiteral("foobar"), A, QString()}, {QStringLiteral("xfoo"), A, QString()}});
        // "foo" has one running and one stopped process; both end. '\0' is what the fake reports
        // once no process of that name is left, while "foobar" and "xfoo" keep running.
        w->QuitApp(QStringLiteral("foo"));
        QCOMPARE(table().stateOfName(QStringLiteral("foo")), '\0');
        QCOMPARE(table().stateOfName(QStringLiteral("foobar")), 'S');
        QCOMPARE(table().stateOfName(QStringLiteral("xfoo")), 'S');
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
    }
};

QUOLVEX_TEST_MAIN(TestPauseResume)
#include "tst_pauseresume.moc"
