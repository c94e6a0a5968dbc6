// The hidden list buttons: never shown, their handlers still carry out their
// commands when pressed.

#include "applist/appstate.h"
#include "framework/displayname.h"
#include "framework/modal.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"
#include "platform/processtable.h"

#include <csignal>

void MainWindow::PauseButton_Pressed()
{
    TogglePause();
}

void MainWindow::infosButton_Pressed()
{
    // Without a list or a selected row the press does nothing, unlike the other buttons, which
    // show a message.
    if (AppListBox && AppListBox->SelectedRowIndex() >= 0)
        RefreshInfo();
}

void MainWindow::InfosButton_MainW_Pressed()
{
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application first."), this);
        return;
    }
    // Column 0 of the selected row holds the application name passed on.
    LoadAppInfo(AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0));
}

void MainWindow::ForcequitBtn_Pressed()
{
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application."), this);
        return;
    }
    const QString name = AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0);
    framework::MessageBoxRequest dialog;
    dialog.text = QStringLiteral("Are you sure you want to force quit the application '") + framework::DisplayName(name) + QStringLiteral("'?");
    dialog.informativeText = QStringLiteral("This action will immediately terminate the application.");
    dialog.buttons = {QStringLiteral("Force Quit"), QStringLiteral("Cancel")};
    dialog.cancelButton = 1;
    // The answer is kept in ResponseButton; only 0, the first button "Force Quit", goes on.
    ResponseButton = framework::Modal::messageBox(dialog);
    if (ResponseButton != 0)
        return;
    // The application is continued first; unlike in RelaunchBtn_Pressed, a failed resume does not
    // stop the quit.
    ResumeBeforeQuit(name);
    if (!listactions::quitBySignal(name))
        framework::Modal::message(QStringLiteral("Unable to force quit the application '") + framework::DisplayName(name) + QStringLiteral("'."),
                                  this);
    // The list is refreshed only while no search text is entered, so a filtered view is left as it
    // is.
    if (SearchText.trimmed().isEmpty())
        RefreshAppList();
}

void MainWindow::RelaunchBtn_Pressed()
{
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application."), this);
        return;
    }
    const int row = AppListBox->SelectedRowIndex();
    const QString name = AppListBox->CellTextAt(row, 0);
    // Continued first (the state table follows); a paused row that cannot be
    // continued stops here.
    if (!ResumeBeforeQuit(name) && AppListBox->CellTextAt(row, 1) == appstate::Paused) {
        framework::Modal::message(
            QStringLiteral("Unable to resume the application '") + framework::DisplayName(name) + QStringLiteral("' before quitting."), this);
        return;
    }
    if (!listactions::quitBySignal(name)) {
        framework::Modal::message(QStringLiteral("Unable to force quit the application '") + framework::DisplayName(name) + QStringLiteral("'."),
                                  this);
        return;
    }
    // The success message is shown before the refresh, and here the list is refreshed even when a
    // search is active.
    framework::Modal::message(QStringLiteral("The application '") + framework::DisplayName(name) + QStringLiteral("' has been force quit."), this);
    RefreshAppList();
}
