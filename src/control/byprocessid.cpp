// Resume of one application through its kept process id, and termination of
// an application by name.
#include "app/quolvex.h"
#include "control/pauseresume.h"
#include "framework/modal.h"
#include "mainwindow/mainwindow.h"
#include "platform/processtable.h"

#include <csignal>

void MainWindow::ResumeApp(const QString &name)
{
    const auto entry = AppPIDList.constFind(name);
    if (entry == AppPIDList.constEnd()) {
        framework::Modal::message(QStringLiteral("⚠️ Could not find PID for “") + name + QStringLiteral("”."), this);
        return;
    }
    // Only a decimal id > 0 of one of the user's own processes is signalled.
    const auto pid = platform::ProcessTable::parsePid(entry.value());
    if (!pid || !platform::ProcessTable::instance().signalPid(*pid, SIGCONT)) {
        framework::Modal::message(QStringLiteral("❌ Failed to resume the application."), this);
        return;
    }

    Quolvex *app = Quolvex::app();
    if (app)
        app->LastAnalysisPerApp.remove(name);
    AppStateList.insert(name, control::kActive);
    AppCPUList.remove(name);
    AppCPUList.remove(name + QStringLiteral("_LastUsage"));
    if (app) {
        app->currentAppIndexWin = 0;
        app->appsToCheck = QStringList{name};
    }
    if (cpuAnalysisTimer) {
        // Before any pass has set it the timer is still off: make it tick so the
        // application gets measured.
        if (cpuAnalysisTimer->runMode() == framework::Timer::RunMode::Off)
            cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
        cpuAnalysisTimer->setEnabled(true);
    }
    if (app)
        app->IsAnalyzing = false;
    SyncInfosWinPauseButton(name);
    UpdateAppListDisplay();
}

void MainWindow::QuitApp(const QString &name)
{
    // Only the processes whose name is exactly this one. A stopped process keeps
    // a terminate signal pending until it continues, so continue them after.
    platform::ProcessTable &table = platform::ProcessTable::instance();
    if (const auto pids = table.pidsOf(name)) {
        for (pid_t pid : *pids) {
            if (table.signalPid(pid, SIGTERM))
                table.signalPid(pid, SIGCONT);
        }
    }
    RefreshAppList();
    if (AppListBox && AppListBox->RowCount() > 0)
        AppListBox->SetSelectedRowIndex(0);
}
