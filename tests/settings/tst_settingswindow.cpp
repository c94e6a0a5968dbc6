// The settings window over a private home and fake platform services, in
// virtual time: its controls, the opening that only shows, each handler that
// applies and saves, the exclusions editor against the main list, the login
// item, the page animation, the closing and the ways to open and close it.

#include "framework/debuglog.h"
#include "framework/modal.h"
#include "infowindow/infoswin.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/windowentries.h"
#include "platform/processtable.h"
#include "settings/logic/settingslogic.h"
#include "settings/settingswindow.h"
#include "support/file_size_limit.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/platform_children.h"
#include "support/testmain.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

using framework::ModalRecorder;
using framework::VirtualClock;
using namespace testsupport;

// init and cleanup give each slot new fakes, cleared app preferences and neither a preferences
// file nor a login entry, so no slot depends on another. Only the temporary directory is shared.
class SettingsWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created by beginMainWindowTest in each init and deleted at the end of cleanup.
    // openMainWindow feeds the fake desktop and process table through it.
    PlatformFakes *m_fakes = nullptr;

    // Tests read this file back to prove that a change reached the disk, not only memory.
    QString prefsPath() const { return m_dir.filePath(QStringLiteral("data/Quolvex/QuolvexPreferences.json")); }
    QString loginItemPath() const { return m_dir.filePath(QStringLiteral("config/autostart/Quolvex.desktop")); }
    // Writes the values as one JSON object, creating the folders first, so the start-up read sees
    // them as a stored profile.
    void writePrefsFile(const QVariantMap &values) const
    {
        QDir().mkpath(QFileInfo(prefsPath()).path());
        QFile f(prefsPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson());
    }
    // A missing or unreadable file gives an empty object. Any value() on it is then undefined,
    // which no expected number or boolean matches.
    QJsonObject prefsFile() const
    {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    static Quolvex *app() { return Quolvex::app(); }

    // A shown main window listing the names, ready to rebuild its list.
    MainWindow *openMainWindow(const QStringList &names)
    {
        // Each name goes to both the fake desktop and the fake process table, so the rebuilt main
        // list can find every row it lists.
        m_fakes->desktop.names = names;
        for (const QString &n : names)
            m_fakes->processTable.add(n);
        MainWindow *w = MainWindow::instance();
        w->show();
        VirtualClock::advance(60);
        idle(w);
        // The current application list is set directly, then the list is rebuilt with no sampling
        // pass under way, so the rows are exactly these names.
        tables::Tables().CurrentAppList = names;
        w->RefreshAppList();
        idle(w);
        return w;
    }
    // No sampling pass under way: the next rebuild of the main list runs.
    static void idle(MainWindow *w)
    {
        // Turning the timer off keeps a new pass from starting, and clearing the flag ends the
        // pass under way. Both are needed before a rebuild.
        w->cpuAnalysisTimer->setEnabled(false);
        app()->IsAnalyzing = false;
    }
    // Column 0 of each row, from top to bottom.
    static QStringList mainRows(MainWindow *w)
    {
        QStringList rows;
        for (int r = 0; r < w->AppListBox->RowCount(); ++r)
            rows << w->AppListBox->CellTextAt(r, 0);
        return rows;
    }
    // Opens the window through the same entry point the application uses, then returns the single
    // existing window.
    static SettingsWindow *openSettings()
    {
        windowentries::ShowSettingsWindow();
        return SettingsWindow::existing();
    }
    // A choice of the user in a pop-up.
    static void choose(QComboBox *popup, int row)
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices.
        // Emitting it by hand runs the handlers exactly as a user choice would.
        popup->setCurrentIndex(row);
        emit popup->activated(row);
    }
    // Steps the virtual clock by the timer's 10 ms period while the resize timer runs and records
    // the height after each tick. The 40-tick cap keeps a timer that never stops from hanging the
    // test.
    static QList<int> animate(SettingsWindow *w)
    {
        QList<int> heights;
        for (int i = 0; i < 40 && w->ResizeTimer->isActive(); ++i) {
            VirtualClock::advance(10);
            heights << w->Height();
        }
        return heights;
    }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init()
    {
        // Each slot starts from empty preferences, no exclusions and both switches off. The files
        // are removed so the "no file yet" checks start true.
        m_fakes = beginMainWindowTest();
        app()->AppPreferences = QVariantMap();
        app()->PrefsBaseline.clear();
        app()->ExcludedApps.clear();
        app()->SmartSleepEnabled = false;
        app()->UseColoredIcons = false;
        QFile::remove(prefsPath());
        QFile::remove(loginItemPath());
    }
    void cleanup()
    {
        // Deletes windows left open and ends the main window. Deferred deletions are flushed
        // before the fakes they may still reach are freed.
        delete SettingsWindow::existing();
        delete InfosWin::existing();
        endMainWindow();
        tables::Tables().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_fakes;
    }

    // The window is only constructed, so these are the built defaults before any preference is
    // loaded. For example, "10 s" and "Instant" are preselected, and the running-applications
    // chooser is still empty.
    void controlsAsBuilt()
    {
        SettingsWindow w; // built, not opened
        QCOMPARE(w.windowTitle(), QStringLiteral("Settings"));
        // 430 is the General page's height; the animation test uses 298 for the exclusion page.
        QCOMPARE(w.Height(), 430);
        QCOMPARE(w.ResizeTimer->runMode(), framework::Timer::RunMode::Multiple);
        QCOMPARE(w.ResizeTimer->period(), 10);
        QVERIFY(w.ResizeTimer->enabled());
        QCOMPARE(w.StateTab->text(), QStringLiteral("Untitled"));
        QCOMPARE(w.PopupMenuSeconds->currentText(), QStringLiteral("10 s"));
        QCOMPARE(w.PopupMenuBackgroundSeconds->currentText(), QStringLiteral("Instant"));
        QCOMPARE(w.PopupMenuRunningApps->count(), 0);
        QVERIFY(w.AddAppButton->isEnabled());
        QVERIFY(!w.RemoveAppButton->isEnabled());
        QCOMPARE(w.ToolbarTypePopup->count(), 5);
        QCOMPARE(w.ToolbarTypePopup->itemText(4), QStringLiteral("Unified Compact"));
        QCOMPARE(w.ExcludedAppSubtitle1->text(), QStringLiteral("Excluded apps won’t appear in the main list."));
        QCOMPARE(w.CheckOpenAtLogin->text(), QStringLiteral(" Start Quolvex automatically when you log in"));
        QCOMPARE(w.UpdateIntervalTitle5->text(), QStringLiteral("Smartly pause unused background apps after 5 minutes."));
        QCOMPARE(w.UpdateIntervalTitle5->palette().color(QPalette::WindowText), QColor(0x76, 0x76, 0x75));
        QCOMPARE(w.GroupBox2->title(), QStringLiteral("🔄 Refresh frequency"));
        QCOMPARE(w.NSToolbar1->Count(), 0);
        QVERIFY(!w.mFolderToolbarItem);
        // Each page holds its own controls.
        QVERIFY(w.PagePanel1->widget(0)->isAncestorOf(w.SmartSleepCheckbox));
        QVERIFY(w.PagePanel1->widget(0)->isAncestorOf(w.PopupMenuSeconds));
        QVERIFY(w.PagePanel1->widget(1)->isAncestorOf(w.ExcludedApplist));
        QVERIFY(w.PagePanel1->widget(1)->isAncestorOf(w.TitleGeneral1));
        // Window coordinates hold inside the group boxes too.
        QCOMPARE(w.CheckOpenAtLogin->mapTo(w.PagePanel1->widget(0), QPoint(0, 0)) + QPoint(12, 11), QPoint(25, 382));
        // The hidden and off-screen controls stay out of the user's reach.
        for (QWidget *c : std::initializer_list<QWidget *>{w.ResetButton, w.Button1, w.StateTab, w.ToggleToolbar,
                                                           w.ToggleEnabled, w.ToggleContainer, w.ToolbarTypePopup,
                                                           w.Label20, w.Label21, w.Label22, w.ShowCustomize})
            QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
        // Each of these lies wholly outside the 412 × 430 window area, so it cannot be clicked
        // even if it were shown.
        for (QWidget *c : std::initializer_list<QWidget *>{w.ColoredIconsCheckbox, w.UpdateIntervalTitle2, w.SaveBtn,
                                                           w.TabPanel1, w.ResetButton})
            QVERIFY2(!QRect(0, 0, 412, 430).intersects(c->geometry()), qPrintable(c->objectName()));
        // Ten actions are on the toolbar, and the move item starts disabled.
        QCOMPARE(w.Toolbar11->actions().size(), 10);
        QVERIFY(!w.Toolbar11->MoveItem->isEnabled());
    }

    // A fresh profile through the real start-up: each control shows the value
    // the program then goes by.
    void freshProfileShowsWhatIsInForce()
    {
        app()->PauseInBackgroundDelayMS = 60000; // the value before start-up reads the store
        // The start-up read of a fresh profile stores no background key. The check below then
        // shows that "Instant", row 0 and delay 0, replaced the 60000 set beforehand.
        app()->ReadStartupPreferences();
        QVERIFY(!app()->AppPreferences->contains(QStringLiteral("pause_background_delay_ms")));
        MainWindow *main = openMainWindow({});
        // The period is read before the window opens, so the checks after opening show that
        // opening kept it.
        const int periodInForce = main->AutoRefreshTimer->period();
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuBackgroundSeconds->currentText(), QStringLiteral("Instant"));
        QCOMPARE(settingslogic::backgroundDelayForRow(w->PopupMenuBackgroundSeconds->currentIndex()),
                 app()->PauseInBackgroundDelayMS);
        QCOMPARE(w->PopupMenuSeconds->currentText(), QStringLiteral("10 s"));
        QCOMPARE(settingslogic::refreshPeriodForRow(w->PopupMenuSeconds->currentIndex()), periodInForce);
        QCOMPARE(main->AutoRefreshTimer->period(), periodInForce);
        QCOMPARE(w->SmartSleepCheckbox->isChecked(), app()->SmartSleepEnabled);
        QVERIFY(!w->CheckOpenAtLogin->isChecked());
    }

    void openingShowsAndChangesNothing()
    {
        // The login box shows the autostart entry, which the preference can
        // contradict after the entry was removed by hand.
        app()->AppPreferences = QVariantMap{{QStringLiteral("open_at_login"), true},
                                            {QStringLiteral("color_usage_icons"), true}};
        // The preferences say to open at login, but no entry exists, so the box stays unticked.
        // color_usage_icons true shows as the coloured icons box ticked.
        app()->SmartSleepEnabled = true;
        MainWindow *main = openMainWindow({});
        // A period set by hand that no preference holds. After opening, the pop-up shows "10 s"
        // and the timer runs at 10000, so the two agree.
        main->AutoRefreshTimer->setPeriod(5000);
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuSeconds->currentText(), QStringLiteral("10 s"));
        QCOMPARE(w->PopupMenuSeconds->count(), 5);
        QCOMPARE(w->PopupMenuBackgroundSeconds->count(), 9);
        QVERIFY(!w->CheckOpenAtLogin->isChecked());
        QVERIFY(w->ColoredIconsCheckbox->isChecked());
        QVERIFY(w->SmartSleepCheckbox->isChecked());
        QCOMPARE(main->AutoRefreshTimer->period(), 10000);
        QCOMPARE(w->ToolbarTypePopup->currentIndex(), 2);
        // On the General page, 430 high, the animation stopping at its first tick.
        QCOMPARE(w->PagePanel1->currentIndex(), 0);
        QCOMPARE(w->StateTab->text(), QStringLiteral("General"));
        QCOMPARE(w->targetHeight, 430);
        QCOMPARE(w->Height(), 430);
        // The window already stands at its target, so one tick records 430 and switches the timer
        // off.
        QCOMPARE(animate(w), QList<int>{430});
        QVERIFY(!w->ResizeTimer->enabled());
        // Showing is not changing: no file, no login entry.
        QVERIFY(!QFile::exists(prefsPath()));
        QVERIFY(!QFile::exists(loginItemPath()));
        // The toolbar: the two page items and a space.
        QCOMPARE(w->NSToolbar1->ItemIdentifiers(),
                 QStringList({QStringLiteral("general"), QStringLiteral("apps exclusion"), QStringLiteral("NSToolbarSpaceItem")}));
        QCOMPARE(w->NSToolbar1->SelectedItemIdentifier(), QStringLiteral("general"));
        // No item is selectable, so none shows as selected.
        const auto general = w->NSToolbar1->ItemWithIdentifier(QStringLiteral("general"));
        // The toolbar items are not checkable, so even the selected item reports unchecked.
        QVERIFY(!ZolToolbar::Runtime::qtActionOf(general->Handle())->isChecked());
    }

    void openingRows_data()
    {
        QTest::addColumn<QVariant>("refresh");
        QTest::addColumn<QVariant>("background");
        QTest::addColumn<QString>("refreshRow");
        QTest::addColumn<QString>("backgroundRow");
        QTest::addColumn<int>("period");
        // A value no row lists shows in a row of its own; an unusable one
        // shows the key's fallback, which is what the program uses.
        QTest::newRow("listed") << QVariant(qint64(20000)) << QVariant(qint64(60000)) << "20 s" << "1 min" << 20000;
        // Unlisted values get an added row with their own text: 7000 shows as "7 s" and the timer
        // really runs at 7000.
        QTest::newRow("unlisted") << QVariant(qint64(7000)) << QVariant(qint64(15000)) << "7 s" << "15 s" << 7000;
        // -1 as the background delay is the listed "Never" row, not a failure.
        QTest::newRow("never") << QVariant(qint64(25000)) << QVariant(qint64(-1)) << "25 s" << "Never" << 25000;
        QTest::newRow("zero") << QVariant(qint64(0)) << QVariant(qint64(0)) << "10 s" << "Instant" << 10000;
        // Only -1 means Never. -5, like 0, shows "Instant", and -300 ms falls back to the refresh
        // default of 10000.
        QTest::newRow("negative") << QVariant(qint64(-300)) << QVariant(qint64(-5)) << "10 s" << "Instant" << 10000;
        // 20 ms is raised to 1000. The pop-up shows "1 s" and the timer runs at that same value.
        QTest::newRow("tiny") << QVariant(qint64(20)) << QVariant(qint64(10000)) << "1 s" << "10 s" << 1000;
        // Strings are not read as numbers, even "15000", so both keys fall back to their defaults.
        QTest::newRow("text") << QVariant(QStringLiteral("15000")) << QVariant(QStringLiteral("x")) << "10 s" << "Instant" << 10000;
    }
    void openingRows()
    {
        QFETCH(QVariant, refresh);
        QFETCH(QVariant, background);
        QFETCH(QString, refreshRow);
        QFETCH(QString, backgroundRow);
        QFETCH(int, period);
        // The values go through the file and the real start-up read, the same way a stored profile
        // would.
        writePrefsFile({{QStringLiteral("refresh_interval_ms"), refresh},
                        {QStringLiteral("pause_background_delay_ms"), background}});
        app()->ReadStartupPreferences();
        MainWindow *main = openMainWindow({});
        QCOMPARE(main->AutoRefreshTimer->period(), period);
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuSeconds->currentText(), refreshRow);
        QCOMPARE(w->PopupMenuBackgroundSeconds->currentText(), backgroundRow);
        QCOMPARE(main->AutoRefreshTimer->period(), period);
        // Choosing a value's own row again changes nothing.
        choose(w->PopupMenuSeconds, w->PopupMenuSeconds->currentIndex());
        QCOMPARE(main->AutoRefreshTimer->period(), period);
    }

    void refreshChoiceAppliesAndSaves()
    {
        MainWindow *main = openMainWindow({});
        SettingsWindow *w = openSettings();
        const QList<int> periods{5000, 10000, 15000, 20000, 30000};
        for (int row = 0; row < 5; ++row) {
            choose(w->PopupMenuSeconds, row);
            QCOMPARE(main->AutoRefreshTimer->period(), periods[row]);
            // Each choice both retimes the timer and rewrites the file before the next one.
            QCOMPARE(prefsFile().value(QStringLiteral("refresh_interval_ms")).toInteger(), periods[row]);
        }
        // No row: nothing stored, the period stays.
        choose(w->PopupMenuSeconds, -1);
        QCOMPARE(main->AutoRefreshTimer->period(), 30000);
        // The stored preference also keeps the last row's value, 30000.
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("refresh_interval_ms")).toLongLong(), 30000);
    }

    void backgroundChoiceAppliesAndSaves()
    {
        SettingsWindow *w = openSettings();
        // The capture collects the debug log while the rows are chosen; each save writes a line
        // with the delay it stored.
        framework::DebugLogCapture log;
        const QList<qint64> delays{0, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, -1};
        for (int row = 0; row < delays.size(); ++row) {
            choose(w->PopupMenuBackgroundSeconds, row);
            QCOMPARE(app()->PauseInBackgroundDelayMS, delays[row]);
            QCOMPARE(prefsFile().value(QStringLiteral("pause_background_delay_ms")).toInteger(), delays[row]);
        }
        // Both the -1 and the longest delay are logged as saved, so the end rows are not dropped.
        QVERIFY(log.contains(QStringLiteral("💾 Nouveau délai sauvegardé : -1")));
        QVERIFY(log.contains(QStringLiteral("💾 Nouveau délai sauvegardé : 1800000")));
    }

    void switchesApplyAtOnce()
    {
        SettingsWindow *w = openSettings();
        // Clicks go through the handlers, so each one flips the application's flag and rewrites
        // the file at once.
        w->SmartSleepCheckbox->click();
        QVERIFY(app()->SmartSleepEnabled);
        QCOMPARE(prefsFile().value(QStringLiteral("SmartSleepEnabled")), QJsonValue(true));
        w->ColoredIconsCheckbox->click();
        QVERIFY(app()->UseColoredIcons);
        QCOMPARE(prefsFile().value(QStringLiteral("color_usage_icons")), QJsonValue(true));
        w->SmartSleepCheckbox->click();
        QVERIFY(!app()->SmartSleepEnabled);
        QCOMPARE(prefsFile().value(QStringLiteral("SmartSleepEnabled")), QJsonValue(false));
    }

    // The Tasks menu's check mark and the settings box follow Smart Sleep
    // wherever it is switched: the settings box, the menu command and the reset.
    void smartSleepMenuFollowsEveryChange()
    {
        MainWindow *main = openMainWindow({});
        QAction *item = MainMenuBar::instance().item(QStringLiteral("TasksSmartSleepmode"));
        QVERIFY(item);
        const QString on = QStringLiteral("✓ Smart Sleep Mode");
        const QString off = QStringLiteral("Smart Sleep Mode");
        QCOMPARE(item->text(), off);
        SettingsWindow *w = openSettings();
        // A point near the left edge, on the box itself, so the mouse click toggles it as a user's
        // would.
        const QPoint box(8, w->SmartSleepCheckbox->height() / 2);
        QTest::mouseClick(w->SmartSleepCheckbox, Qt::LeftButton, {}, box);
        QVERIFY(app()->SmartSleepEnabled);
        QCOMPARE(item->text(), on);
        QTest::mouseClick(w->SmartSleepCheckbox, Qt::LeftButton, {}, box);
        QVERIFY(!app()->SmartSleepEnabled);
        QCOMPARE(item->text(), off);

        // The menu command, with the settings window open: the box follows.
        for (const bool want : {true, false, true}) {
            // Each dispatch toggles from the state before it. Starting from off, this gives true,
            // false, true, and the ticked box and the file follow each step.
            QVERIFY(MainMenuBar::instance().dispatchTo(main, QStringLiteral("TasksSmartSleepmode")));
            QCOMPARE(app()->SmartSleepEnabled, want);
            QCOMPARE(item->text(), want ? on : off);
            QCOMPARE(w->SmartSleepCheckbox->isChecked(), want);
            QCOMPARE(prefsFile().value(QStringLiteral("SmartSleepEnabled")), QJsonValue(want));
        }
        // The recorder answers the reset's confirmation with its default answer, which accepts;
        // the reset test below sets answer 1 to cancel.
        ModalRecorder boxes;
        w->ResetButton_Pressed();
        QVERIFY(!app()->SmartSleepEnabled);
        QCOMPARE(item->text(), off);
        QVERIFY(!w->SmartSleepCheckbox->isChecked());
    }

    void loginItemFollowsTheBox()
    {
        SettingsWindow *w = openSettings();
        ModalRecorder boxes;
        // Ticking writes the entry and the preference together, and no box appears on success.
        w->CheckOpenAtLogin->click();
        QVERIFY(QFile::exists(loginItemPath()));
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("open_at_login")), QVariant(true));
        // In the file at once, with the window still open.
        QCOMPARE(prefsFile().value(QStringLiteral("open_at_login")), QJsonValue(true));
        w->CheckOpenAtLogin->click();
        QVERIFY(!QFile::exists(loginItemPath()));
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("open_at_login")), QVariant(false));
        QCOMPARE(prefsFile().value(QStringLiteral("open_at_login")), QJsonValue(false));
        QVERIFY(w->isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        // Closing afterwards leaves the saved false as it is.
        w->close();
        QCOMPARE(prefsFile().value(QStringLiteral("open_at_login")), QJsonValue(false));
    }

    void failedLoginItemShowsTheSystemState()
    {
        // A file where the autostart folder should be.
        const QString folder = m_dir.filePath(QStringLiteral("config/autostart"));
        // The same blocking file as in the logic test makes adding the entry fail.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsWindow *w = openSettings();
        ModalRecorder boxes;
        w->CheckOpenAtLogin->click();
        // One box reports the failure. The box is then unticked to match the system, and no
        // open_at_login preference is stored.
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Failed to add Quolvex to the applications started at login.\n")));
        QVERIFY(!w->CheckOpenAtLogin->isChecked());
        QVERIFY(!app()->AppPreferences->contains(QStringLiteral("open_at_login")));
        QFile::remove(folder);
    }

    void excludeAndRemoveFollowTheMainList()
    {
        MainWindow *main = openMainWindow({QStringLiteral("xterm"), QStringLiteral("Mail"), QStringLiteral("xclock")});
        QCOMPARE(mainRows(main), QStringList({QStringLiteral("xterm"), QStringLiteral("Mail"), QStringLiteral("xclock")}));
        SettingsWindow *w = openSettings();
        // Nothing is excluded yet, so the chooser lists all three running names with the first one
        // preselected.
        QCOMPARE(w->PopupMenuRunningApps->count(), 3);
        QCOMPARE(w->PopupMenuRunningApps->currentText(), QStringLiteral("xterm"));

        choose(w->PopupMenuRunningApps, 1);
        QVERIFY(w->AddAppButton->isEnabled());
        // Every add or remove rebuilds the main list, and the rebuild runs only with no sampling
        // pass under way.
        idle(main);
        w->AddAppButton->click();
        // The exclusions are stored as one string; a single name is stored as that name alone.
        QCOMPARE(app()->ExcludedApps, QStringList{QStringLiteral("Mail")});
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("excluded_apps")).toString(), QStringLiteral("Mail"));
        QCOMPARE(w->ExcludedApplist->RowCount(), 1);
        QCOMPARE(mainRows(main), QStringList({QStringLiteral("xterm"), QStringLiteral("xclock")}));
        QCOMPARE(main->AppListBox->SelectedRowIndex(), 0);
        // In the file at once, with the window still open.
        QCOMPARE(prefsFile().value(QStringLiteral("excluded_apps")).toString(), QStringLiteral("Mail"));
        QVERIFY(w->isVisible());
        // The same name again adds nothing; choosing it now disables the button.
        idle(main);
        // Clicking again with "Mail" still chosen adds nothing, because canExclude refuses a name
        // already in the list.
        w->AddAppButton->click();
        QCOMPARE(app()->ExcludedApps, QStringList{QStringLiteral("Mail")});
        // The chooser still lists "Mail" at row 1. Choosing it now disables the button, because
        // canExclude refuses it.
        choose(w->PopupMenuRunningApps, 1);
        QVERIFY(!w->AddAppButton->isEnabled());

        // Remove: enabled by the selection, saved at once, the row comes back.
        w->ExcludedApplist->SetSelectedRowIndex(0);
        // The selected row alone enables Remove; the removal saves at once and disables it again.
        QVERIFY(w->RemoveAppButton->isEnabled());
        idle(main);
        w->RemoveAppButton->click();
        QVERIFY(app()->ExcludedApps.isEmpty());
        QCOMPARE(prefsFile().value(QStringLiteral("excluded_apps")).toString(), QString());
        QCOMPARE(w->ExcludedApplist->RowCount(), 0);
        QVERIFY(!w->RemoveAppButton->isEnabled());
        QCOMPARE(mainRows(main), QStringList({QStringLiteral("xterm"), QStringLiteral("Mail"), QStringLiteral("xclock")}));
    }

    // Excluding a paused application continues it, since nothing could
    // resume it once its row is gone: a real process through the real process
    // table. The details window showing it follows and will not pause it
    // while it is excluded; without the exclusion it is listed as running.
    void excludingAPausedAppContinuesIt()
    {
        ChildProcesses kids;
        const QString name = QStringLiteral("qvexcl") + ChildProcesses::unique();
        // A child process with a unique name, so its state letter can be read from the real
        // system.
        const pid_t pid = kids.startSleeper(name);
        QVERIFY(pid > 0);
        MainWindow *main = openMainWindow({QStringLiteral("xterm"), name});
        // The real process table replaces the fake one, so pausing sends real signals to the
        // child. The guard puts the fake back for the cleanup that deletes it.
        platform::ProcessTable::setInstance(nullptr);
        const auto fakeTableBack = qScopeGuard([this] { platform::ProcessTable::setInstance(&m_fakes->processTable); });
        ModalRecorder boxes;

        main->AppListBox->SetSelectedRowIndex(int(mainRows(main).indexOf(name)));
        main->PauseApp(name);
        // 'T' is the stopped state and 'S' the sleeping one, as the system reports them.
        QVERIFY(ChildProcesses::waitForState(pid, 'T'));
        // The sleep-tracking entry a paused application carries; the exclusion must remove it.
        app()->SleepTracking.insert(name, 1.0);
        InfosWin *details = InfosWin::instance();
        details->LoadFor(name, QPixmap(), 0);
        QCOMPARE(details->BtnControlPlayPause->text(), QStringLiteral("▶"));

        SettingsWindow *w = openSettings();
        // The item's data holds the exact name, and findData finds the row by that name.
        choose(w->PopupMenuRunningApps, w->PopupMenuRunningApps->findData(name));
        idle(main);
        w->AddAppButton->click();
        QCOMPARE(app()->ExcludedApps, QStringList{name});
        // After the exclusion the child runs again, its state reads Active, its tracking is
        // cleared and the details window offers pause again.
        QVERIFY(ChildProcesses::waitForState(pid, 'S'));
        QCOMPARE(tables::Tables().AppStateList.value(name), QStringLiteral("Active"));
        QVERIFY(!app()->SleepTracking.contains(name));
        QCOMPARE(details->BtnControlPlayPause->text(), QStringLiteral("⏸"));
        QCOMPARE(mainRows(main), QStringList{QStringLiteral("xterm")});
        QVERIFY(boxes.boxes.isEmpty());

        // Pausing from the details window is refused with a box saying the name is excluded, and
        // the child keeps running.
        details->BtnControlPlayPause->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("is excluded")));
        QCOMPARE(ChildProcesses::stateOf(pid), 'S');

        // Removing the exclusion brings the row back as Active, and the child still runs.
        w->ExcludedApplist->SetSelectedRowIndex(0);
        idle(main);
        w->RemoveAppButton->click();
        const int row = int(mainRows(main).indexOf(name));
        QVERIFY(row >= 0);
        QCOMPARE(main->AppListBox->CellTextAt(row, 1), QStringLiteral("Active"));
        QCOMPARE(ChildProcesses::stateOf(pid), 'S');
    }

    void chooserLeavesOutStoredExclusions()
    {
        // A doubled name and a name that is not running, applied directly. The chooser leaves
        // "Mail" out, while the exclusions list shows all three rows.
        app()->ExcludedApps = {QStringLiteral("Mail"), QStringLiteral("Mail"), QStringLiteral("Gone")};
        app()->SetExcludedApps(app()->ExcludedApps);
        openMainWindow({QStringLiteral("xterm"), QStringLiteral("Mail")});
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuRunningApps->count(), 1);
        QCOMPARE(w->PopupMenuRunningApps->itemText(0), QStringLiteral("xterm"));
        QCOMPARE(w->ExcludedApplist->RowCount(), 3);
        // Either row of a doubled name takes out the first entry only.
        w->ExcludedApplist->SetSelectedRowIndex(1);
        // Row 1 is the second "Mail". Removal goes by name, and the first match is the one
        // dropped, so the list keeps "Mail" and "Gone".
        w->RemoveAppButton->click();
        QCOMPARE(app()->ExcludedApps, QStringList({QStringLiteral("Mail"), QStringLiteral("Gone")}));
        QCOMPARE(w->ExcludedApplist->RowCount(), 2);
        // A row whose name left the list meanwhile: the list stays, the rows are refilled.
        w->ExcludedApplist->SetSelectedRowIndex(1);
        // The list changes between the selection and the click. Row 1 still names "Gone", which is
        // no longer there, so nothing is removed. The rows are refilled from the list and the file
        // is saved with "Mail".
        app()->ExcludedApps = {QStringLiteral("Mail")};
        w->RemoveAppButton->click();
        QCOMPARE(app()->ExcludedApps, QStringList{QStringLiteral("Mail")});
        QCOMPARE(w->ExcludedApplist->RowCount(), 1);
        QCOMPARE(prefsFile().value(QStringLiteral("excluded_apps")).toString(), QStringLiteral("Mail"));
    }

    // A name that would not show as it is reads escaped in the chooser; the
    // exact name is what gets excluded, not its look-alike.
    void chooserShowsNamesEscapedAndExcludesTheExactOne()
    {
        // U+202E, the right-to-left override, would reverse the text after it on screen, and a
        // trailing space cannot be seen.
        const QString overridden = QStringLiteral("rtl\u202Eevil"), spaced = QStringLiteral("v_clock ");
        MainWindow *main = openMainWindow({overridden, spaced, QStringLiteral("v_clock")});
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuRunningApps->itemText(0), QStringLiteral("rtl\\u202Eevil"));
        QCOMPARE(w->PopupMenuRunningApps->itemText(1), QStringLiteral("v_clock\\x20"));
        QVERIFY(w->AddAppButton->isEnabled());
        idle(main);
        // The first add takes the preselected row 0, the override name. The second takes row 1,
        // the spaced name, and leaves "v_clock" without a space listed.
        w->AddAppButton->click();
        choose(w->PopupMenuRunningApps, 1);
        idle(main);
        w->AddAppButton->click();
        QCOMPARE(app()->ExcludedApps, QStringList({overridden, spaced}));
        // The exclusions list holds the exact name, trailing space included, not its escaped text.
        QCOMPARE(w->ExcludedApplist->CellTextAt(1, 0), spaced);
        QCOMPARE(mainRows(main), QStringList{QStringLiteral("v_clock")});
    }

    void nameWithSeparatorCannotBeExcluded()
    {
        // Both names are refused: one holds '|' and the other is blank.
        openMainWindow({QStringLiteral("a|b"), QStringLiteral("  ")});
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuRunningApps->currentText(), QStringLiteral("a|b"));
        QVERIFY(!w->AddAppButton->isEnabled());
        w->AddAppButton->click(); // disabled: nothing; and the handler itself refuses it
        w->AddAppButton_Pressed();
        choose(w->PopupMenuRunningApps, 1);
        QVERIFY(!w->AddAppButton->isEnabled());
        // Calling the handler directly also excludes nothing and stores an empty string.
        w->AddAppButton_Pressed();
        QVERIFY(app()->ExcludedApps.isEmpty());
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("excluded_apps")).toString(), QString());
    }

    void pagesAnimateTheHeight()
    {
        SettingsWindow *w = openSettings();
        // The opening settles first, so the heights recorded next belong to the page change alone.
        animate(w);
        const auto exclusion = w->NSToolbar1->ItemWithIdentifier(QStringLiteral("apps exclusion"));
        QVERIFY(exclusion);
        // The user's click on the toolbar item.
        ZolToolbar::Runtime::qtActionOf(exclusion->Handle())->trigger();
        // The toolbar action switches the page and the state text and sets the target to 298.
        QCOMPARE(w->PagePanel1->currentIndex(), 1);
        QCOMPARE(w->StateTab->text(), QStringLiteral("Apps exclusion"));
        QCOMPARE(w->targetHeight, 298);
        QList<int> down;
        // The height falls 10 per tick from 430, through 420 to 300. The last step stops at 298
        // instead of passing it.
        for (int h = 420; h >= 300; h -= 10)
            down << h;
        down << 298;
        QCOMPARE(animate(w), down);
        QVERIFY(!w->ResizeTimer->enabled());
        // The page panel is always 11 less than the window's height.
        QCOMPARE(w->PagePanel1->height(), 298 - 11);

        // Back to General in the middle of nothing, then a reversal mid-way.
        w->NSToolbar1_ItemPressed(w->NSToolbar1->ItemWithIdentifier(QStringLiteral("general")));
        QCOMPARE(w->PagePanel1->currentIndex(), 0);
        QList<int> up;
        // Rising from 298 gives 308, 318 … 428, then stops at 430.
        for (int h = 308; h <= 428; h += 10)
            up << h;
        up << 430;
        QCOMPARE(animate(w), up);
        w->NSToolbar1_ItemPressed(exclusion);
        // Five 10 ms ticks from 430 toward 298 reach 380. The reversal then climbs from 380 to 430
        // in five steps.
        VirtualClock::advance(50);
        QCOMPARE(w->Height(), 380);
        w->NSToolbar1_ItemPressed(w->NSToolbar1->ItemWithIdentifier(QStringLiteral("general")));
        QCOMPARE(animate(w), QList<int>({390, 400, 410, 420, 430}));

        // The hidden tab panel moves the height only.
        w->TabPanel1->setCurrentIndex(1);
        // Switching the hidden tab panel sets the 298 target but keeps the General page.
        animate(w);
        QCOMPARE(w->Height(), 298);
        QCOMPARE(w->PagePanel1->currentIndex(), 0);
    }

    void closingSavesOnce()
    {
        // The changes below are made from code, so no handler runs and nothing is saved until the
        // window closes.
        app()->PauseInBackgroundDelayMS = 60000;
        MainWindow *main = openMainWindow({});
        SettingsWindow *w = openSettings();
        main->AutoRefreshTimer->setPeriod(5000);
        w->ColoredIconsCheckbox->setChecked(true); // from code: no handler
        QVERIFY(!QFile::exists(prefsPath()));
        ModalRecorder boxes;
        {
            // A file system that takes no byte: every save fails.
            FileSizeLimit limit(0);
            // With every write refused, closing must still apply the values and report the failed
            // save once.
            QVERIFY(limit.isSet());
            w->close();
        }
        // A single box reports the failed save.
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("⚠️ Unable to save preferences: ")));
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("refresh_background_ms")).toLongLong(), 60000);
        QCOMPARE(app()->AppPreferences->value(QStringLiteral("color_usage_icons")), QVariant(true));
        // The pop-up still shows "10 s", so closing put the timer back from 5000 to 10000. Neither
        // the values above nor the file itself show any rollback.
        QCOMPARE(main->AutoRefreshTimer->period(), 10000);
        QVERIFY(!QFile::exists(prefsPath()));
        // The window deletes itself later, so the queued deletions are flushed before checking
        // that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SettingsWindow::existing());
    }

    void openedOnceClosedByCommandOrReturn()
    {
        MainWindow *main = openMainWindow({});
        // The main window's command opens the window; a second command, from the application,
        // brings back that same window.
        QVERIFY(!main->_Settings_Action());
        SettingsWindow *first = SettingsWindow::existing();
        QVERIFY(first && first->isVisible());
        QVERIFY(!app()->_Settings_Action());
        QCOMPARE(SettingsWindow::existing(), first);

        // Ctrl+W's command, with the settings window in front.
        QVERIFY(!MainMenuBar::instance().dispatchTo(first, QStringLiteral("closewindowmenuitem0")));
        // The close command shuts and deletes only the settings window, and the main window stays
        // visible.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SettingsWindow::existing());
        QVERIFY(main->isVisible());

        // Return presses the hidden default button.
        SettingsWindow *second = openSettings();
        QVERIFY(second);
        // Return presses the hidden default button, which closes the window.
        QTest::keyClick(second, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SettingsWindow::existing());
    }

    void resetLeavesTheDefaults()
    {
        // auto_check_for_updates is a key the reset does not set, so the check below shows that
        // the reset drops it from the file.
        app()->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("Mail")},
                                            {QStringLiteral("auto_check_for_updates"), true}};
        app()->ExcludedApps = {QStringLiteral("Mail")};
        app()->SmartSleepEnabled = true;
        app()->PauseInBackgroundDelayMS = 60000;
        MainWindow *main = openMainWindow({});
        SettingsWindow *w = openSettings();
        QCOMPARE(w->PopupMenuBackgroundSeconds->currentText(), QStringLiteral("1 min"));
        {
            ModalRecorder boxes;
            // Cancelling the confirmation keeps the exclusions and writes no file.
            boxes.answer = 1; // Cancel
            w->ResetButton_Pressed();
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(app()->ExcludedApps, QStringList{QStringLiteral("Mail")});
            QVERIFY(!QFile::exists(prefsPath()));
        }
        ModalRecorder boxes;
        // Accepting shows a second box asking for a restart, then saves the defaults.
        w->ResetButton_Pressed();
        QCOMPARE(boxes.texts(), QStringList({QStringLiteral("Reset Quolvex to default settings?"),
                                             QStringLiteral("Quolvex preferences have been reset to default.\n"
                                                            "Please restart the app to ensure all changes take effect.")}));
        const QJsonObject file = prefsFile();
        QCOMPARE(file.value(QStringLiteral("refresh_interval_ms")).toInteger(), 5000);
        QCOMPARE(file.value(QStringLiteral("color_usage_icons")), QJsonValue(false));
        QCOMPARE(file.value(QStringLiteral("excluded_apps")).toString(), QString());
        QVERIFY(!file.contains(QStringLiteral("auto_check_for_updates")));
        // What the window shows after the reset is in force at once.
        QCOMPARE(w->PopupMenuSeconds->currentText(), QStringLiteral("5 s"));
        QCOMPARE(main->AutoRefreshTimer->period(), 5000);
        QCOMPARE(w->PopupMenuBackgroundSeconds->currentText(), QStringLiteral("Instant"));
        QCOMPARE(app()->PauseInBackgroundDelayMS, 0);
        QVERIFY(!w->SmartSleepCheckbox->isChecked());
        QVERIFY(app()->ExcludedApps.isEmpty());
        QVERIFY(!app()->SmartSleepEnabled);
        QCOMPARE(w->ExcludedApplist->RowCount(), 0);
    }

    void demonstrationControls()
    {
        SettingsWindow *w = openSettings();
        const auto firstFolder = w->mFolderToolbarItem;
        // Toggling enabled flips only the folder item from the window's opening, back and forth.
        w->ToggleEnabled->click();
        QVERIFY(!firstFolder->Enabled());
        w->ToggleEnabled->click();
        QVERIFY(firstFolder->Enabled());
        w->ToggleContainer->click(); // no item: nothing
        // Button1 rebuilds the toolbar with three items and a new folder item. The style pop-up
        // changes the style and leaves the item count at three.
        w->Button1->click();
        QCOMPARE(w->NSToolbar1->Count(), 3);
        QVERIFY(w->mFolderToolbarItem != firstFolder);
        choose(w->ToolbarTypePopup, 3);
        QCOMPARE(w->NSToolbar1->Count(), 3);
        QCOMPARE(ZolToolbar::ZolToolbarHelpers::ToolbarStyle(w), ZolToolbar::ToolbarStyles::Preference);
        // The toggle button's text names the action it will take next, so it reads "Show" while
        // the toolbar is hidden.
        w->ToggleToolbar->click();
        QCOMPARE(w->ToggleToolbar->text(), QStringLiteral("Show"));
        QVERIFY(!w->NSToolbar1->Visible());
        w->ToggleToolbar->click();
        QCOMPARE(w->ToggleToolbar->text(), QStringLiteral("Hide"));
        QVERIFY(w->NSToolbar1->Visible());

        // The search text is shown as given, spaces included, after "Search: ".
        w->SearchTextChanged(nullptr, QStringLiteral("  x "));
        QCOMPARE(w->StateTab->text(), QStringLiteral("Search:   x "));
        // A menu item with an empty title gives "Menu: ".
        w->MenuItemSelected(std::make_shared<ZolToolbar::NSMenuItem>(QString(), nullptr));
        QCOMPARE(w->StateTab->text(), QStringLiteral("Menu: "));
        // Each MakeMenu call gets its own identifier and puts nothing on the toolbar, which still
        // counts three.
        const auto a = w->MakeMenu();
        const auto b = w->MakeMenu();
        QVERIFY(a->ItemIdentifier() != b->ItemIdentifier());
        QCOMPARE(w->NSToolbar1->Count(), 3);
    }
};

// Runs the slots through the project's test main.
QUOLVEX_TEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
