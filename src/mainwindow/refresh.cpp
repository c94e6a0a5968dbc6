// The periodic refresh, the refresh thread's hand-off to the main thread, and
// the refresh progress bar's animation.

#include "mainwindow/mainwindow.h"

#include "framework/debuglog.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>

using framework::DebugLog;
using framework::Timer;

namespace {
QString threadStartLine()
{
    // The line carries the current time in the user's locale, short format.
    return QStringLiteral("♻️ RefreshThread lancé à ")
        + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}
} // namespace

void MainWindow::AutoRefreshTimer_Action()
{
    using monitor::Guard;
    // When several guards hold, the order decides which one comes back, and so which line is
    // logged.
    const auto stop = RefreshStop({Guard::AppMonitoringPaused, Guard::WindowMonitoringPaused, Guard::SearchText,
                                   Guard::MonitoringSuspended, Guard::SamplingPass, Guard::Analyzing,
                                   Guard::PauseWalk});
    if (stop) {
        // A sampling pass under way, an analysis step or a pause walk holding a
        // message box open: the next tick tries again.
        if (*stop == Guard::AppMonitoringPaused)
            DebugLog(QStringLiteral("⏰ AutoRefreshTimer still running despite pause ?"));
        else if (*stop == Guard::WindowMonitoringPaused)
            DebugLog(QStringLiteral("⏸ Refresh ignoré car monitoring en pause (thread non lancé)"));
        else if (*stop == Guard::MonitoringSuspended)
            DebugLog(QStringLiteral("⛔️ RefreshThread ignoré car monitoring en pause"));
        return;
    }
    RefreshAppList();
}

void MainWindow::RefreshThread_Run()
{
    using monitor::Guard;
    // Three separate checks, each with its own log line. The start line is logged after each of
    // the first two passes, so twice before the third check.
    if (RefreshStop({Guard::WindowMonitoringPaused})) {
        DebugLog(QStringLiteral("⏸ Thread ignoré car monitoring en pause"));
        return;
    }
    DebugLog(threadStartLine());
    if (RefreshStop({Guard::SearchText})) {
        DebugLog(QStringLiteral("🔍 Recherche active → Refresh ignoré"));
        return;
    }
    DebugLog(threadStartLine());
    if (const auto stop = RefreshStop({Guard::MonitoringSuspended, Guard::RefreshThreadLocked, Guard::Analyzing})) {
        if (*stop == Guard::MonitoringSuspended)
            DebugLog(QStringLiteral("⛔️ Refresh ignoré car monitoring en pause"));
        else if (*stop == Guard::RefreshThreadLocked)
            DebugLog(QStringLiteral("⛓ Refresh ignoré car verrou actif"));
        else
            DebugLog(QStringLiteral("⏳ Refresh ignoré car analyse déjà en cours"));
        return;
    }
    // After the checks, the data is computed and the single-shot apply timer is armed.
    // ApplyRefreshedData then runs from that timer's action, not from here.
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
    // The refresh menu item is disabled while the bar moves and enabled again afterwards. A
    // missing item is skipped.
    QAction *refreshItem = FindMenuItem(QStringLiteral("FileForcerefreshapplist"));
    if (refreshItem)
        refreshItem->setEnabled(false);
    // From 0, the first tick adds 100 and the bar is clamped to 100. On the next tick the value is
    // over 99, so the timer stops and the bar is hidden after a delayed call of 700.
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
    // Any tick marks the refresh as no longer manual.
    IsProgressRefreshManual = false;
}

void MainWindow::ProgressBarHideTimer_Action()
{
    ProgressRefreshBar->setVisible(false);
    // Resetting the bar to 0 makes its next showing start empty.
    ProgressRefreshBar->setValue(0);
    ProgressBarAnimationTimer->setEnabled(false);
}

void MainWindow::DelayedRefreshTimer_Action()
{
    FileForcerefreshapplist();
}
