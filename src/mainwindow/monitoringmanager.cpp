/*
 * Switches the main window's monitoring off and on through the shared IsMonitoringPaused flag.
 * Suspend and Resume return at once when the flag already has the value they would set, so a
 * repeated call does nothing, while Start clears the flag and restarts even when it was already
 * clear. Suspend turns off six of the window's timers, disables the list, shows its overlay and
 * writes a paused footer. Resume and Start re-enable only the auto-refresh timer and start the
 * refresh thread. CloseAll suspends first, then closes the details window and the main window.
 */
#include "mainwindow/monitoringmanager.h"

#include "apphost/apphost.h"
#include "framework/debuglog.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/mainwindow.h"

namespace MonitoringManager {

namespace {
void switchOff(framework::Timer *t)
{
    // A null timer is skipped.
    if (t)
        t->setEnabled(false);
}
} // namespace

void Start()
{
    // Unlike Resume, this does not check the flag first.
    IsMonitoringPaused = false;
    if (MainWindow *w = MainWindow::existing()) {
        if (w->AutoRefreshTimer)
            w->AutoRefreshTimer->setEnabled(true);
        if (w->RefreshThread)
            w->RefreshThread->Start();
    }
    framework::DebugLog(QStringLiteral("🟢 MonitoringManager.Start (FORCE relance)"));
}

void Suspend()
{
    if (IsMonitoringPaused)
        return;
    IsMonitoringPaused = true;
    // The analysing flag is cleared along with the timers.
    if (AppHost *app = AppHost::app())
        app->IsAnalyzing = false;
    // The main window may be the one closing right now: it is still reachable.
    if (MainWindow *w = MainWindow::existing()) {
        switchOff(w->cpuAnalysisTimer);
        switchOff(w->ApplyRefreshedDataTimer);
        switchOff(w->AutoRefreshTimer);
        switchOff(w->PauseDelayTimer);
        switchOff(w->ProgressBarAnimationTimer);
        switchOff(w->AutoSelectTimer);
        if (w->AppListBox)
            w->AppListBox->setEnabled(false);
        if (w->AppListBoxOverlay)
            w->AppListBoxOverlay->show();
        if (w->LblTotalCPU)
            w->LblTotalCPU->setText(QStringLiteral("Monitoring paused in background"));
    }
    framework::DebugLog(QStringLiteral("⏸ MonitoringManager.Suspend : tous les timers désactivés"));
}

void Resume()
{
    if (!IsMonitoringPaused)
        return;
    IsMonitoringPaused = false;
    MainWindow *w = MainWindow::existing();
    // Only the auto-refresh timer comes back here. The other timers stay off until their own code
    // enables them.
    if (w && w->AutoRefreshTimer)
        w->AutoRefreshTimer->setEnabled(true);
    if (AppHost *app = AppHost::app())
        app->IsAnalyzing = false;
    if (w && w->RefreshThread)
        w->RefreshThread->Start();
    framework::DebugLog(QStringLiteral("🔄 MonitoringManager.Resume called"));
}

void CloseAll()
{
    Suspend();
    if (QWidget *infos = appwindows::openWindowOfClass("InfosWin"))
        infos->close();
    // The program is ending: the main window's close refusals do not apply.
    if (MainWindow *w = MainWindow::existing()) {
        // ForceClose is set before the close request, so the main window's close refusals do not
        // block it.
        w->ForceClose = true;
        appwindows::closeForQuit(w);
    }
    framework::DebugLog(QStringLiteral("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées"));
}

} // namespace MonitoringManager
