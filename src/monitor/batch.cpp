/*
 * Loads the process table's usage list into the application tables. ReadBatch fetches the list and
 * logs the outcome. FillFromProcessUsage turns each named process into a name, a paused or active
 * state and a CPU text, then hands the whole list to LoadReadingsKeepingEach. An unread table
 * returns false, and the tables are not touched.
 */
#include "monitor/batch.h"

#include "framework/debuglog.h"
#include "monitor/sampler.h"
#include "tables/apptables.h"

#include <cmath>

namespace monitor {

QString BatchCpuFigure(double percent)
{
    // A non-finite value prints as 0.0. With one fixed decimal, 3.14159 gives "3.1".
    QString figure = QString::number(std::isfinite(percent) ? percent : 0.0, 'f', 1);
    if (!figure.contains(QLatin1Char('.')) && !figure.contains(QLatin1Char(',')))
        figure += QStringLiteral(".0");
    return figure;
}

bool FillFromProcessUsage(const std::optional<QList<platform::ProcessUsage>> &usage, tables::AppTables &tables)
{
    if (!usage)
        return false;
    QList<tables::AppTables::Reading> readings;
    readings.reserve(usage->size());
    for (const platform::ProcessUsage &p : *usage) {
        if (p.name.isEmpty())
            continue;
        // State 'T' maps to paused and anything else to active. A process at 2.5 becomes "2.5%".
        // Processes without a name are dropped.
        readings.append({p.name, p.state == 'T' ? kPaused : kActive, BatchCpuFigure(p.cpuPercent) + QLatin1Char('%')});
    }
    tables.LoadReadingsKeepingEach(readings);
    return true;
}

void ReadBatch(platform::ProcessTable &table, tables::AppTables &tables)
{
    if (!FillFromProcessUsage(table.processUsage(), tables)) {
        framework::DebugLog(QStringLiteral("❌ Erreur ps -axo"));
        return;
    }
    framework::DebugLog(QStringLiteral("📊 Analyse groupée faite via ps -axo ✅"));
}

} // namespace monitor
