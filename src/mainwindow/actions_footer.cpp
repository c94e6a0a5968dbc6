// The footer's refresh glyph.

#include "framework/debuglog.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

// Returns false, so the press is not consumed by this handler.
bool MainWindow::ReloadAction_MouseDown(int, int)
{
    StartManualRefresh();
    ForceRefreshMenuItem();
    return false;
}

void MainWindow::StartManualRefresh()
{
    // The bar is reset to zero and made determinate before the animation timer starts, so a manual
    // refresh shows its progress from the start.
    ProgressValue = 0;
    if (ProgressRefreshBar) {
        ProgressRefreshBar->setValue(0);
        SetProgressIndeterminate(false);
    }
    IsProgressRefreshManual = true;
    if (ProgressBarAnimationTimer) {
        // Ticks every 10 ms, repeatedly, until it is disabled elsewhere.
        ProgressBarAnimationTimer->setPeriod(10);
        ProgressBarAnimationTimer->setRunMode(framework::Timer::RunMode::Multiple);
        ProgressBarAnimationTimer->setEnabled(true);
    }
    framework::DebugLog(QStringLiteral("⏳ Rafraîchissement manuel lancé"));
    if (RefreshThread)
        RefreshThread->Start();
}

void MainWindow::ReloadAction_MouseEnter()
{
    if (!ReloadAction)
        return;
    QPalette p = ReloadAction->palette();
    // The colour is derived from the window's palette, so the hover grey flips along with a dark
    // appearance.
    p.setColor(QPalette::WindowText, listactions::glyphColour(true, palette()));
    ReloadAction->setPalette(p);
}

void MainWindow::ReloadAction_MouseExit()
{
    if (!ReloadAction)
        return;
    QPalette p = ReloadAction->palette();
    p.setColor(QPalette::WindowText, listactions::glyphColour(false, palette()));
    ReloadAction->setPalette(p);
}
