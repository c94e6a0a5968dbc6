/*
 * Maps the settings dialog's row lists to stored millisecond values and back, formats durations,
 * edits the excluded-applications list and gives the values a reset writes. Each row list pairs
 * with its value table by position, so the two must keep the same order and length.
 */
#include "settings/logic/settingslogic.h"

#include <array>

namespace settingslogic {

namespace {

constexpr std::array<qint64, 5> kRefreshValues{5000, 10000, 15000, 20000, 30000};
// Row 0, Instant, is 0 and the last row, Never, is -1; the order matches backgroundRows.
constexpr std::array<qint64, 9> kBackgroundValues{0, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, -1};
template <size_t N>
std::optional<qint64> valueAt(const std::array<qint64, N> &table, int row)
{
    // A row outside the table, such as -1, gives nullopt.
    if (row < 0 || row >= static_cast<int>(N))
        return std::nullopt;
    return table[static_cast<size_t>(row)];
}

template <size_t N>
int rowOf(const std::array<qint64, N> &table, qint64 value)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    // A value not in the table, such as 7000, gives -1.
    return -1;
}

} // namespace

const QStringList &refreshRows()
{
    static const QStringList rows{QStringLiteral("5 s"), QStringLiteral("10 s"), QStringLiteral("15 s"),
                                  QStringLiteral("20 s"), QStringLiteral("30 s")};
    return rows;
}

std::optional<qint64> refreshPeriodForRow(int row)
{
    return valueAt(kRefreshValues, row);
}

int refreshRowOf(qint64 periodMs)
{
    return rowOf(kRefreshValues, periodMs);
}

const QStringList &backgroundRows()
{
    static const QStringList rows{QStringLiteral("Instant"), QStringLiteral("5 s"),    QStringLiteral("10 s"),
                                  QStringLiteral("30 s"),    QStringLiteral("1 min"),  QStringLiteral("5 min"),
                                  QStringLiteral("10 min"),  QStringLiteral("30 min"), QStringLiteral("Never")};
    return rows;
}

std::optional<qint64> backgroundDelayForRow(int row)
{
    return valueAt(kBackgroundValues, row);
}

int backgroundRowOf(qint64 delayMs)
{
    return rowOf(kBackgroundValues, delayMs);
}

QString durationText(qint64 ms)
{
    // Whole minutes read as minutes: 300000 gives "5 min"; 0 is kept out so it reads "0 s", and
    // 7500 gives "7.5 s" since 'g' drops trailing zeros.
    if (ms != 0 && ms % 60000 == 0)
        return QStringLiteral("%1 min").arg(ms / 60000);
    return QStringLiteral("%1 s").arg(QString::number(static_cast<double>(ms) / 1000.0, 'g', 12));
}

QString chosenName(const QString &rowText)
{
    return rowText;
}

bool canExclude(const QString &rowText, const QStringList &excluded)
{
    const QString name = chosenName(rowText);
    // A name is refused when blank, when it holds '|', or when already listed, so the list stays
    // free of duplicates.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('|')) && !excluded.contains(name);
}

bool addExclusion(QStringList &excluded, const QString &rowText)
{
    if (!canExclude(rowText, excluded))
        return false;
    excluded.append(chosenName(rowText));
    return true;
}

bool removeExclusion(QStringList &excluded, const QString &name)
{
    const qsizetype at = excluded.indexOf(name);
    if (at < 0)
        return false;
    excluded.removeAt(at);
    return true;
}

// Keeps the order of current, dropping names already excluded.
QStringList runningChoices(const QStringList &current, const QStringList &storedExcluded)
{
    QStringList rows;
    for (const QString &name : current)
        if (!storedExcluded.contains(name))
            rows.append(name);
    return rows;
}

// The stored values 5000 and 10000 match row 0 of the refresh table and row 2 of the background
// table.
QVariantMap resetPreferences()
{
    // The three entries of the original reset, with the keys the running
    // program reads for coloured icons, exclusions and Smart Sleep.
    return QVariantMap{
        {QStringLiteral("refresh_interval_ms"), qint64(5000)},
        {QStringLiteral("refresh_background_ms"), qint64(10000)},
        {QStringLiteral("colored_icons"), false},
        {QStringLiteral("color_usage_icons"), false},
        {QStringLiteral("excluded_apps"), QString()},
        {QStringLiteral("SmartSleepEnabled"), false},
    };
}

} // namespace settingslogic
