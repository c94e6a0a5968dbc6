// After a press on the window's background, the selection is restored 250 ms
// later and the list gets the focus.

#include "applist/search.h"
#include "mainwindow/mainwindow.h"

using framework::Timer;

bool MainWindow::Event_MouseDown(int, int)
{
    previousSelectedRow = AppListBox->SelectedRowIndex();
    // Remember the application by name too: rows move between refreshes, and
    // the search re-selects by name before it arms the same restore.
    previousSelectedAppName = previousSelectedRow >= 0 ? AppListBox->CellTextAt(previousSelectedRow, 0) : QString();
    DelayedRefreshSelectedApp->setRunMode(Timer::RunMode::Single);
    DelayedRefreshSelectedApp->setEnabled(true);
    return false;
}

void MainWindow::DelayedRefreshSelectedApp_Action()
{
    const int rows = AppListBox->RowCount();
    int target = -1;
    if (!previousSelectedAppName.isEmpty()) {
        for (int r = 0; r < rows; ++r) {
            if (AppListBox->CellTextAt(r, 0) == previousSelectedAppName) {
                target = r;
                break;
            }
        }
    }
    if (target < 0 && previousSelectedRow >= 0 && previousSelectedRow < rows)
        target = previousSelectedRow;
    if (target < 0 && rows >= 1)
        target = 0;
    if (target >= 0)
        AppListBox->SetSelectedRowIndex(target);
    applist::FocusListUnlessTyping(AppListBox);
    // One run per arming: the timer is Single, so enabling it again does not
    // fire it again.
    DelayedRefreshSelectedApp->setEnabled(true);
}
