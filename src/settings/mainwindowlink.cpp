/*
 * Passes the settings window's requests on to the main window when one exists and otherwise does
 * nothing. A refresh period is clamped to the preference limits before it reaches the main
 * window's timer.
 */
#include "settings/mainwindowlink.h"

#include "mainwindow/mainwindow.h"
#include "apphost/preferences.h"

#include <algorithm>

namespace mainwindowlink {

void RefreshAppList()
{
    if (MainWindow *w = MainWindow::existing())
        w->RefreshAppList();
}

void SelectFirstRow()
{
    MainWindow *w = MainWindow::existing();
    if (w && w->AppListBox && w->AppListBox->RowCount() > 0)
        w->AppListBox->SetSelectedRowIndex(0);
}

void SetRefreshPeriod(qint64 ms)
{
    MainWindow *w = MainWindow::existing();
    if (w && w->AutoRefreshTimer)
        w->AutoRefreshTimer->setPeriod(
            static_cast<int>(std::clamp<qint64>(ms, prefs::kMinimumRefreshMs, prefs::kMaximumRefreshMs)));
}

} // namespace mainwindowlink
