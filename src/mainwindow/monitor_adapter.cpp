// The sampling members of the main window: thin calls into monitor/ over the
// application tables.

#include "apphost/apphost.h"
#include "control/pauseresume.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "monitor/analyze.h"
#include "monitor/cpuqueries.h"
#include "monitor/footer.h"
#include "monitor/sampler.h"
#include "platform/processtable.h"

using monitor::Guard;

// Copies the current flags into a GateState and passes them, with the guards in the caller's
// order, to monitor::FirstStop. Callers treat an empty answer as go-ahead, and compare a returned
// guard to pick their log line.
std::optional<Guard> MainWindow::RefreshStop(std::initializer_list<Guard> order) const
{
    monitor::GateState state;
    state.windowMonitoringPaused = IsAppMonitoringPaused;
    state.monitoringSuspended = MonitoringManager::IsMonitoringPaused;
    state.refreshThreadLocked = MonitoringManager::IsRefreshThreadLocked;
    // Search text made only of spaces counts as no search.
    state.searchText = !SearchText.trimmed().isEmpty();
    // The sampling pass counts as under way while the analysis timer exists and is enabled.
    state.samplingPass = cpuAnalysisTimer && cpuAnalysisTimer->enabled();
    state.pauseWalk = control::WalkRunning();
    return monitor::FirstStop(order, state, tables::Tables());
}

void MainWindow::cpuAnalysisTimer_Action()
{
    // A pause or resume walk holds a message box open: its nested loop must
    // not sample the very applications being stopped; the next tick does.
    if (RefreshStop({Guard::PauseWalk}))
        return;
    // Only an Ended outcome turns the sampling timer off. Any other outcome leaves it running for
    // its next tick.
    if (monitor::SampleNext(platform::ProcessTable::instance(), tables::Tables()) == monitor::StepOutcome::Ended
        && cpuAnalysisTimer)
        cpuAnalysisTimer->setEnabled(false);
}

void MainWindow::AnalyzeNextApp()
{
    // A hidden window runs no step and arms no next one, so the chain halts here.
    if (!isVisible())
        return;
    // Only the search stop is logged. A stop because of a running analysis returns silently.
    if (const auto stop = RefreshStop({Guard::SearchActive, Guard::Analyzing})) {
        if (*stop == Guard::SearchActive)
            framework::DebugLog(QStringLiteral("🔍 Recherche active → ApplyRefreshedData ignoré"));
        return;
    }
    AppHost *app = AppHost::app();
    // The pass works on the shared tables and the application's last-analysis map, with its delay
    // taken from CPUAnalysisDelayS.
    monitor::AnalyzePass pass{tables::Tables(), app->LastAnalysisPerApp, app->CPUAnalysisDelayS};
    pass.readBatch = [app] { app->GetCPUAndStateBatch(); };
    // Once the pass ends: the sampling timer goes off, the rows are redrawn, the batch footer is
    // built from the list's own cells, and row 0 is selected when the list has rows but no
    // selection.
    pass.passEnded = [this] {
        if (cpuAnalysisTimer)
            cpuAnalysisTimer->setEnabled(false);
        UpdateAppListDisplay();
        if (LblTotalCPU)
            LblTotalCPU->setText(monitor::BatchFooterSummary(monitor::ReadRows(AppListBox)));
        if (AppListBox && AppListBox->SelectedRowIndex() < 0 && AppListBox->RowCount() > 0)
            AppListBox->SetSelectedRowIndex(0);
    };
    // Each step arms the next through framework::DelayedCall rather than calling AnalyzeNextApp
    // directly.
    pass.scheduleNext = [this] { framework::DelayedCall(1, this, [this] { AnalyzeNextApp(); }); };
    monitor::AnalyzeStep(pass);
}

void MainWindow::ComputeRefreshData()
{
    framework::DebugLog(QStringLiteral("🧠 ComputeRefreshData running"));
    // Logs the paused case; it changes no state either way.
    if (RefreshStop({Guard::WindowMonitoringPaused}))
        framework::DebugLog(QStringLiteral("⏸ ComputeRefreshData ignoré (monitoring en pause)"));
}

void MainWindow::AdjustRefreshSpeed(bool) {}

double MainWindow::GetGlobalCPUUsage(const QString &name) const
{
    // GetGlobalCPUUsage and GetCPUUsage read the same table. A name with no entry gives 0.
    return monitor::CpuFigure(AppCPUList, name);
}

double MainWindow::GetCPUUsage(const QString &name) const
{
    return monitor::CpuFigure(AppCPUList, name);
}

QHash<QString, QString> MainWindow::GetAllCPUData()
{
    const auto data = monitor::CpuByProcessName(platform::ProcessTable::instance());
    // When the process table cannot be read, a message box is shown and an empty hash is returned.
    if (!data) {
        framework::Modal::message(QStringLiteral("Failed to retrieve CPU data. Error code: 1"), this);
        return {};
    }
    return *data;
}

QString MainWindow::cpuValue() const
{
    return QString();
}

bool MainWindow::isBackground() const
{
    return false;
}

void MainWindow::UpdateCPULabel()
{
    if (!LblTotalCPU)
        return;
    LblTotalCPU->setText(monitor::FooterSummary(monitor::ReadRows(AppListBox), AppCPUList));
}

void MainWindow::RecountFooter()
{
    // While monitoring is suspended, the footer keeps what Suspend wrote there.
    if (!LblTotalCPU || RefreshStop({Guard::MonitoringSuspended}))
        return;
    // With a search, the search footer is used, which has its own text for an empty list.
    if (!SearchText.trimmed().isEmpty())
        LblTotalCPU->setText(monitor::SearchFooterSummary(monitor::ReadRows(AppListBox), AppCPUList));
    else
        UpdateCPULabel();
}

void MainWindow::UpdateCPUGain()
{
    if (!CPUGainLabel)
        return;
    CPUGainLabel->setText(monitor::CPUGainText(monitor::ReadRows(AppListBox), AppCPUList));
}
