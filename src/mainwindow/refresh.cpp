// The periodic refresh, the refresh thread's hand-off to the main thread, and
// the refresh progress bar's animation.

#include "mainwindow/mainwindow.h"

#include "app/monitoringmanager.h"
#include "app/quolvex.h"
#include "framework/debuglog.h"

#include <QAction>
#include <QLocale>

using framework::DebugLog;
using framework::Timer;

namespace {
QString threadStartLine()
{
    return QStringLiteral("♻️ RefreshThread lancé à ")
        + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}
} // namespace

void MainWindow::AutoRefreshTimer_Action()
{
    Quolvex *app = Quolvex::app();
    if (app->IsAppMonitoringPaused) {
        DebugLog(QStringLiteral("⏰ AutoRefreshTimer still running despite pause ?"));
        return;
    }
    if (IsAppMonitoringPaused) {
        DebugLog(QStringLiteral("⏸ Refresh ignoré car monitoring en pause (thread non lancé)"));
        return;
    }
    if (!SearchText.trimmed().isEmpty())
        return;
    if (MonitoringManager::IsMonitoringPaused) {
        DebugLog(QStringLiteral("⛔️ RefreshThread ignoré car monitoring en pause"));
        return;
    }
    if (cpuAnalysisTimer->enabled())
        return; // a sampling pass is under way
    if (app->IsAnalyzing)
        return;
    if (IsPauseWalkRunning())
        return; // a pause or resume walk holds a modal box open; next tick
    RefreshAppList();
}

void MainWindow::RefreshThread_Run()
{
    if (IsAppMonitoringPaused) {
        DebugLog(QStringLiteral("⏸ Thread ignoré car monitoring en pause"));
        return;
    }
    DebugLog(threadStartLine());
    if (!SearchText.trimmed().isEmpty()) {
        DebugLog(QStringLiteral("🔍 Recherche active → Refresh ignoré"));
        return;
    }
    DebugLog(threadStartLine());
    if (MonitoringManager::IsMonitoringPaused) {
        DebugLog(QStringLiteral("⛔️ Refresh ignoré car monitoring en pause"));
        return;
    }
    if (MonitoringManager::IsRefreshThreadLocked) {
        DebugLog(QStringLiteral("⛓ Refresh ignoré car verrou actif"));
        return;
    }
    if (Quolvex::app()->IsAnalyzing) {
        DebugLog(QStringLiteral("⏳ Refresh ignoré car analyse déjà en cours"));
        return;
    }
    if (MonitoringManager::IsMonitoringPaused) {
        DebugLog(QStringLiteral("⏸ Refresh ignoré car monitoring en pause"));
        return;
    }
    ComputeRefreshData();
    ApplyRefreshedDataTimer->setRunMode(Timer::RunMode::Single);
    ApplyRefreshedDataTimer->setEnabled(true);
}

void MainWindow::ApplyRefreshedDataTimer_Action()
{
    ApplyRefreshedData();
}

void MainWindow::ProgressBarAnimationTimer_Action()
{
    QAction *refreshItem = FindMenuItem(QStringLiteral("FileForcerefreshapplist"));
    if (refreshItem)
        refreshItem->setEnabled(false);
    if (ProgressValue <= 99) {
        ProgressValue += 100;
        ProgressRefreshBar->setValue(static_cast<int>(std::min<qint64>(ProgressValue, 100)));
    } else {
        ProgressRefreshBar->setValue(100);
        ProgressBarAnimationTimer->setEnabled(false);
        framework::DelayedCall(700, this, [this] { HideProgressBar(); });
    }
    if (refreshItem)
        refreshItem->setEnabled(true);
    IsProgressRefreshManual = false;
}

void MainWindow::ProgressBarHideTimer_Action()
{
    ProgressRefreshBar->setVisible(false);
    ProgressRefreshBar->setValue(0);
    ProgressBarAnimationTimer->setEnabled(false);
}

void MainWindow::DelayedRefreshTimer_Action()
{
    FileForcerefreshapplist();
}
