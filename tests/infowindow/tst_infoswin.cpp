// The details window as the program opens it: its frame and locks, its
// timers, the sampling tick, the fill and its refusals, the pause sync, the
// switcher, the actions menu, the pause control and the position memory, over
// fake platform services in virtual time.

#include "framework/modal.h"
#include "infowindow/infoswin.h"
#include "infowindow/logic/infotexts.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/windowentries.h"
#include "platform/processtable.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/platform_children.h"
#include "support/testmain.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <functional>

#include <csignal>

using framework::ModalRecorder;
using framework::Timer;
using framework::VirtualClock;
using namespace testsupport;

namespace {
// These are the state texts the main window's tables hold for a paused and a running application.
// setRows and the checks compare against them.
const QString kPaused = QStringLiteral("😴 Paused");
const QString kActive = QStringLiteral("Active");

// Deletes the details window if there is one; deleting null does nothing. Then it drains deferred
// deletions so nothing of the window reaches the next test.
void endDetailsWindow()
{
    delete InfosWin::existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// init gives each test fresh platform fakes, a ModalRecorder and a passing admin check. cleanup
// deletes the windows before the recorder and the fakes they were created over.
class InfosWinTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;
    ModalRecorder *m_modal = nullptr;

    MainWindow *openMain()
    {
        MainWindow *w = MainWindow::instance();
        // Lets the main window's first 60 virtual milliseconds run before its timers are switched
        // off.
        VirtualClock::advance(60);
        // No list rebuild or sampling from the main window's own timers.
        for (Timer *t : w->findChildren<Timer *>())
            t->setEnabled(false);
        return w;
    }
    // Rows with their states; every name also has a running fake process.
    void setRows(MainWindow *w, const QList<QPair<QString, QString>> &rows)
    {
        // Clears the rows and the state table together, so both describe the same applications.
        w->AppListBox->RemoveAllRows();
        w->AppStateList.clear();
        for (const auto &r : rows) {
            w->AppListBox->AddRow({r.first, r.second, QStringLiteral("x")});
            w->AppStateList.insert(r.first, r.second);
            // A '\0' state marks a name the fake table does not know, so each name gets one
            // process. It gets 'T' (stopped) for a paused row and 'S' otherwise.
            if (m_fakes->processTable.stateOfName(r.first) == '\0')
                m_fakes->processTable.add(r.first, r.second == kPaused ? 'T' : 'S');
        }
    }
    void closeAndForget(InfosWin *w)
    {
        // Sending the deferred deletions destroys the closed window now, so a later instance()
        // builds a new one.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init()
    {
        m_fakes = beginMainWindowTest();
        m_modal = new ModalRecorder;
        // Every test starts as an administrator. The refusal tests replace the check with one that
        // returns false.
        InfosWin::AdminCheck = [] { return true; };
        // -1 in both fields keeps a position remembered by an earlier test from carrying over.
        Quolvex::app()->InfosWinLastLeft = Quolvex::app()->InfosWinLastTop = -1;
    }
    void cleanup()
    {
        endDetailsWindow();
        delete ForceQuitWindow::existing();
        endMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Reset only after the windows that could call it are gone.
        InfosWin::AdminCheck = nullptr;
        delete m_modal;
        delete m_fakes;
    }

    void newWindowAndItsLocks()
    {
        QVERIFY(!InfosWin::existing());
        // existing() only returns a window already made, while instance() creates one, hidden.
        InfosWin *w = InfosWin::instance();
        QVERIFY(w->isHidden());
        // This is the title before any fill; a fill changes it to "Usage details".
        QCOMPARE(w->windowTitle(), QString("App name infos"));
        QCOMPARE(w->size(), QSize(286, 258));
        QCOMPARE(w->minimumSize(), QSize(268, 128));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(w->cpuValues.isEmpty() && w->SelectedAppName.isEmpty() && w->appIcon.isNull());
        QCOMPARE(w->AppNameLabel->text(), QString("Selected app"));
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));
        QCOMPARE(w->InfosTxt->text(), QString("PID"));
        QCOMPARE(w->PauseResumeButton->text(), QString("Pause this app"));
        QCOMPARE(w->CPUCanvas->geometry(), QRect(0, 50, 286, 114));
        QCOMPARE(w->AppIconCanvas->geometry(), QRect(13, 9, 32, 32));
        QCOMPARE(w->Canvas1->geometry(), QRect(49, 16, 10, 18));

        // At the minimum size the graph has no height (never a negative one).
        const QSize min(268, 128);
        // The graph takes the height the window gains or loses. The design height is 258, with the
        // graph at 50 and 114 high, leaving 94 below. At 500 this gives 500−50−94 = 356. At 128 it
        // would be −16, which is clamped to 0.
        QCOMPARE(w->DesignRectFor(w->CPUCanvas, min), QRect(0, 50, 268, 0));
        QCOMPARE(w->DesignRectFor(w->LastPeakLabel, min), QRect(13, 46, 121, 20));
        QCOMPARE(w->DesignRectFor(w->AverageCPULabel, min), QRect(132, 46, 127, 20));
        QCOMPARE(w->DesignRectFor(w->Separator1, min), QRect(13, 65, 246, 20));
        QCOMPARE(w->DesignRectFor(w->CPUSummaryLabel, min), QRect(13, 85, 244, 30));
        QCOMPARE(w->DesignRectFor(w->BtnControlPlayPause, min), QRect(230, 14, 29, 20));
        QCOMPARE(w->DesignRectFor(w->AppNameLabel, min), QRect(68, 13, 152, 23));
        QCOMPARE(w->DesignRectFor(w->PauseResumeButton, min), QRect(-14, 310, 246, 20));
        QCOMPARE(w->DesignRectFor(w->CPUCanvas, QSize(600, 500)), QRect(0, 50, 600, 356));
        w->show();
        w->resize(600, 500);
        // The summary keeps its distance to the bottom and both sides. At the design size it sits
        // at y 215, 43 above the bottom, so at 500 it sits at 457. Its width grows from 244 to
        // 576, by the 332 pixels the window gained over 268.
        QCOMPARE(w->CPUSummaryLabel->geometry(), QRect(13, 457, 576, 30));
        w->resize(286, 258);
        // Back at the design size the graph returns exactly to its design rectangle, so resizing
        // leaves no drift.
        QCOMPARE(w->CPUCanvas->geometry(), QRect(0, 50, 286, 114));
    }

    // The peak and the average keep their whole text, " %" included, up to
    // the widest figures, at the design size and a larger one.
    void figuresFitTheirLabels()
    {
        InfosWin *w = InfosWin::instance();
        // Two sizes and four values, 999.9 giving the widest figure text.
        for (const QSize size : {InfosWin::kDesignSize, QSize(500, 400)}) {
            w->resize(size);
            for (double v : {0.0, 34.4, 121.0, 999.9}) {
                w->LastPeakLabel->setText(infowindow::PeakText(v));
                w->AverageCPULabel->setText(infowindow::AverageText(v));
                for (QLabel *label : {w->LastPeakLabel, w->AverageCPULabel})
                    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                             qPrintable(label->text()));
            }
        }
        // The font may shrink to fit, but not below 9 pixels, and both labels share it.
        QVERIFY(w->LastPeakLabel->font().pixelSize() >= 9);
        QCOMPARE(w->AverageCPULabel->font(), w->LastPeakLabel->font());
    }

    void timersSlowDownOnce()
    {
        InfosWin *w = InfosWin::instance();
        // Both the sampling and the graph timer start at 100 ms. LowerCPURefresh is a single shot
        // armed when the window is made.
        QCOMPARE(w->CPUTimer->period(), 100);
        QCOMPARE(w->cpuGraphTimer->period(), 100);
        QCOMPARE(w->LowerCPURefresh->runMode(), Timer::RunMode::Single);
        // Just past 5 seconds the single shot fires once and doubles the sampling period to 200
        // ms; the graph keeps 100. The shot is then Off and disabled, so it cannot act again.
        VirtualClock::advance(5001);
        QCOMPARE(w->CPUTimer->period(), 200);
        QCOMPARE(w->cpuGraphTimer->period(), 100);
        QVERIFY(!w->LowerCPURefresh->enabled());
        QCOMPARE(w->LowerCPURefresh->runMode(), Timer::RunMode::Off);
        // A window opened anew samples fast again.
        closeAndForget(w);
        // The new window's period of 100 also shows that closeAndForget really destroyed the old
        // one.
        QCOMPARE(InfosWin::instance()->CPUTimer->period(), 100);
    }

    void samplingTick()
    {
        InfosWin *w = InfosWin::instance();
        // The name is set directly, bypassing a fill.
        w->SelectedAppName = "Editor";
        // No main window: the window measures the application itself and
        // creates none.
        m_fakes->processTable.add("Editor", 'S', 3);
        w->CPUTimer_Action();
        QCOMPARE(w->cpuValues, QList<double>({3}));
        QVERIFY(!MainWindow::existing());
        w->cpuValues.clear();

        MainWindow *main = openMain();
        // With a main window, the sample comes from its AppCPUList text, "12.5%" giving 12.5.
        main->AppCPUList.insert("Editor", "12.5%");
        w->CPUTimer_Action();
        QCOMPARE(w->cpuValues, QList<double>({12.5}));
        QCOMPARE(w->LastPeakLabel->text(), QString("📈 Last peak: 12.5 %"));
        QCOMPARE(w->AverageCPULabel->text(), QString("📊 Average: 12.5 %"));
        // 12.5 falls in the "fairly active" band of the verdict text.
        QCOMPARE(w->CPUSummaryLabel->text(),
                 QString("🟠 Editor is fairly active.\nA quick pause could boost your computer’s fluidity."));

        // Texts that are no finite number count as 0.
        main->AppCPUList.insert("Editor", "nan%");
        w->CPUTimer_Action();
        QCOMPARE(w->cpuValues.last(), 0.0);
        main->AppCPUList.insert("Editor", "N/A");
        w->CPUTimer_Action();
        QCOMPARE(w->cpuValues.last(), 0.0);
        // The average of 12.5, 0 and 0 is 4.1666…, shown with one decimal as 4.2.
        QCOMPARE(w->AverageCPULabel->text(), QString("📊 Average: 4.2 %"));

        // Paused, or no name: no sample.
        main->AppStateList.insert("Editor", kPaused);
        w->CPUTimer_Action();
        // A paused state in the main window's table stops sampling, so the count stays at 3.
        QCOMPARE(w->cpuValues.size(), 3);
        w->SelectedAppName.clear();
        w->CPUTimer_Action();
        QCOMPARE(w->cpuValues.size(), 3);

        // The history keeps 60.
        main->AppStateList.insert("Editor", kActive);
        w->SelectedAppName = "Editor";
        for (int i = 0; i < 70; ++i)
            w->CPUTimer_Action();
        // After 70 ticks against a cap of 60, the oldest samples have been dropped.
        QCOMPARE(w->cpuValues.size(), 60);
    }

    void fillRefusals()
    {
        MainWindow *main = openMain();
        // An empty name is refused with a message, and no details window is made.
        main->LoadAppInfo(QString());
        QCOMPARE(m_modal->texts(), QStringList({"Please select an application first."}));
        QVERIFY(!InfosWin::existing());

        InfosWin::AdminCheck = [] { return false; };
        main->LoadAppInfo("Editor");
        QCOMPARE(m_modal->texts().last(),
                 QString("🔒 Viewing detailed app information requires administrator access.\n"
                         "No worries — you can still use all other Quolvex features without any problem!"));
        // existing() still null shows that the admin check runs before the window is built.
        QVERIFY(!InfosWin::existing());
    }

    // A user outside the administrator groups: every road is refused before
    // any details window exists, so none is left on screen.
    void refusedBeforeAnyWindowShows()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}});
        main->AppListBox->SetSelectedRowIndex(0);
        InfosWin::AdminCheck = [] { return false; };
        // Five roads are tried: the menu item, the list's context item, the button, the delayed
        // show and the show by name.
        const QList<std::function<void()>> roads{
            [main] { main->_infosmenuitem_Action(); },
            [main] {
                QAction item("Show informations…");
                main->AppListBox_ContextualMenuItemSelected(&item);
            },
            [main] { main->InfosButton_MainW_Pressed(); },
            [main] { main->ShowInfosWindowDelayed(); },
            [main] { main->ShowAppInfoFor("Editor"); },
        };
        for (int i = 0; i < roads.size(); ++i) {
            roads.at(i)();
            // The message count grows by exactly one per road, so each road refuses once and opens
            // nothing.
            QCOMPARE(m_modal->texts().size(), i + 1);
            QVERIFY(m_modal->texts().last().startsWith("🔒 Viewing detailed app information"));
            QVERIFY2(!InfosWin::existing(), qPrintable(QString("road %1").arg(i)));
        }
    }

    // The user closes the main window: the details window goes on sampling its
    // application, and its pause button and switcher still act.
    void keepsWorkingAfterTheMainWindowCloses()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}});
        m_fakes->processTable.add("Mail", 'S');
        main->CurrentAppList = QStringList({"Editor", "Mail"});
        main->AppListBox->SetSelectedRowIndex(0);
        main->ShowInformationsForSelected();
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());
        // Closing the main window needs unlockClosing first. The progress bar is hidden so no
        // refresh counts as under way.
        unlockClosing();
        main->ProgressRefreshBar->hide(); // no refresh under way
        QVERIFY(main->close());
        // Drains the deferred deletions so the main window is really gone before the details
        // window is used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainWindow::existing());
        QVERIFY(w->isVisible());

        // Without a main window, the figure comes from the fake table's cpuTexts. 300 ms covers
        // several ticks.
        m_fakes->processTable.cpuTexts.insert("Editor", "42");
        VirtualClock::advance(300);
        QCOMPARE(w->cpuValues.last(), 42.0);
        QCOMPARE(w->CPUSummaryLabel->text(),
                 QString("🔴 Editor is using a significant amount of CPU.\nNow’s a good time to pause it."));
        m_fakes->processTable.cpuTexts.insert("Editor", "2");
        VirtualClock::advance(1100);
        QCOMPARE(w->cpuValues.last(), 2.0);
        // After a sample of 2, the peak still reads 42.0, the highest value in the history.
        QCOMPARE(w->LastPeakLabel->text(), QString("📈 Last peak: 42.0 %"));

        // The play/pause button stops and continues the process itself: state T, then S.
        QTest::mouseClick(w->BtnControlPlayPause, Qt::LeftButton);
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'T');
        QCOMPARE(w->BtnControlPlayPause->text(), QString("▶"));
        QTest::mouseClick(w->BtnControlPlayPause, Qt::LeftButton);
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'S');

        // A click on Canvas1 opens the switcher. Choosing Mail loads and samples it, and still no
        // main window is created.
        QTest::mouseClick(w->Canvas1, Qt::LeftButton);
        QMenu *menu = w->SwitchMenu();
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
        QCOMPARE(w->AppNameLabel->text(), QString("Mail"));
        m_fakes->processTable.cpuTexts.insert("Mail", "7");
        VirtualClock::advance(1100);
        QCOMPARE(w->cpuValues.last(), 7.0);
        QVERIFY(!MainWindow::existing());
    }

    void fillShowsTheApplication()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}, {"Mail", kPaused}});
        // The first fake process is the one setRows added for Editor.
        const pid_t editorPid = m_fakes->processTable.procs.first().pid;
        main->AppCPUList.insert("Editor", "12.5%");
        main->AppListBox->SetSelectedRowIndex(0);
        QPixmap icon(4, 4);
        icon.fill(Qt::red);
        // The icon the main window holds is copied into the details window by the fill.
        main->AppIcon = icon;

        main->LoadAppInfo("Editor");
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Usage details"));
        QCOMPARE(w->SelectedAppName, QString("Editor"));
        QCOMPARE(w->AppNameLabel->text(), QString("Editor"));
        // A fill takes one sample right away, from AppCPUList.
        QCOMPARE(w->cpuValues, QList<double>({12.5}));
        QCOMPARE(w->InfosTxt->text(), QString("PID: %1").arg(editorPid));
        // CurrentPID holds the id as a 64-bit value. The "Gone" case below shows 0 when no process
        // has the name.
        QCOMPARE(w->CurrentPID, qint64(editorPid));
        QCOMPARE(w->appIcon.toImage(), icon.toImage());
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));

        // No reset between two fills: the history grows.
        main->LoadAppInfo("Editor");
        // A second fill of the same name adds one sample to the history instead of clearing it.
        QCOMPARE(w->cpuValues.size(), 2);

        // A paused application opens with the resume glyph; no process: "Unknown".
        main->LoadAppInfo("Mail");
        QCOMPARE(w->BtnControlPlayPause->text(), QString("▶"));
        main->LoadAppInfo("Gone");
        QCOMPARE(w->InfosTxt->text(), QString("PID: Unknown"));
        QCOMPARE(w->CurrentPID, qint64(0));
    }

    void pauseSyncNeverCreates()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kPaused}});
        // A sync with no details window must not create one, and neither must the visibility query
        // on the next line.
        main->SyncInfosWinPauseButton("Editor");
        QVERIFY(!InfosWin::existing());
        QVERIFY(!windowentries::InfosWinIsVisible());
        QVERIFY(!InfosWin::existing());

        // Hidden: nothing changes.
        InfosWin *w = InfosWin::instance();
        w->SelectedAppName = "Editor";
        // The window is hidden, so the sync leaves the pause glyph as it was.
        main->SyncInfosWinPauseButton("Editor");
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));

        w->show();
        // A look-alike name is another application: nothing changes.
        main->SyncInfosWinPauseButton(" Editor ");
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));
        QCOMPARE(w->PauseResumeButton->text(), QString("Pause this app"));
        main->SyncInfosWinPauseButton("Editor");
        // The state table says Editor is paused, so both controls take their resume forms and the
        // summary says so.
        QCOMPARE(w->PauseResumeButton->text(), QString("▶ Resume this app"));
        QCOMPARE(w->BtnControlPlayPause->text(), QString("▶"));
        QCOMPARE(w->CPUSummaryLabel->text(), QString("💤 Editor is now paused.\nYour computer is already breathing easier."));
        // A state that is neither paused nor active gives the pause glyph and an empty summary.
        main->AppStateList.insert("Editor", "Busy");
        main->SyncInfosWinPauseButton("Editor");
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));
        QCOMPARE(w->CPUSummaryLabel->text(), QString());
        // A sync for a name other than the shown one leaves the worded caption at its pause
        // wording.
        main->SyncInfosWinPauseButton("Other");
        QCOMPARE(w->PauseResumeButton->text(), QString("Pause this app"));
    }

    // The switcher shows names as themselves ("&" is no mnemonic, a trailing
    // blank shows) and a click loads the exact name.
    void switcherShowsNamesAsTheyAre()
    {
        MainWindow *main = openMain();
        const QString spaced = QStringLiteral("v_clock ");
        // The rows hold an ampersand, a trailing blank, and the same name without the blank.
        setRows(main, {{"R&D", kActive}, {spaced, kActive}, {"v_clock", kActive}});
        main->CurrentAppList = QStringList({"R&D", spaced, "v_clock"});
        main->AppListBox->SetSelectedRowIndex(0);
        main->LoadAppInfo("R&D");
        InfosWin *w = InfosWin::existing();
        QCOMPARE(w->AppNameLabel->text(), QString("R&D"));

        w->ShowAppSwitchMenu();
        QMenu *menu = w->SwitchMenu();
        QVERIFY(menu);
        // Waits until the menu is really shown, so texts and check marks are read from the live
        // menu.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList shown;
        for (QAction *a : menu->actions())
            shown << a->iconText() + (a->isChecked() ? "*" : "");
        QCOMPARE(shown, QStringList({"R&D*", "v_clock\\x20", "v_clock"}));
        // The action's text doubles the ampersand so the menu takes no mnemonic from it.
        QCOMPARE(menu->actions().at(0)->text(), QString("R&&D"));

        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
        // Loading after the click may happen later, so the test waits up to 10 seconds for the
        // exact name with its blank.
        QTRY_COMPARE_WITH_TIMEOUT(w->SelectedAppName, spaced, 10000);
        // The selection goes to row 1, which holds "v_clock ", not "v_clock".
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 1);
        QCOMPARE(w->AppNameLabel->text(), QString("v_clock\\x20"));
        // The details label and the main window's label both show the escaped form.
        QCOMPARE(main->AppVersionLabel->text(), QString("v_clock\\x20"));

        // Opened again, the switcher ticks the name shown, not its look-alike.
        w->ShowAppSwitchMenu();
        menu = w->SwitchMenu();
        QVERIFY(menu);
        shown.clear();
        for (QAction *a : menu->actions())
            shown << a->iconText() + (a->isChecked() ? "*" : "");
        // The check mark follows the exact selected name, not its look-alike.
        QCOMPARE(shown, QStringList({"R&D", "v_clock\\x20*", "v_clock"}));
    }

    void switcherLoadsTheChosenApplication()
    {
        MainWindow *main = openMain();
        // With two "Mail" rows, the selection goes to the first match, index 1.
        setRows(main, {{"Editor", kActive}, {"Mail", kActive}, {"Mail", kActive}});
        // "Quolvex" is left out of the switcher. "Hidden" has no row but is still offered.
        main->CurrentAppList = QStringList({"Editor", "Quolvex", "Mail", "Hidden"});
        main->AppCPUList.insert("Mail", "3%");
        main->AppListBox->SetSelectedRowIndex(0);
        main->LoadAppInfo("Editor");
        InfosWin *w = InfosWin::existing();
        w->cpuValues << 1 << 2;

        w->ShowAppSwitchMenu();
        QMenu *menu = w->SwitchMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text() + (a->isChecked() ? "*" : "");
        QCOMPARE(texts, QStringList({"Editor*", "Mail", "Hidden"}));
        // The icon sits at (13, 9) and is 32 high, so the menu opens just under it, at offset (13,
        // 41).
        QCOMPARE(menu->pos(), w->geometry().topLeft() + QPoint(13, 41));

        // Switching to another name replaces the history with one fresh sample of 3, unlike a
        // refill of the same name.
        menu->actions().at(1)->trigger();
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 1);
        QCOMPARE(main->AppVersionLabel->text(), QString("Mail"));
        QCOMPARE(w->SelectedAppName, QString("Mail"));
        QCOMPARE(w->cpuValues, QList<double>({3}));

        // A name on no row (hidden by a search) is loaded as chosen.
        main->ShowAppInfoFor("Hidden");
        // "Hidden" has no row, so the selection stays at 1 while the window still loads the name
        // with a one-sample history.
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 1);
        QCOMPARE(w->SelectedAppName, QString("Hidden"));
        QCOMPARE(w->AppNameLabel->text(), QString("Hidden"));
        QCOMPARE(w->cpuValues.size(), 1);
        // A row that differs by a blank does not match.
        main->ShowAppInfoFor(" Editor");
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 1);
        QCOMPARE(w->SelectedAppName, QString(" Editor"));
    }

    void actionsMenu()
    {
        MainWindow *main = openMain();
        InfosWin *w = InfosWin::instance();
        // A window that shows no application has no menu.
        QMenu none;
        // With no application shown, the builder returns false and adds nothing, and any pick is
        // refused.
        QVERIFY(!w->AppIconCanvas_ConstructContextualMenu(&none, 0, 0));
        QVERIFY(none.isEmpty());
        QAction pause("Pause / Resume");
        QVERIFY(!w->AppIconCanvas_ContextualMenuItemSelected(&pause));

        setRows(main, {{"Editor", kActive}, {"Mail", kActive}});
        main->AppListBox->SetSelectedRowIndex(1);
        main->LoadAppInfo("Mail");
        QMenu menu;
        QVERIFY(w->AppIconCanvas_ConstructContextualMenu(&menu, 0, 0));
        QStringList texts;
        for (QAction *a : menu.actions())
            texts << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(texts, QStringList({"Pause / Resume", "-", "Show in File Manager", "-", "Quit", "Force quit..."}));

        // Force quit opens the confirmation for the shown name.
        m_modal->onDialog = [](QDialog *d) {
            auto *f = qobject_cast<ForceQuitWindow *>(d);
            return f && f->SelectedAppName == "Mail" && f->TitleLabel->text() == "Force quit “Mail”?"
                       ? int(QDialog::Rejected)
                       : 99;
        };
        QAction force("Force quit...");
        QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&force));
        QCOMPARE(m_modal->dialogs.size(), 1);

        // Pause acts on Mail, the shown application, in both the state table and the process
        // table.
        QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&pause));
        QCOMPARE(main->AppStateList.value("Mail"), kPaused);
        QCOMPARE(m_fakes->processTable.stateOfName("Mail"), 'T');

        // Show in File Manager reveals the executable through the file manager.
        m_fakes->locator.executables.insert("Mail", "/usr/bin/mail-app");
        QAction reveal("Show in File Manager");
        QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&reveal));
        QCOMPARE(m_fakes->fileManager.revealed, QStringList({"/usr/bin/mail-app"}));

        // Quit continues the paused application, then closes its windows.
        const pid_t mailPid = m_fakes->processTable.pidsOf("Mail")->first();
        m_fakes->desktop.windows.insert(mailPid, 1);
        QAction quit("Quit");
        QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&quit));
        // The only close request is for Mail's process.
        QCOMPARE(m_fakes->desktop.closeCalls, QList<QList<pid_t>>({{mailPid}}));
        // Editor, which is not shown, stays running.
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'S');
    }

    // What a user does: a search leaves A alone in the list, the details
    // window opens on A, B is chosen with a click in the switcher. The pause
    // button and the actions menu then act on B, the application shown.
    void controlsActOnTheApplicationShown()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}});
        m_fakes->processTable.add("Mail", 'S');
        main->CurrentAppList = QStringList({"Editor", "Mail"});
        main->AppCPUList.insert("Mail", "4%");
        main->AppListBox->SetSelectedRowIndex(0);
        main->ShowInformationsForSelected();
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());

        // A click on the icon opens the switcher.
        QTest::mouseClick(w->AppIconCanvas, Qt::LeftButton);
        QMenu *menu = w->SwitchMenu();
        QVERIFY(menu && menu->isVisible());
        QAction *mail = menu->actions().at(1);
        QCOMPARE(mail->text(), QString("Mail"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(mail).center());
        QCOMPARE(w->AppNameLabel->text(), QString("Mail"));
        // Choosing Mail, which has no row, changes the shown application but leaves the list on
        // Editor's row 0.
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 0);

        QTest::mouseClick(w->BtnControlPlayPause, Qt::LeftButton);
        QCOMPARE(m_fakes->processTable.stateOfName("Mail"), 'T');
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'S');
        QCOMPARE(w->AppNameLabel->text(), QString("Mail"));
        QCOMPARE(w->SelectedAppName, QString("Mail"));
        // Pausing neither clears nor adds samples: the history is still the single 4 taken when
        // Mail was loaded.
        QCOMPARE(w->cpuValues, QList<double>({4}));
        QCOMPARE(w->BtnControlPlayPause->text(), QString("▶"));
        QCOMPARE(w->CPUSummaryLabel->text(), QString("💤 Mail is now paused.\nYour computer is already breathing easier."));
        QTest::mouseClick(w->BtnControlPlayPause, Qt::LeftButton);
        QCOMPARE(m_fakes->processTable.stateOfName("Mail"), 'S');
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));

        // The actions menu's Quit closes the windows of B, not of A.
        const pid_t editorPid = m_fakes->processTable.pidsOf("Editor")->first();
        const pid_t mailPid = m_fakes->processTable.pidsOf("Mail")->first();
        m_fakes->desktop.windows.insert(editorPid, 1);
        m_fakes->desktop.windows.insert(mailPid, 1);
        QAction quit("Quit");
        QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&quit));
        // Editor also has a window, yet the only close request is for Mail's process.
        QCOMPARE(m_fakes->desktop.closeCalls, QList<QList<pid_t>>({{mailPid}}));
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'S');
    }

    void pauseControlFollowsTheApplicationItActsOn()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}, {"Mail", kActive}});
        main->AppListBox->SetSelectedRowIndex(0);
        main->LoadAppInfo("Editor");
        InfosWin *w = InfosWin::existing();
        w->cpuValues << 7 << 8;

        // The shown application, whatever the list selects: paused, glyph
        // and captions follow, the history goes on.
        main->AppListBox->clearSelection();
        // With no row selected, the button still acts on Editor, the shown application.
        w->BtnControlPlayPause_Pressed();
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'T');
        QCOMPARE(main->AppStateList.value("Editor"), kPaused);
        QCOMPARE(w->BtnControlPlayPause->text(), QString("▶"));
        QCOMPARE(w->PauseResumeButton->text(), QString("▶ Resume this app"));
        // Three values: the fill's sample plus the 7 and 8. The press neither clears nor adds.
        QCOMPARE(w->cpuValues.size(), 3);
        main->AppListBox->SetSelectedRowIndex(1);
        // Mail's row is selected, yet the press continues Editor and leaves Mail alone.
        w->BtnControlPlayPause_Pressed();
        QCOMPARE(m_fakes->processTable.stateOfName("Editor"), 'S');
        QCOMPARE(m_fakes->processTable.stateOfName("Mail"), 'S');
        QCOMPARE(w->BtnControlPlayPause->text(), QString("⏸"));
        QCOMPARE(w->AppNameLabel->text(), QString("Editor"));
        // Hidden button: the worded caption.
        w->PauseResumeButton1_Pressed();
        QCOMPARE(w->PauseResumeButton->text(), QString("▶ Resume this app"));
        QCOMPARE(w->PauseResumeButton1->text(), QString("Close"));

        // An application that has gone: the user is told, nothing else moves.
        m_fakes->processTable.removeAll("Editor");
        w->PauseResumeButton_Pressed();
        // The message is the only effect; no process state changes.
        QCOMPARE(m_modal->texts().last(), QString("ℹ️ “Editor” is already closed. No need to resume it, it’s gone for now."));
        QCOMPARE(m_fakes->processTable.stateOfName("Mail"), 'S');
    }

    // With the main window open to sample the tables, the once-a-second check
    // of a running application asks the table about the processes it knows
    // under the name and walks nothing; only a miss makes the walk that
    // confirms it.
    void checkOfARunningApplicationWalksNothing()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}});
        main->LoadAppInfo("Editor");
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());
        // The fake table records each call it gets, by name.
        QStringList &calls = m_fakes->processTable.calls;
        calls.clear();
        // 3100 ms covers three once-a-second checks, each asking knownStillRuns only.
        VirtualClock::advance(3100);
        QVERIFY2(!calls.contains("beginSamplingPass") && calls.filter("pidsOf:").isEmpty(), qPrintable(calls.join(' ')));
        QVERIFY(calls.count("knownStillRuns:Editor") >= 3);

        m_fakes->processTable.removeAll("Editor");
        calls.clear();
        VirtualClock::advance(1100);
        QCOMPARE(w->CPUSummaryLabel->text(), QString("Editor is no longer running."));
        // Once the known processes are gone, one check misses, then one sampling pass and pidsOf
        // confirm the miss, and the summary reports the end.
        QCOMPARE(calls, QStringList({"knownStillRuns:Editor", "beginSamplingPass", "pidsOf:Editor"}));
    }

    // The shown application ends (the test's own child): the window says so,
    // measures it no more and leaves its graph and per-application controls
    // alone until another application is chosen, which is measured again.
    void endedApplication_data()
    {
        // The rows vary how the process ends and whether a main window is open.
        QTest::addColumn<bool>("withMainWindow");
        QTest::addColumn<bool>("forceQuit");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("no main window, killed") << false << false << false;
        QTest::newRow("main window, force quit from the actions menu") << true << true << false;
        QTest::newRow("main window, killed after a restart") << true << false << true;
    }
    void endedApplication()
    {
        QFETCH(bool, withMainWindow);
        QFETCH(bool, forceQuit);
        QFETCH(bool, restarted);
        // A null instance switches to the real process table, so real child processes can be
        // sampled and ended.
        platform::ProcessTable::setInstance(nullptr); // the real processes
        ChildProcesses children;
        // The unique suffix keeps the names apart from other processes and from earlier runs.
        const QString u = ChildProcesses::unique();
        const QString ending = "qie" + u, other = "qio" + u;
        pid_t endingPid = children.startSleeper(ending);
        QVERIFY(endingPid && children.startSleeper(other));

        MainWindow *main = withMainWindow ? openMain() : nullptr;
        if (main)
            main->LoadAppInfo(ending);
        else
            InfosWin::instance()->LoadFor(ending, QPixmap(), 0);
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());
        // 1100 ms gives more than one sample of the real process.
        VirtualClock::advance(1100);
        QVERIFY(w->cpuValues.size() > 1);
        QCOMPARE(w->CPUSummaryLabel->text(), infowindow::LoadVerdict(w->cpuValues.last(), ending));

        if (restarted) {
            // The process the table knows ends after another of the name
            // started: the walk that confirms the miss finds the new one.
            const pid_t next = children.startSleeper(ending);
            QVERIFY(next);
            children.kill(endingPid);
            VirtualClock::advance(2200);
            QCOMPARE(w->CPUSummaryLabel->text(), infowindow::LoadVerdict(w->cpuValues.last(), ending));
            QVERIFY(w->BtnControlPlayPause->isEnabled());
            endingPid = next;
        }
        if (forceQuit) {
            // Clicks Confirm and returns the dialog's own result, so the force quit really ends
            // the process. Any other dialog is rejected.
            m_modal->onDialog = [](QDialog *d) {
                auto *f = qobject_cast<ForceQuitWindow *>(d);
                if (!f)
                    return int(QDialog::Rejected);
                f->ConfirmButton->click();
                return f->result();
            };
            QAction force("Force quit...");
            QVERIFY(w->AppIconCanvas_ContextualMenuItemSelected(&force));
        } else {
            children.kill(endingPid);
        }
        const QString endedText = ending + QStringLiteral(" is no longer running.");
        // Each poll advances the clock 200 ms so the checks run while real time lets the process
        // end. The wait is bounded at 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                VirtualClock::advance(200);
                return w->CPUSummaryLabel->text() == endedText;
            }(),
            20000);
        QVERIFY(ChildProcesses::ended(endingPid));
        // Ending the application shows no message box.
        QCOMPARE(m_modal->texts(), QStringList());

        // The history is replaced and the state entry removed. Three seconds later neither has
        // changed, so the ended application is neither sampled nor tracked again.
        w->cpuValues = {7, 8};
        tables::Tables().AppStateList.remove(ending);
        VirtualClock::advance(3000);
        QCOMPARE(w->cpuValues, QList<double>({7, 8}));
        QCOMPARE(w->CPUSummaryLabel->text(), endedText);
        QVERIFY(!tables::Tables().AppStateList.contains(ending));
        QVERIFY(!w->BtnControlPlayPause->isEnabled());
        QMenu actions;
        // The actions menu is still built, but every entry in it is disabled.
        QVERIFY(w->AppIconCanvas_ConstructContextualMenu(&actions, 0, 0));
        for (QAction *a : actions.actions())
            QVERIFY2(a->isSeparator() || !a->isEnabled(), qPrintable(a->text()));

        // The switcher still works: the other application is measured.
        tables::Tables().CurrentAppList = QStringList({ending, other});
        w->ShowAppSwitchMenu();
        QMenu *menu = w->SwitchMenu();
        QVERIFY(menu);
        // Both names are offered, the ended one included.
        QCOMPARE(menu->actions().size(), 2);
        menu->actions().at(1)->trigger();
        QCOMPARE(w->SelectedAppName, other);
        VirtualClock::advance(1100);
        QVERIFY(w->cpuValues.size() > 1);
        QCOMPARE(w->CPUSummaryLabel->text(), infowindow::LoadVerdict(w->cpuValues.last(), other));
        // After switching to a running application, the pause control is enabled again.
        QVERIFY(w->BtnControlPlayPause->isEnabled());
    }

    void positionMemoryAndClose()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}});
        main->AppListBox->SetSelectedRowIndex(0);
        main->ShowInformationsForSelected();
        InfosWin *w = InfosWin::existing();
        QVERIFY(w && w->isVisible());
        w->PlaceAt(300, 200);

        // Ctrl+W's command closes it and is not marked handled.
        QVERIFY(!w->_closewindowmenuitem0_Action());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!InfosWin::existing());
        // The place is saved both on the application object and on the main window.
        QCOMPARE(Quolvex::app()->InfosWinLastLeft, qint64(300));
        QCOMPARE(Quolvex::app()->InfosWinLastTop, qint64(200));
        QCOMPARE(main->InfosWinLastLeft, qint64(300));

        // Closed with the main window gone: no main window is created, the
        // application object keeps the place, the next window opens there.
        endMainWindow();
        InfosWin *again = InfosWin::instance();
        // The reopened window takes the place saved on the application object.
        QCOMPARE(again->Left(), 300);
        QCOMPARE(again->Top(), 200);
        again->PlaceAt(10, 20);
        closeAndForget(again);
        QVERIFY(!MainWindow::existing());
        QCOMPARE(Quolvex::app()->InfosWinLastLeft, qint64(10));

        // A double click on the graph does not create a main window either.
        InfosWin::instance()->CPUCanvas_DoublePressed(0, 0);
        QVERIFY(!MainWindow::existing());
    }

    void everyRoadOpensIt()
    {
        MainWindow *main = openMain();
        setRows(main, {{"Editor", kActive}, {"Mail", kActive}});
        main->AppListBox->SetSelectedRowIndex(0);
        // True when a visible details window shows exactly this name.
        auto shows = [](const QString &name) {
            InfosWin *w = InfosWin::existing();
            return w && w->isVisible() && w->SelectedAppName == name;
        };

        QAction list("Show informations…");
        main->AppListBox_ContextualMenuItemSelected(&list);
        QVERIFY(shows("Editor"));
        main->AppListBox->SetSelectedRowIndex(1);
        QAction icon("Show informations…");
        main->AppIconCanvas_ContextualMenuItemSelected(&icon);
        // Drains pending deferred deletions before the check, so only a window still alive is
        // seen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shows("Mail"));
        closeAndForget(InfosWin::existing());
        // The remaining roads each start from a closed window and open one on Mail, the selected
        // row.
        main->AppIconCanvas_DoublePressed(0, 0);
        QVERIFY(shows("Mail"));
        closeAndForget(InfosWin::existing());
        main->_infosmenuitem_Action();
        QVERIFY(shows("Mail"));
        closeAndForget(InfosWin::existing());
        main->InfosButton_MainW_Pressed();
        QVERIFY(shows("Mail"));
    }

    void closeWindowCommandReachesTheDetailsWindow()
    {
        InfosWin *w = InfosWin::instance();
        // The close-window command is bound for this window, and dispatching it leaves the window
        // deleted once deferred deletions are sent.
        QVERIFY(MainMenuBar::instance().isBound(w, "closewindowmenuitem0"));
        QPointer<InfosWin> alive(w);
        MainMenuBar::instance().dispatchTo(w, "closewindowmenuitem0");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }
};

QUOLVEX_TEST_MAIN(InfosWinTest)
#include "tst_infoswin.moc"
