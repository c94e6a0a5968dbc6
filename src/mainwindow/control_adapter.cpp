// The pause members of the main window: thin calls into control/, with the
// window standing in as the host that shows the list and the message boxes.

#include "apphost/apphost.h"
#include "control/pauseresume.h"
#include "control/smartsleep.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "tables/apptables.h"

namespace {

// Adapts the main window to control::PauseHost. Each override forwards to a member of the window
// or to AppHost. It holds only a reference, so it is built on the stack for each call and must not
// outlive the window.
class WindowHost final : public control::PauseHost {
public:
    explicit WindowHost(MainWindow &w) : m_w(w) {}
    framework::ListBox *List() override { return m_w.AppListBox; }
    QWidget *DialogParent() override { return &m_w; }
    void RefreshAppList() override { m_w.RefreshAppList(); }
    // False while no AppHost exists, so control code sees the first display as not yet done.
    bool FirstDisplayDone() override { return AppHost::app() && AppHost::app()->IsFirstDisplayDone; }
    void UpdatePauseButtonState() override { m_w.UpdatePauseButtonState(); }
    void UpdateCPULabel() override { m_w.UpdateCPULabel(); }
    void UpdateCPUGain() override { m_w.UpdateCPUGain(); }
    void UpdateAppListDisplay() override { m_w.UpdateAppListDisplay(); }
    void SyncInfosWinPauseButton(const QString &name) override { m_w.SyncInfosWinPauseButton(name); }
    void StartSamplingTimer() override
    {
        framework::Timer *timer = m_w.cpuAnalysisTimer;
        // Without a CPU analysis timer there is nothing to start, and the call does nothing.
        if (!timer)
            return;
        // Before any pass has set it the timer is still off: make it tick so the
        // application gets measured.
        if (timer->runMode() == framework::Timer::RunMode::Off)
            timer->setRunMode(framework::Timer::RunMode::Multiple);
        // Enabling happens on every call; a run mode already set by an earlier pass is kept as it
        // is.
        timer->setEnabled(true);
    }
    // Without an AppHost no application counts as excluded.
    bool IsExcluded(const QString &name) override { return AppHost::app() && AppHost::app()->IsExcludedApp(name); }

private:
    MainWindow &m_w;
};

} // namespace

bool MainWindow::IsPauseWalkRunning()
{
    return control::WalkRunning();
}

void MainWindow::TogglePause()
{
    WindowHost host(*this);
    control::TogglePause(host, tables::Tables());
}

void MainWindow::PauseApp(const QString &name)
{
    // control::TogglePause receives no name, so nothing is done unless the list has a selected row
    // for it to act on.
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return;
    // A paused application is toggled back without syncing the infos window's button. An active
    // one is toggled and then has that button synced.
    if (tables::Tables().IsPaused(name)) {
        TogglePause();
        return;
    }
    TogglePause();
    SyncInfosWinPauseButton(name);
}

void MainWindow::UpdatePauseButtonState()
{
    if (!AppListBox || !PauseButton_MainW)
        return;
    const int row = AppListBox->SelectedRowIndex();
    if (row < 0)
        return;
    // Column 1 is the list's hidden state column. Text that matches neither constant leaves the
    // button text as it was.
    const QString state = AppListBox->CellTextAt(row, 1).trimmed();
    if (state == control::kPaused)
        PauseButton_MainW->setText(QStringLiteral("▶ Resume"));
    else if (state == control::kActive)
        PauseButton_MainW->setText(QStringLiteral("⏸ Pause"));
}

void MainWindow::UpdatePauseButtonText() {}

void MainWindow::UpdateSmartSleep()
{
    AppHost *app = AppHost::app();
    if (!app)
        return;
    WindowHost host(*this);
    // Smart sleep counts as off unless the preference is set, because the default passed here is
    // false.
    control::UpdateSmartSleep(host, tables::Tables(), app->GetPrefValue(QStringLiteral("SmartSleepEnabled"), false),
                              app->SleepTracking);
}

void MainWindow::ResumeApp(const QString &name)
{
    // Without an AppHost the call gets this empty map of last analysis times. The map lives until
    // the call returns.
    QHash<QString, QDateTime> none;
    AppHost *app = AppHost::app();
    WindowHost host(*this);
    control::ResumeByProcessId(host, tables::Tables(), app ? app->LastAnalysisPerApp : none, name);
}

void MainWindow::QuitApp(const QString &name)
{
    // After the termination the list is rebuilt, and the first row is selected if any row is left.
    control::TerminateApp(name);
    RefreshAppList();
    if (AppListBox && AppListBox->RowCount() > 0)
        AppListBox->SetSelectedRowIndex(0);
}

bool MainWindow::ResumeBeforeQuit(const QString &name)
{
    WindowHost host(*this);
    // Passes control's answer back unchanged; ForceQuitWindow calls this before it quits an
    // application.
    return control::ResumeBeforeQuit(host, tables::Tables(), name);
}
