// The sampling requests of the application object: thin calls into monitor/
// that start or feed the main window's pass.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "monitor/batch.h"
#include "monitor/notice.h"
#include "monitor/refreshgate.h"
#include "monitor/sampler.h"
#include "platform/processtable.h"

using monitor::Guard;

// Reads one batch from the process table into the tables, and only while a main window exists.
void Quolvex::GetCPUAndStateBatch()
{
    if (!MainWindow::existing())
        return;
    monitor::ReadBatch(platform::ProcessTable::instance(), tables::Tables());
}

void Quolvex::SendSmartSleepNotification(const QString &name)
{
    monitor::SendSmartSleepNotification(name);
}

void Quolvex::StartCPUAnalysis(const QStringList &apps)
{
    MainWindow *w = MainWindow::existing();
    // Two guards refuse the pass in turn, first a paused monitoring window, then an active search;
    // each ends with a trace line and no pass begun.
    if (w && w->RefreshStop({Guard::WindowMonitoringPaused})) {
        framework::DebugLog(QStringLiteral("⏸ Analyse CPU ignorée car monitoring en pause"));
        return;
    }
    if (monitor::FirstStop({Guard::SearchActive}, {}, tables::Tables())) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → [NomDeLaMéthode] ignoré"));
        return;
    }
    // The pass begins even with no main window or timer; only the timer's start needs them.
    monitor::BeginPass(tables::Tables(), apps);
    if (!w || !w->cpuAnalysisTimer)
        return;
    w->cpuAnalysisTimer->setPeriod(200);
    w->cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
    // The period and run mode are already set here, so a search-text stop leaves the timer set up
    // but does not enable it.
    if (w->RefreshStop({Guard::SearchText})) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → StartCPUAnalysis ignoré"));
        return;
    }
    w->cpuAnalysisTimer->setEnabled(true);
    framework::DebugLog(QStringLiteral("🚀 Analyse CPU démarrée avec %1 apps").arg(apps.size()));
}
