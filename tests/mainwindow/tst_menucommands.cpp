// The menu bar (items, shortcuts, routing to the front window then to the
// application), the main window's menu commands and its toolbar.

#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainmenubar.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <csignal>

using framework::ModalRecorder;
using framework::VirtualClock;
using namespace testsupport;

// Checks, with the real main window over fake platform services, that menu shortcuts written in
// the design's text form become the right key sequences and that the menu bar holds the expected
// menus and items. It also checks that a command goes to the front window first and reaches the
// application object only when that window declines, and that the main window's commands and
// toolbar behave. Most tests open the window through openWindow, which seeds the fakes and fixes
// the list's rows so nothing changes them during the test. init makes fresh fakes for each test,
// and cleanup closes the main and force-quit windows before deleting those fakes.
class MenuCommandsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Made by init and deleted by cleanup; tests read and seed the fake process table and desktop
    // through it.
    PlatformFakes *m_fakes = nullptr;

    // Gives each name a fake desktop entry and a process, takes the window once sixty virtual
    // seconds have passed, and disables the CPU analysis timer so no sampling pass rewrites the
    // list. It then replaces the rows with one Active, Idle row per name in the given order, so
    // row 0 is the first name, and marks each name Active in AppStateList.
    MainWindow *openWindow(const QStringList &names)
    {
        m_fakes->desktop.names = names;
        for (const QString &n : names)
            m_fakes->processTable.add(n);
        MainWindow *w = MainWindow::instance();
        VirtualClock::advance(60);
        w->cpuAnalysisTimer->setEnabled(false);
        w->AppListBox->RemoveAllRows();
        for (const QString &n : names) {
            w->AppListBox->AddRow({n, QStringLiteral("Active"), QStringLiteral("⚪ Idle")});
            w->AppStateList.insert(n, QStringLiteral("Active"));
        }
        return w;
    }
    // Key clicks reach menu shortcuts only through the active window, so tests that press keys
    // first wait here for the window to become active.
    static void activate(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Maps the window's toolbar handle to the Qt toolbar the toolbar runtime built for it.
    static QToolBar *qtToolbar(MainWindow *w)
    {
        return ZolToolbar::Runtime::qtToolbarOf(w->NSToolbar1->Handle());
    }
    // Finds the button the Qt toolbar shows for the action behind the application's info toolbar
    // item; the cast gives null if that widget is not a tool button.
    static QToolButton *infoButton(MainWindow *w)
    {
        return qobject_cast<QToolButton *>(
            qtToolbar(w)->widgetForAction(ZolToolbar::Runtime::qtActionOf(Quolvex::app()->InfoToolbarItem->Handle())));
    }
    // Item 1 is expected to be the search item; gives its line edit, or null when that item is not
    // a search item.
    static QLineEdit *searchField(MainWindow *w)
    {
        auto search = std::dynamic_pointer_cast<ZolToolbar::NSSearchToolbarItem>(w->NSToolbar1->ItemAt(1));
        return search ? qobject_cast<QLineEdit *>(ZolToolbar::Runtime::qtWidgetOf(search->SearchFieldHandle())) : nullptr;
    }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init() { m_fakes = beginMainWindowTest(); }
    void cleanup()
    {
        // The windows are closed before the fakes they were built over are deleted.
        endMainWindow();
        endSingleWindow<ForceQuitWindow>();
        delete m_fakes;
    }

    void shortcutTexts_data()
    {
        // Each row pairs a shortcut as the design writes it with the sequence keySequenceFor must
        // give: Cmd becomes Ctrl even when doubled, letter case never adds Shift, Option becomes
        // Alt, and an empty text gives an empty sequence.
        QTest::addColumn<QString>("design");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("doubled Cmd") << "Cmd+Cmd+Q" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("lower-case letter") << "Cmd+i" << QKeySequence(Qt::CTRL | Qt::Key_I);
        QTest::newRow("upper-case letter needs no Shift") << "Cmd+P" << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("Shift named") << "Cmd+Shift+k" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
        QTest::newRow("digit") << "Cmd+Shift+1" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1);
        QTest::newRow("punctuation") << "Cmd+?" << QKeySequence(Qt::CTRL | Qt::Key_Question);
        QTest::newRow("Option") << "Cmd+Option+?" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Question);
        QTest::newRow("none") << "" << QKeySequence();
    }
    void shortcutTexts()
    {
        QFETCH(QString, design);
        QFETCH(QKeySequence, keys);
        QCOMPARE(MainMenuBar::keySequenceFor(design), keys);
    }

    void barHoldsTheMenusAndItems()
    {
        MainWindow *w = openWindow({});
        auto *bar = qobject_cast<QMenuBar *>(w->menuWidget());
        QVERIFY(bar);
        QStringList titles;
        for (QAction *a : bar->actions())
            titles << a->text();
        // The top-level titles keep their mnemonic ampersands, so the comparison uses the raw
        // action text.
        QCOMPARE(titles, (QStringList{"Quolvex", "&File", "Tasks", "&Edit", "Window", "&Help"}));

        MainMenuBar &m = MainMenuBar::instance();
        QStringList tasks;
        for (QAction *a : m.item("TasksMenu")->menu()->actions())
            tasks << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(tasks, (QStringList{"Pause / Resume", "-", "Quit selected app", "Force quit selected...", "-",
                                     "Refresh app list", "-", "Smart Sleep Mode"}));
        // The item keeps its design text "Cmd+Cmd+Q" while its action carries plain Ctrl+Q, as in
        // the first shortcutTexts row.
        QCOMPARE(m.shortcutText("FileQuit"), QString("Cmd+Cmd+Q"));
        QCOMPARE(m.item("FileQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(m.item("mnuQuitSelectedApp")->shortcut() != m.item("mnuForceQuitSelectedApp")->shortcut());
        QVERIFY(m.item("EditClear")->shortcut().isEmpty());
        QVERIFY(m.item("UntitledSeparator")->isSeparator());
        // itemIndex is the value bindIndexed handlers receive, which is 1 for the force-quit item
        // in the routing test below.
        QCOMPARE(m.itemIndex("mnuForceQuitSelectedApp"), 1);
        QCOMPARE(m.itemIndex("WindowMenu"), 0);
        // The count pins the whole set of named items, so adding or removing one anywhere changes
        // it.
        QCOMPARE(m.itemNames().size(), 32);
        // The quit entry shows in the application's menu.
        const QList<QAction *> appMenu = m.item("QuolvexMenu")->menu()->actions();
        QCOMPARE(appMenu.first(), m.item("AboutWindow"));
        QCOMPARE(appMenu.last(), m.item("FileQuit"));

        // Another window gets its own bar over the same actions.
        QMainWindow other;
        QMenuBar *otherBar = m.installOn(&other);
        QCOMPARE(otherBar->actions(), bar->actions());
        // A second installOn on the same window hands back the bar it already made.
        QCOMPARE(m.installOn(&other), otherBar);

        // A window without a bar answers the shortcuts all the same.
        QWidget small;
        // Only items with a shortcut are added to the widget: FileQuit is added, and EditClear,
        // which has no shortcut, is left out.
        m.installShortcutsOn(&small);
        QVERIFY(small.actions().contains(m.item("FileQuit")));
        QVERIFY(!small.actions().contains(m.item("EditClear")));
    }

    void commandsGoToTheFrontWindowThenTheApplication()
    {
        MainMenuBar &m = MainMenuBar::instance();
        QStringList calls;
        QWidget front;
        QObject *app = QCoreApplication::instance();
        bool frontAnswer = false;
        // A handler's return value says whether it handled the command; false lets the command go
        // on to the application's handler.
        m.bind(&front, "closewindowmenuitem0", [&] { calls << "front"; return frontAnswer; });
        m.bind(app, "closewindowmenuitem0", [&] { calls << "app"; return true; });
        QVERIFY(m.dispatchTo(&front, "closewindowmenuitem0"));
        QCOMPARE(calls, (QStringList{"front", "app"}));
        calls.clear();
        frontAnswer = true;
        // Once the front window answers true, the application's handler is not called.
        QVERIFY(m.dispatchTo(&front, "closewindowmenuitem0"));
        QCOMPARE(calls, QStringList{"front"});
        calls.clear();
        // With no front window the application's handler alone runs.
        QVERIFY(m.dispatchTo(nullptr, "closewindowmenuitem0"));
        QCOMPARE(calls, QStringList{"app"});

        int index = -1;
        // The indexed handler receives the item's index, which must match the 1 that itemIndex
        // reported.
        m.bindIndexed(&front, "mnuForceQuitSelectedApp", [&](int i) { index = i; return true; });
        QVERIFY(m.dispatchTo(&front, "mnuForceQuitSelectedApp"));
        QCOMPARE(index, 1);
    }

    void shortcutsReachTheMainWindow()
    {
        ModalRecorder modal;
        MainWindow *w = openWindow({"Editor", "Mail"});
        const pid_t editor = m_fakes->processTable.pidsOf("Editor")->value(0);
        m_fakes->desktop.windows.insert(editor, 1);
        activate(w);
        // Row 0 is Editor, so every shortcut below acts on Editor until the selection moves.
        w->AppListBox->SetSelectedRowIndex(0);
        w->AppListBox->setFocus();

        // Ctrl+P pauses the selected application, which shows as a single SIGSTOP.
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_fakes->processTable.signalsSentTo("Editor"), QList<int>{SIGSTOP});

        // Quit: the paused application is continued, then asked to close.
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(m_fakes->processTable.signalsSentTo("Editor"), (QList<int>{SIGSTOP, SIGCONT}));
        QCOMPARE(m_fakes->desktop.closeCalls, (QList<QList<pid_t>>{{editor}}));
        // After the quit, the list's state for Editor is back to Active and no message box was
        // shown.
        QCOMPARE(w->AppStateList.value("Editor"), QString("Active"));
        QVERIFY(modal.boxes.isEmpty());

        // Force quit: the confirmation opens right after the command returns.
        w->AppListBox->SetSelectedRowIndex(1);
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        // No dialog exists yet when the key press returns; the handler set next reads the title
        // and rejects the dialog.
        QVERIFY(modal.dialogs.isEmpty());
        QString title;
        modal.onDialog = [&](QDialog *d) {
            title = qobject_cast<ForceQuitWindow *>(d)->TitleLabel->text();
            return int(QDialog::Rejected);
        };
        // Advancing the virtual clock by one lets the deferred open run, and the title names Mail,
        // the selected row.
        VirtualClock::advance(1);
        QCOMPARE(title, QString("Force quit “Mail”?"));

        framework::DebugLogCapture log;
        // Ctrl+R starts a manual refresh, seen through the log line and the manual flag.
        QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(log.contains("⏳ Rafraîchissement manuel lancé"));
        QVERIFY(w->IsProgressRefreshManual);

        // The preferences are emptied so the value checked below can only have been written by the
        // toggle.
        Quolvex::app()->AppPreferences = QVariantMap();
        const bool before = Quolvex::app()->SmartSleepEnabled;
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Quolvex::app()->SmartSleepEnabled, !before);
        QCOMPARE(Quolvex::app()->AppPreferences->value("SmartSleepEnabled").toBool(), !before);
        // The menu text carries a check mark prefix exactly while the mode is on.
        QCOMPARE(MainMenuBar::instance().item("TasksSmartSleepmode")->text(),
                 !before ? QString("✓ Smart Sleep Mode") : QString("Smart Sleep Mode"));
        // A second press restores the value the test started with, whatever it was.
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Quolvex::app()->SmartSleepEnabled, before);
        QVERIFY(modal.boxes.isEmpty());
    }

    void commandsWithoutASelection()
    {
        ModalRecorder modal;
        MainWindow *w = openWindow({"Editor"});
        w->AppListBox->clearSelection();
        // With nothing selected, pause and info return false and both quits return true. Three
        // boxes appear in all, and the last one, with the shorter wording, comes from the info
        // command, as when the toolbar button is clicked below.
        QVERIFY(!w->_pauseresumemenuitem_Action());
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(w->_mnuQuitSelectedApp_Action());
        QVERIFY(w->_mnuForceQuitSelectedApp_Action(1));
        QVERIFY(!w->_infosmenuitem_Action());
        const QString none = "No application is selected. Please select one before using this action.";
        QCOMPARE(modal.texts(), (QStringList{none, none, "Please select an application first."}));
        // No command sent any signal to a process.
        QVERIFY(m_fakes->processTable.signalLog.isEmpty());
    }

    // Zoom: as tall as the window's screen takes it, frame, menu bar and
    // toolbar included, and back to 600.
    void zoomSwitchesTheHeight()
    {
        MainWindow *w = openWindow({});
        w->show();
        const QRect available = w->screen()->availableGeometry();
        // Starting at 300 makes the first zoom a visible change up to the full available height.
        w->SetWindowHeight(300);
        QVERIFY(w->_ZoomMenuItem_Action());
        QCOMPARE(w->frameGeometry().height(), available.height());
        QVERIFY(available.contains(w->frameGeometry()));
        w->_ZoomMenuItem_Action();
        QCOMPARE(w->WindowHeight(), 600);
        // The third call fills the screen again, so zoom keeps switching between the two heights
        // instead of acting only once.
        w->_ZoomMenuItem_Action();
        QCOMPARE(w->frameGeometry().height(), available.height());
    }

    // The refresh runs on every press and selection change: it leaves no
    // run-time class and no object behind.
    void toolbarRefreshLeavesNothingBehind()
    {
        MainWindow *w = openWindow({"Editor"});
        // One refresh and a flush of pending deletes come before the baseline, so objects made on
        // the first refresh or waiting for deleteLater are not counted as left behind.
        w->ForceRefreshMenuItem();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int classes = ZolToolbar::Runtime::registeredClassCount();
        const int objects = ZolToolbar::Runtime::liveObjectCount();
        const int widgets = int(QApplication::allWidgets().size());
        for (int i = 0; i < 300; ++i)
            w->ForceRefreshMenuItem();
        // Pending deletes are flushed again so only objects the refreshes still hold are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ZolToolbar::Runtime::registeredClassCount(), classes);
        QCOMPARE(ZolToolbar::Runtime::liveObjectCount(), objects);
        QCOMPARE(int(QApplication::allWidgets().size()), widgets);
        // After 300 refreshes the toolbar still has its two items, the info item and the search
        // item.
        QCOMPARE(w->NSToolbar1->Count(), 2);
    }

    void toolbarKeepsItsItems()
    {
        MainWindow *w = openWindow({"Editor"});
        QCOMPARE(w->NSToolbar1->Count(), 2);
        // Operator_Compare returning 0 is taken here as the same item, so position 0 holds the
        // application's info item.
        QCOMPARE(w->NSToolbar1->ItemAt(0)->Operator_Compare(Quolvex::app()->InfoToolbarItem.get()), 0);
        const auto search = w->NSToolbar1->ItemAt(1);
        QVERIFY(std::dynamic_pointer_cast<ZolToolbar::NSSearchToolbarItem>(search));
        QLineEdit *field = searchField(w);
        QVERIFY(field);
        // Text typed before the refreshes must survive them, which shows the refresh keeps the
        // search item and its field.
        field->setText("kept");
        for (int i = 0; i < 3; ++i)
            w->ForceRefreshMenuItem();
        QCOMPARE(w->NSToolbar1->Count(), 2);
        QCOMPARE(w->NSToolbar1->ItemAt(1)->Operator_Compare(search.get()), 0);
        QCOMPARE(searchField(w)->text(), QString("kept"));
        QCOMPARE(qtToolbar(w)->actions().size(), 2);

        const QString oldId = Quolvex::app()->InfoToolbarItem->ItemIdentifier();
        w->RebuildToolbar();
        w->RebuildToolbar();
        QCOMPARE(w->NSToolbar1->Count(), 2);
        // Each rebuild gives the info item a new identifier, yet the item at position 0 still
        // compares equal to the application's current item.
        QVERIFY(Quolvex::app()->InfoToolbarItem->ItemIdentifier() != oldId);
        QCOMPARE(w->NSToolbar1->ItemAt(0)->Operator_Compare(Quolvex::app()->InfoToolbarItem.get()), 0);

        // The details item follows the selection.
        w->AppListBox->AddRow({"Mail", "Active", "x"});
        w->AppListBox->SetRowSelectedAt(0, true);
        w->AppListBox->SetRowSelectedAt(1, true);
        QVERIFY(!Quolvex::app()->InfoToolbarItem->Enabled());
        w->AppListBox->SetSelectedRowIndex(1);
        QVERIFY(Quolvex::app()->InfoToolbarItem->Enabled());
    }

    void footerGlyphStartsAThreadedRefresh()
    {
        MainWindow *w = openWindow({"Editor"});
        // The starting values are set against what the click should produce, so each change is
        // visible: progress 70 becomes 0, the manual flag goes from false to true, and the stopped
        // timer becomes active.
        w->ProgressValue = 70;
        w->IsProgressRefreshManual = false;
        w->ProgressBarAnimationTimer->setEnabled(false);
        framework::DebugLogCapture log;
        // The handler returns false and starts the refresh on the cooperative thread, with the
        // animation timer repeating every 10.
        QVERIFY(!w->ReloadAction_MouseDown(0, 0));
        QCOMPARE(w->ProgressValue, 0);
        QVERIFY(w->IsProgressRefreshManual);
        QVERIFY(w->ProgressBarAnimationTimer->isActive());
        QCOMPARE(w->ProgressBarAnimationTimer->period(), 10);
        QCOMPARE(w->ProgressBarAnimationTimer->runMode(), framework::Timer::RunMode::Multiple);
        QCOMPARE(w->RefreshThread->ThreadState(), framework::CoopThread::State::Running);
        QVERIFY(log.contains("⏳ Rafraîchissement manuel lancé"));
        QCOMPARE(w->NSToolbar1->Count(), 2);
    }

    void hiddenToolbarControls()
    {
        MainWindow *w = openWindow({});
        w->ToggleToolbar_Pressed();
        QCOMPARE(w->ToggleToolbar->text(), QString("Show"));
        w->ToggleToolbar_Pressed();
        QCOMPARE(w->ToggleToolbar->text(), QString("Hide"));
        // The container and enabled toggles run with nothing to act on; the test checks only that
        // they return.
        w->ToggleContainer_Pressed(); // no item: nothing happens
        w->ToggleEnabled_Pressed();
        // MakeMenu gives a menu with a live handle, labelled Save.
        const auto menu = w->MakeMenu();
        QVERIFY(menu->Handle());
        QCOMPARE(menu->Label(), QString("Save"));
        QCOMPARE(w->NSToolbar1->Count(), 2);
    }

    void onlyTheDetailsItemOpensDetails()
    {
        ModalRecorder modal;
        MainWindow *w = openWindow({"Editor", "Mail"});
        activate(w);
        w->AppListBox->clearSelection();
        // Clicking the info button with nothing selected shows exactly one box.
        infoButton(w)->click();
        QCOMPARE(modal.texts(), QStringList{"Please select an application first."});

        // Typing and Return in the search field filter; they open nothing and
        // pause nothing.
        modal.boxes.clear();
        QLineEdit *field = searchField(w);
        field->setFocus();
        QTest::keyClicks(field, "Mai");
        // Typed text reaches SearchText as it is typed.
        QCOMPARE(w->SearchText, QString("Mai"));
        w->AppListBox->clearSelection();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(m_fakes->processTable.signalLog.isEmpty());
    }
};

QUOLVEX_TEST_MAIN(MenuCommandsTest)
#include "tst_menucommands.moc"
