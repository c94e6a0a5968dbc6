/*
 * Reads CPU in two ways: one name's stored text in the CPU table parsed as a number, and a fresh
 * process-table read summed per process name into new texts.
 */
#include "monitor/cpuqueries.h"

#include "monitor/cputext.h"
#include "platform/processtable.h"

#include <cmath>

namespace monitor {

double CpuFigure(const QHash<QString, QString> &cpus, const QString &name)
{
    const auto it = cpus.constFind(name);
    if (it == cpus.constEnd())
        return 0;
    QString t = *it;
    const int pct = t.indexOf(QLatin1Char('%'));
    // Only the first "%" is removed: "12,5 %" becomes "12,5", then "12.5", which parses as 12.5.
    if (pct >= 0)
        t.remove(pct, 1);
    t = t.trimmed();
    // A decimal comma reads like a point.
    const int comma = t.indexOf(QLatin1Char(','));
    // The comma is replaced only when there is no point. "1,234.5" stays as it is, fails to parse
    // and gives 0.
    if (comma >= 0 && !t.contains(QLatin1Char('.')))
        t[comma] = QLatin1Char('.');
    return ParseCpuNumber(t).value_or(0.0);
}

std::optional<QHash<QString, QString>> CpuByProcessName(platform::ProcessTable &table)
{
    const auto usage = table.processUsage();
    if (!usage)
        return std::nullopt;
    QHash<QString, double> sums;
    for (const platform::ProcessUsage &p : *usage)
        sums[p.name] += std::isfinite(p.cpuPercent) ? p.cpuPercent : 0.0;
    QHash<QString, QString> result;
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
        result.insert(it.key(), QString::asprintf("%.6g", it.value()) + QLatin1Char('%'));
    return result;
}

} // namespace monitor
