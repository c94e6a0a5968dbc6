/*
 * Builds footer and gain texts from the list's rows. ReadRows copies the first three cells of each
 * row. FooterSummary and SearchFooterSummary count rows marked asleep and add the CPU the table
 * holds under their names. BatchFooterSummary adds the rows' own impact cells instead. CPUGainText
 * adds rows whose state is exactly kPaused, and prefers each one's kept CPU text over its latest.
 */
#include "monitor/footer.h"

#include "framework/listbox.h"
#include "monitor/cputext.h"
#include "monitor/sampler.h"
#include "tables/apptables.h"

namespace monitor {

namespace {

const QString kDot = QStringLiteral(" · ");
const QString kSleepMark = QStringLiteral("😴");

QString AppCount(qint64 n)
{
    // 1 gives "1 app" and 2 gives "2 apps".
    return QString::number(n) + QStringLiteral(" app") + (n >= 2 ? QStringLiteral("s") : QString());
}

// Whole number from 1 up, one decimal below (the batch and search footers).
QString StepFigure(double sum)
{
    // 3.7 prints as "4" and 0.74 as "0.7".
    return sum >= 1 ? FormatWhole(sum) : FormatOneDecimal(sum);
}

// Rows whose State cell carries the sleep mark, and the CPU the table holds
// under their names.
void CountPaused(const QList<RowCells> &rows, const QHash<QString, QString> &cpus, qint64 &k, double &sum)
{
    k = 0;
    sum = 0.0;
    for (const RowCells &row : rows) {
        // Containment, so a State cell with more text around the mark still counts.
        if (!row.state.contains(kSleepMark))
            continue;
        ++k;
        // A marked row with no table entry still counts as paused but adds no CPU.
        const auto it = cpus.constFind(row.name);
        if (it == cpus.constEnd())
            continue;
        if (const auto v = CpuTextValue(*it))
            sum += *v;
    }
}

} // namespace

QList<RowCells> ReadRows(const framework::ListBox *list)
{
    QList<RowCells> rows;
    // A null list gives no rows.
    if (!list)
        return rows;
    const int n = list->RowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r)
        rows.append({list->CellTextAt(r, 0), list->CellTextAt(r, 1), list->CellTextAt(r, 2)});
    return rows;
}

QString FooterSummary(const QList<RowCells> &rows, const QHash<QString, QString> &cpus)
{
    const qint64 n = rows.size();
    if (n == 0)
        return QStringLiteral("No app activity detected.");
    qint64 k = 0;
    double sum = 0.0;
    CountPaused(rows, cpus, k, sum);
    QString text = AppCount(n);
    if (k >= 1) {
        text += kDot + QString::number(k) + QStringLiteral(" paused");
        // A sum of 0.3 gives "Slight boost (0.3%)". From 0.5 up it gives the speed text, and at 0
        // only the paused count shows.
        if (sum >= 0.5)
            text += QStringLiteral(" · Speed improved by ") + FormatOneDecimal(sum) + QStringLiteral("%");
        else if (sum > 0)
            text += QStringLiteral(" · Slight boost (") + FormatOneDecimal(sum) + QStringLiteral("%)");
    }
    return text;
}

QString BatchFooterSummary(const QList<RowCells> &rows)
{
    const qint64 n = rows.size();
    if (n == 0)
        return QStringLiteral("No app activity detected.");
    qint64 k = 0;
    double sum = 0.0;
    for (const RowCells &row : rows) {
        const auto v = CpuTextValue(row.impact);
        // A row whose impact is not a number is skipped even when it is marked, so it is not
        // counted as paused, unlike in FooterSummary.
        if (!v)
            continue;
        if (row.state.contains(kSleepMark)) {
            ++k;
            sum += *v;
        }
    }
    QString text = AppCount(n);
    if (k >= 1) {
        text += kDot + QString::number(k) + QStringLiteral(" paused");
        // There is no slight-boost text here: below 0.5 only the paused count shows.
        if (sum >= 0.5)
            text += QStringLiteral(" · Speed improved by ") + StepFigure(sum) + QStringLiteral("%");
    }
    return text;
}

QString SearchFooterSummary(const QList<RowCells> &rows, const QHash<QString, QString> &cpus)
{
    const qint64 n = rows.size();
    if (n == 0)
        return QStringLiteral("No app with this name.");
    qint64 k = 0;
    double sum = 0.0;
    CountPaused(rows, cpus, k, sum);
    QString text = AppCount(n);
    if (k > 0) {
        text += kDot + QString::number(k) + QStringLiteral(" paused");
        if (sum >= 0.5)
            text += QStringLiteral(" · Speed improved by ") + StepFigure(sum) + QStringLiteral("%");
    }
    return text;
}

QString CPUGainText(const QList<RowCells> &rows, const QHash<QString, QString> &cpus)
{
    double total = 0.0;
    for (const RowCells &row : rows) {
        // Exact equality with kPaused, unlike the sleep-mark test the other footers use.
        if (row.state != kPaused)
            continue;
        const QString name = row.name.trimmed();
        QString chosen = QStringLiteral("0");
        // The kept text is preferred over the latest one. With neither, the row adds 0.
        const auto kept = cpus.constFind(tables::AppTables::KeptKey(name));
        if (kept != cpus.constEnd()) {
            chosen = *kept;
        } else {
            const auto latest = cpus.constFind(name);
            if (latest != cpus.constEnd())
                chosen = *latest;
        }
        if (const auto v = CpuTextValue(chosen))
            total += *v;
    }
    // Paused rows at 2.5 and 1.2 give "3.7 % performance gained". A total of 0 gives the prompt
    // instead.
    if (total > 0)
        return QString::number(total, 'f', 1) + QStringLiteral(" % performance gained");
    return QStringLiteral("Pause an App to Run Faster.");
}

} // namespace monitor
