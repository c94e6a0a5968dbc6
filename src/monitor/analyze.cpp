// The batch analysis pass: one process-table read at its first step, then one
// application per step, each step arming the next one 1 ms later.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "monitor/footer.h"
#include "monitor/sampler.h"

#include <QDateTime>

void MainWindow::AnalyzeNextApp()
{
    Quolvex *app = Quolvex::app();
    if (!isVisible())
        return;
    if (app->IsSearchActive) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → ApplyRefreshedData ignoré"));
        return;
    }
    if (app->IsAnalyzing)
        return;
    app->IsAnalyzing = true;
    framework::DebugLog(QStringLiteral("🧩 AnalyzeNextApp started"));

    if (app->currentAppIndexWin == 0)
        app->GetCPUAndStateBatch();

    if (app->currentAppIndexWin > app->appsToCheck.size() - 1) {
        if (cpuAnalysisTimer)
            cpuAnalysisTimer->setEnabled(false);
        UpdateAppListDisplay();
        if (LblTotalCPU)
            LblTotalCPU->setText(monitor::BatchFooterSummary(monitor::ReadRows(AppListBox)));
        if (AppListBox && AppListBox->SelectedRowIndex() < 0 && AppListBox->RowCount() > 0)
            AppListBox->SetSelectedRowIndex(0);
        app->IsAnalyzing = false;
        return;
    }

    const QString name = app->appsToCheck.at(app->currentAppIndexWin);
    if (name.trimmed().isEmpty() || name.toLower().contains(QLatin1String("quolvex"))) {
        framework::DebugLog(QStringLiteral("⛔ App ignorée dans AnalyzeNextApp : ") + name);
        ++app->currentAppIndexWin;
        app->IsAnalyzing = false;
        return;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const auto last = app->LastAnalysisPerApp.constFind(name);
    if (last != app->LastAnalysisPerApp.constEnd()) {
        const double elapsed = (now.toMSecsSinceEpoch() - last->toMSecsSinceEpoch()) / 1000.0;
        if (double(app->CPUAnalysisDelayS) > elapsed) {
            framework::DebugLog(QStringLiteral("⏭ Skipped analysis for ") + name + QStringLiteral(" (trop récent)"));
            ++app->currentAppIndexWin;
            app->IsAnalyzing = false;
            return;
        }
    }
    app->LastAnalysisPerApp.insert(name, now);

    const QString state = AppStateList.value(name, monitor::kActive);
    const QString cpu = AppCPUList.value(name, QStringLiteral("0%"));
    AppStateList.insert(name, state);
    AppCPUList.insert(name, cpu);
    framework::DebugLog(QStringLiteral("🔁 Analyse app : ") + name + QStringLiteral(" → ") + cpu + QStringLiteral(" · ") +
                        state);

    ++app->currentAppIndexWin;
    app->IsAnalyzing = false;
    framework::DelayedCall(1, this, [this] { AnalyzeNextApp(); });
}
