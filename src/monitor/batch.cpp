#include "monitor/batch.h"

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "mainwindow/mainwindow.h"
#include "monitor/sampler.h"

#include <cmath>

namespace monitor {

QString BatchCpuFigure(double percent)
{
    QString figure = QString::number(std::isfinite(percent) ? percent : 0.0, 'f', 1);
    if (!figure.contains(QLatin1Char('.')) && !figure.contains(QLatin1Char(',')))
        figure += QStringLiteral(".0");
    return figure;
}

bool FillFromProcessUsage(const std::optional<QList<platform::ProcessUsage>> &usage,
                          QHash<QString, QString> &states, QHash<QString, QString> &cpus)
{
    if (!usage)
        return false;
    cpus.clear();
    states.clear();
    for (const platform::ProcessUsage &p : *usage) {
        if (p.name.isEmpty())
            continue;
        const QString cpu = BatchCpuFigure(p.cpuPercent) + QLatin1Char('%');
        states.insert(p.name, p.state == 'T' ? kPaused : kActive);
        cpus.insert(p.name, cpu);
        cpus.insert(p.name + QStringLiteral("_LastUsage"), cpu);
    }
    return true;
}

} // namespace monitor

void Quolvex::GetCPUAndStateBatch()
{
    MainWindow *w = MainWindow::existing();
    if (!w)
        return;
    if (!monitor::FillFromProcessUsage(platform::ProcessTable::instance().processUsage(), w->AppStateList,
                                       w->AppCPUList)) {
        framework::DebugLog(QStringLiteral("❌ Erreur ps -axo"));
        return;
    }
    framework::DebugLog(QStringLiteral("📊 Analyse groupée faite via ps -axo ✅"));
}
