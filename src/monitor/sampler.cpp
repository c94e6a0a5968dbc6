#include "monitor/sampler.h"

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "mainwindow/mainwindow.h"
#include "monitor/cputext.h"
#include "platform/processtable.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace monitor {

void MeasureApp(const QString &name, platform::ProcessTable &table, QHash<QString, QString> &states,
                QHash<QString, QString> &cpus)
{
    if (table.stateOf(name).trimmed() == QLatin1String("T")) {
        states.insert(name, kPaused);
        cpus.insert(name, QStringLiteral("0%"));
        return;
    }
    states.insert(name, kActive);
    cpus.insert(name, CpuTextFromFigure(table.cpuText(name)));
}

StepOutcome SampleStep(const QStringList &apps, qint64 &index, bool monitoringPaused, const QString &ownExecutableName,
                       platform::ProcessTable &table, QHash<QString, QString> &states,
                       QHash<QString, QString> &cpus)
{
    if (monitoringPaused)
        return StepOutcome::Held;
    if (index < 0 || index > apps.size() - 1)
        return StepOutcome::Ended;
    if (index == 0)
        table.beginSamplingPass(); // one /proc walk for the whole pass
    const QString name = apps.at(index);
    ++index; // a skipped name uses up its tick too
    if (name.trimmed().isEmpty() || name == ownExecutableName)
        return StepOutcome::Skipped;
    MeasureApp(name, table, states, cpus);
    return StepOutcome::Measured;
}

QString OwnExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace monitor

void Quolvex::StartCPUAnalysis(const QStringList &apps)
{
    MainWindow *w = MainWindow::existing();
    if (w && w->IsAppMonitoringPaused) {
        framework::DebugLog(QStringLiteral("⏸ Analyse CPU ignorée car monitoring en pause"));
        return;
    }
    if (IsSearchActive) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → [NomDeLaMéthode] ignoré"));
        return;
    }
    appsToCheck = apps;
    currentAppIndexWin = 0;
    if (!w || !w->cpuAnalysisTimer)
        return;
    w->cpuAnalysisTimer->setPeriod(200);
    w->cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
    if (!w->SearchText.trimmed().isEmpty()) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → StartCPUAnalysis ignoré"));
        return;
    }
    w->cpuAnalysisTimer->setEnabled(true);
    framework::DebugLog(QStringLiteral("🚀 Analyse CPU démarrée avec %1 apps").arg(apps.size()));
}

void MainWindow::cpuAnalysisTimer_Action()
{
    // A pause or resume walk holds a message box open: its nested loop must
    // not sample the very applications being stopped; the next tick does.
    if (IsPauseWalkRunning())
        return;
    Quolvex *app = Quolvex::app();
    const monitor::StepOutcome outcome =
        monitor::SampleStep(app->appsToCheck, app->currentAppIndexWin, app->IsAppMonitoringPaused,
                            monitor::OwnExecutableName(), platform::ProcessTable::instance(), AppStateList, AppCPUList);
    if (outcome == monitor::StepOutcome::Ended && cpuAnalysisTimer)
        cpuAnalysisTimer->setEnabled(false);
}
