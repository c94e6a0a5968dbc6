// The decorated list builder (glyph before the name, raw CPU text or a coloured
// dot) and the batch sampler over the whole process table. Neither is on a
// live path of the program.
#include "applist/decorated.h"

#include "applist/appstate.h"
#include "framework/debuglog.h"
#include "platform/processtable.h"
#include "tables/apptables.h"

#include <QSet>

namespace {
// The paused text a row shows in place of its CPU, and the one a coloured row never turns into a
// dot.
const QString &kPaused = appstate::Paused;

QString replaceFirstComma(QString text)
{
    const qsizetype i = text.indexOf(QLatin1Char(','));
    if (i >= 0)
        text[i] = QLatin1Char('.');
    return text;
}

// Drops the first "%" and reads the rest as a number, text that does not parse counting as 0. The
// bounds are strict: "20%" is not above 20, so it gets 🟡, while "20.1%" gets 🟠.
QString colouredDot(const QString &display)
{
    QString number = display;
    const qsizetype pct = number.indexOf(QLatin1Char('%'));
    if (pct >= 0)
        number.remove(pct, 1);
    bool ok = false;
    double v = number.trimmed().toDouble(&ok);
    if (!ok)
        v = 0;
    if (v > 50)
        return QStringLiteral("🔴");
    if (v > 20)
        return QStringLiteral("🟠");
    if (v > 5)
        return QStringLiteral("🟡");
    return QStringLiteral("🟢");
}
} // namespace

namespace applist {


QList<QStringList> DecoratedRows(const QStringList &names, const tables::AppTables &tables,
                                 const QStringList &excludedList, bool coloured)
{
    const QSet<QString> excluded(excludedList.cbegin(), excludedList.cend());
    QList<QStringList> rows;
    for (const QString &name : names) {
        if (excluded.contains(name))
            continue;
        // A name missing from the state table counts as active, and one missing from the CPU table
        // counts as "0%".
        const QString state = tables.AppStateList.value(name, appstate::Active);
        const QString cpu = tables.AppCPUList.value(name, QStringLiteral("0%"));
        QString display;
        // A paused row shows the paused text instead of its CPU. A failed ("N/A") or blank
        // measurement shows "0%".
        if (state == kPaused)
            display = kPaused;
        else if (cpu == QLatin1String("N/A") || cpu.trimmed().isEmpty())
            display = QStringLiteral("0%");
        else
            display = replaceFirstComma(cpu);
        // In coloured mode the CPU text becomes a dot, but a paused row keeps its text.
        const QString third = coloured && display != kPaused ? colouredDot(display) : display;
        if (tables::AppTables::IsSelfName(name))
            continue;
        const QString glyph = state == kPaused ? QStringLiteral("⏸ ") : QStringLiteral("⏵ ");
        rows.append({glyph + name, state, third});
    }
    return rows;
}

void ReadBatchWithIds(platform::ProcessTable &table, tables::AppTables &tables)
{
    // No usage means the process table could not be read: the failure is logged and the tables
    // stay as they were.
    const auto usage = table.processUsage();
    if (!usage) {
        framework::DebugLog(QStringLiteral("❌ ps -axo failed"));
        return;
    }
    QList<tables::AppTables::Reading> readings;
    for (const platform::ProcessUsage &p : *usage) {
        if (p.name.trimmed().isEmpty() || tables::AppTables::IsSelfName(p.name))
            continue;
        // A process in state 'T' counts as paused. The CPU is written with one decimal and a "%",
        // so 12.345 becomes "12.3%".
        readings.append({p.name, p.state == 'T' ? kPaused : appstate::Active,
                         QString::number(p.cpuPercent, 'f', 1) + QStringLiteral("%"), p.pid});
    }
    // All readings go in at once, with their process ids.
    tables.LoadReadingsWithIds(readings);
    framework::DebugLog(QStringLiteral("✅ Analyse groupée via ps -axo"));
}

} // namespace applist
