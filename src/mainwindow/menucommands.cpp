// The main window's side of the menu bar: its handlers, bound by item name.

#include "apphost/apphost.h"
#include "framework/displayname.h"
#include "framework/modal.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "platform/urlopener.h"

#include <QApplication>
#include <QUrl>

namespace {

// Joins the path to AppHost::WebBaseUrl() by plain string concatenation, so each caller passes a
// path that starts with its own slash; the page opens through platform::openUrl.
void openWebPage(const QString &path)
{
    platform::openUrl(QUrl(AppHost::WebBaseUrl() + path));
}

// Shared by the quit and force-quit handlers when no row is selected; the information handler
// shows its own shorter message instead.
const QString kNoSelection = QStringLiteral("No application is selected. Please select one before using this action.");

} // namespace

// Runs once, from the constructor. Each item name must match an item of the shared MainMenuBar,
// and this window is passed to every bind. The force-quit item is the only one bound through
// bindIndexed, whose handler also receives an int index.
void MainWindow::AddMenuHandlers()
{
    MainMenuBar &bar = MainMenuBar::instance();
    bar.bind(this, QStringLiteral("AboutWindow"), [this] { return _AboutWindow_Action(); });
    bar.bind(this, QStringLiteral("Settings"), [this] { return _Settings_Action(); });
    bar.bind(this, QStringLiteral("HelpMenu"), [this] { return _HelpMenu_Action(); });
    bar.bind(this, QStringLiteral("infosmenuitem"), [this] { return _infosmenuitem_Action(); });
    bar.bind(this, QStringLiteral("pauseresumemenuitem"), [this] { return _pauseresumemenuitem_Action(); });
    bar.bind(this, QStringLiteral("closewindowmenuitem0"), [this] { return _closewindowmenuitem0_Action(); });
    bar.bind(this, QStringLiteral("HelpDocumentationMenu"), [this] { return _HelpDocumentationMenu_Action(); });
    bar.bind(this, QStringLiteral("checkforUpdate"), [this] { return _checkforUpdate_Action(); });
    bar.bind(this, QStringLiteral("mnuQuitSelectedApp"), [this] { return _mnuQuitSelectedApp_Action(); });
    bar.bindIndexed(this, QStringLiteral("mnuForceQuitSelectedApp"),
                    [this](int index) { return _mnuForceQuitSelectedApp_Action(index); });
    bar.bind(this, QStringLiteral("FileForcerefreshapplist"), [this] { return _FileForcerefreshapplist_Action(); });
    bar.bind(this, QStringLiteral("HelpSmartAssistant"), [this] { return _HelpSmartAssistant_Action(); });
    bar.bind(this, QStringLiteral("MinimizeMenuItem"), [this] { return _MinimizeMenuItem_Action(); });
    bar.bind(this, QStringLiteral("ZoomMenuItem"), [this] { return _ZoomMenuItem_Action(); });
    bar.bind(this, QStringLiteral("BringAllToFrontMenuItem"), [this] { return _BringAllToFrontMenuItem_Action(); });
    bar.bind(this, QStringLiteral("TasksSmartSleepmode"), [this] { return _TasksSmartSleepmode_Action(); });
    bar.bind(this, QStringLiteral("WindowQuolvexMenu"), [this] { return _WindowQuolvexMenu_Action(); });
}

bool MainWindow::_AboutWindow_Action()
{
    windowentries::ShowAboutWindow();
    return true;
}

bool MainWindow::_Settings_Action()
{
    windowentries::ShowSettingsWindow();
    return false;
}

bool MainWindow::_HelpMenu_Action()
{
    openWebPage(QStringLiteral("/help"));
    return true;
}

bool MainWindow::_HelpDocumentationMenu_Action()
{
    openWebPage(QStringLiteral("/help"));
    return false;
}

bool MainWindow::_HelpSmartAssistant_Action()
{
    openWebPage(QStringLiteral("/smart-assistant-ask-anything/"));
    return true;
}

bool MainWindow::_checkforUpdate_Action()
{
    if (AppHost *app = AppHost::app())
        app->CheckForUpdates(true);
    return false;
}

// Works whether the window is hidden, minimised behind others or already in front: it is shown,
// raised and given focus, in that order.
bool MainWindow::_WindowQuolvexMenu_Action()
{
    show();
    raise();
    activateWindow();
    return true;
}

bool MainWindow::_closewindowmenuitem0_Action()
{
    close();
    return false;
}

bool MainWindow::_infosmenuitem_Action()
{
    // Any negative row counts as no selection. The message is shown over this window and nothing
    // else runs.
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application first."), this);
        return false;
    }
    ShowInformationsForSelected();
    return false;
}

bool MainWindow::_pauseresumemenuitem_Action()
{
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return false;
    // Column 0 of the selected row holds the application's name. The CPU label is updated right
    // after the pause so it reflects the new state.
    PauseApp(AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0));
    UpdateCPULabel();
    return true;
}

bool MainWindow::_mnuQuitSelectedApp_Action()
{
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(kNoSelection, this);
    } else {
        // The name is read once and reused for all three calls, so each of them acts on the same
        // application.
        const QString name = AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0);
        // Bring an open window forward (never start the application again),
        // then ask it to close its windows.
        listactions::raiseExisting(name);
        // Whatever this returns, the polite quit below is still attempted.
        ResumeBeforeQuit(name);
        if (!listactions::quitPolitely(name))
            framework::Modal::message(QStringLiteral("Unable to quit ") + framework::DisplayName(name) + QStringLiteral(". It may still be running."),
                                      this);
    }
    // Runs in both branches, 50 ms later, so the window's height is fitted to the list even when
    // nothing was selected.
    framework::DelayedCall(50, this, [this] { AdjustWindowHeightToList(); });
    return true;
}

// The index from bindIndexed is ignored; the selected name opens in the force-quit window with
// wait set to false.
bool MainWindow::_mnuForceQuitSelectedApp_Action(int)
{
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(kNoSelection, this);
        return true;
    }
    OpenForceQuitWindow(AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0), false);
    return true;
}

bool MainWindow::_FileForcerefreshapplist_Action()
{
    StartManualRefresh();
    return false;
}

bool MainWindow::_TasksSmartSleepmode_Action()
{
    AppHost *app = AppHost::app();
    // Flips the flag before anything is saved or shown, so the preferences, the menu bar and the
    // settings window all receive the same new value.
    app->SmartSleepEnabled = !app->SmartSleepEnabled;
    // Preferences that were never loaded are not written over with one key.
    if (app->AppPreferences) {
        app->AppPreferences->insert(QStringLiteral("SmartSleepEnabled"), app->SmartSleepEnabled);
        app->SavePreferences();
    }
    // The menu bar and the settings window are both told the new state, which keeps the two in
    // step.
    MainMenuBar::instance().ShowSmartSleep(app->SmartSleepEnabled);
    windowentries::ShowSmartSleepInSettings(app->SmartSleepEnabled);
    return true;
}

bool MainWindow::_MinimizeMenuItem_Action()
{
    showMinimized();
    return true;
}

bool MainWindow::_ZoomMenuItem_Action()
{
    // As tall as the window's screen allows, else 600 where that fits.
    const int tallest = TallestWindowHeight();
    // Example: with a tallest height of 900 and a current height of 500, the window grows to 900.
    // Already at 900, it drops to min(600, 900) = 600. With a tallest height of 400, it stays at
    // 400. SetWindowHeight applies this whatever the limits, and it moves the window up if the
    // window grows past the screen's bottom.
    SetWindowHeight(WindowHeight() < tallest ? tallest : std::min(600, tallest));
    return true;
}

bool MainWindow::_BringAllToFrontMenuItem_Action()
{
    // The window list is read again on each pass, and i is checked against that fresh list, so a
    // list that changes while windows are raised is never overrun. Only windows that are already
    // visible are raised.
    for (int i = 0; i <= QApplication::topLevelWidgets().size() - 1; ++i) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (i < windows.size() && windows[i]->isVisible()) {
            windows[i]->show();
            windows[i]->raise();
        }
    }
    return true;
}
