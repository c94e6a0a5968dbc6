// Activation, closing and the background monitoring pause.

#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/monitoringmanager.h"

#include <QCloseEvent>
#include <QMouseEvent>

using framework::DebugLog;
using framework::Timer;

namespace {
// Looks the window up by class name. A missing window and a hidden one both count as not visible.
bool detailsWindowVisible()
{
    QWidget *w = appwindows::openWindowOfClass("InfosWin");
    return w && w->isVisible();
}
} // namespace

bool MainWindow::event(QEvent *e)
{
    switch (e->type()) {
    // The handlers run first, and the event still goes on to QMainWindow in every case.
    case QEvent::WindowActivate:
        Event_Activated();
        break;
    case QEvent::WindowDeactivate:
        Event_Deactivated();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Closes of the quit and of the closing of every window are not refused.
    const bool forced = ForceClose || AppHost::app()->IsQuitting;
    // When forced, Event_CancelClosing is never called, so none of its refusals or its message
    // apply.
    if (!forced && Event_CancelClosing()) {
        e->ignore();
        return;
    }
    // Event_Closing runs only for a close that is accepted.
    Event_Closing();
    e->accept();
}

void MainWindow::mousePressEvent(QMouseEvent *e)
{
    QMainWindow::mousePressEvent(e);
    // Only a press on the window itself, not on one of its controls.
    QWidget *target = childAt(e->position().toPoint());
    if (target && target != centralWidget())
        return;
    // The point is handed on in the central widget's coordinates.
    const QPoint p = centralWidget()->mapFrom(this, e->position().toPoint());
    Event_MouseDown(p.x(), p.y());
}

void MainWindow::Event_Activated()
{
    AppHost *app = AppHost::app();
    // A hidden window is reshown on activation only if the user did not close it.
    if (!isVisible() && !app->UserClosedMainWindow)
        show();
    // Any pending delayed pause is cancelled, together with its start time.
    PauseDelayTimer->setEnabled(false);
    PauseDelayStartTime.reset();
    AppListBox->setEnabled(true);
    AppListBoxOverlay->setVisible(false);
    // The period is reread from the preferences on every activation.
    AutoRefreshTimer->setPeriod(RefreshPeriodFromPrefs());
    AutoRefreshTimer->setEnabled(true);
    RefreshAppList();
    // Monitoring is resumed only when the suspension guard reports it as suspended.
    if (RefreshStop({monitor::Guard::MonitoringSuspended}))
        MonitoringManager::Resume();
    app->IsAppMonitoringPaused = false;
    if (RefreshStop({monitor::Guard::SearchActive})) {
        DebugLog(QStringLiteral("🔍 Recherche encore active → AutoRefreshTimer laissé désactivé"));
    } else {
        AutoRefreshTimer->setEnabled(true);
        DebugLog(QStringLiteral("🟢 App au premier plan → AutoRefreshTimer réactivé"));
    }
    // Any visible progress bar is hidden on activation.
    if (!ProgressRefreshBar->isHidden())
        ProgressRefreshBar->hide();
    ForceRefreshMenuItem();
    AppListBox->setFocus();
}

void MainWindow::Event_Deactivated()
{
    applyBackgroundPausePolicy(false);
}

// closing changes the log texts. In the delayed case it also suspends monitoring at once and
// clears the search flag, while the timer is still armed.
void MainWindow::applyBackgroundPausePolicy(bool closing)
{
    AppHost *app = AppHost::app();
    // An open details window blocks every kind of background pause.
    if (detailsWindowVisible()) {
        DebugLog(closing ? QStringLiteral("🧊 Pas de pause car InfosWin est ouverte.")
                         : QStringLiteral("⏸ Pas de pause car InfosWin est ouverte."));
        return;
    }
    // The delay is in ms: -1 means never, 0 pauses at once, and any other value is polled by
    // PauseDelayTimer.
    const qint64 d = app->PauseInBackgroundDelayMS;
    if (d == -1) {
        DebugLog(closing ? QStringLiteral("🛑 Pause arrière-plan désactivée (Never).")
                         : QStringLiteral("⏸ Pause arrière-plan désactivée (Never)."));
        return;
    }
    if (d == 0) {
        DebugLog(closing ? QStringLiteral("💤 Mise en pause immédiate (Instant).")
                         : QStringLiteral("⏸ Mise en pause immédiate (Instant)."));
        MonitoringManager::Suspend();
        return;
    }
    DebugLog(QStringLiteral("⏳ Mise en pause différée dans ") + QString::number(d) + QStringLiteral(" ms"));
    PauseDelayStartTime = framework::monotonicMs();
    // The timer polls every 500 ms. For example, a delay of 1200 ms fires on the third tick, at
    // about 1500 ms.
    PauseDelayTimer->setPeriod(500);
    PauseDelayTimer->setRunMode(Timer::RunMode::Multiple);
    PauseDelayTimer->setEnabled(true);
    if (closing) {
        MonitoringManager::Suspend();
        app->IsSearchActive = false;
    }
}

void MainWindow::PauseDelayTimer_Action()
{
    const qint64 d = AppHost::app()->PauseInBackgroundDelayMS;
    // The delay changed to "never" while the pause was pending: drop it.
    if (d == -1 || !PauseDelayStartTime) {
        PauseDelayTimer->setEnabled(false);
        PauseDelayStartTime.reset();
        return;
    }
    // Elapsed time comes from the monotonic clock, so changes to the wall clock do not shift the
    // pause.
    const double elapsedS = (framework::monotonicMs() - *PauseDelayStartTime) / 1000.0;
    if (elapsedS >= d / 1000.0) {
        PauseDelayTimer->setEnabled(false);
        PauseDelayStartTime.reset();
        TriggerMonitoringPause();
    }
}

// Disables the list and timers and shows the overlay. Event_Activated undoes each of these steps.
void MainWindow::TriggerMonitoringPause()
{
    DebugLog(QStringLiteral("⏸ MonitoringManager.Suspend called"));
    AppListBox->setEnabled(false);
    AutoRefreshTimer->setEnabled(false);
    cpuAnalysisTimer->setEnabled(false);
    AppListBoxOverlay->setVisible(true);
    LblTotalCPU->setText(QStringLiteral("Monitoring paused in background"));
    AppHost::app()->IsAppMonitoringPaused = true;
    MonitoringManager::Suspend();
    DebugLog(QStringLiteral("✅ Monitoring suspended after delay"));
}

bool MainWindow::Event_CancelClosing()
{
    // A refresh with its progress bar showing refuses the close silently.
    if (!ProgressRefreshBar->isHidden())
        return true;
    // A lock time still in the future also refuses the close silently.
    if (QDateTime::currentDateTime() < AppHost::app()->MainWindowLockedUntil)
        return true;
    if (!SearchText.trimmed().isEmpty()) {
        framework::Modal::message(QStringLiteral("Clear the search field to close the window."), this);
        return true;
    }
    return false;
}

void MainWindow::Event_Closing()
{
    AppHost *app = AppHost::app();
    // Both flags are set before the progress check, so even a closing that returns early marks the
    // window as closed by the user.
    app->UserClosedMainWindow = true;
    app->IsMainWindowOpeningAllowed = false;
    if (!ProgressRefreshBar->isHidden()) {
        // While the progress bar shows, only cancel is set. No unlock is scheduled and no pause
        // policy runs.
        cancel = true;
        return;
    }
    // The unlock must outlive this window: the application holds the call.
    framework::DelayedCall(300, QCoreApplication::instance(), [app] { app->UnlockMainWindowOpening(); });
    // The application object holds the pending unlock, so it fires even after this window is gone.
    applyBackgroundPausePolicy(true);
}
