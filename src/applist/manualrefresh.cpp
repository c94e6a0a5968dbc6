// The refresh the list's context menus run: the list is rebuilt at once, then
// the refresh bar's short progress animation starts.

#include "framework/timer.h"
#include "mainwindow/mainwindow.h"

void MainWindow::FileForcerefreshapplist()
{
    ProgressValue = 0;
    if (ProgressRefreshBar) {
        ProgressRefreshBar->setValue(0);
        SetProgressIndeterminate(false);
    }
    IsProgressRefreshManual = true;

    RefreshAppList();

    if (ProgressBarAnimationTimer) {
        ProgressBarAnimationTimer->setPeriod(10);
        ProgressBarAnimationTimer->setRunMode(framework::Timer::RunMode::Multiple);
        ProgressBarAnimationTimer->setEnabled(true);
    }
}

void MainWindow::HideProgressBar()
{
    if (!ProgressRefreshBar)
        return;
    ProgressRefreshBar->setVisible(false);
    ProgressValue = 0;
}
