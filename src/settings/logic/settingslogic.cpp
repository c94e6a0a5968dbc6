#include "settings/logic/settingslogic.h"

#include <array>

namespace settingslogic {

namespace {

constexpr std::array<qint64, 5> kRefreshValues{5000, 10000, 15000, 20000, 30000};
constexpr std::array<qint64, 9> kBackgroundValues{0, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, -1};
constexpr int kBackgroundUnlistedRow = 1;
constexpr int kBackgroundAbsentRow = 2;

// A stored integer: whole numbers of any JSON form, nothing else.
std::optional<qint64> storedInteger(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return stored.toLongLong();
    case QMetaType::Double: {
        const double d = stored.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

template <size_t N>
std::optional<qint64> valueAt(const std::array<qint64, N> &table, int row)
{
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

int refreshRowForStored(const QVariant &stored)
{
    const std::optional<qint64> v = storedInteger(stored);
    const int row = v ? rowOf(kRefreshValues, *v) : -1;
    return row >= 0 ? row : kRefreshDefaultRow;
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

int backgroundRowForStored(const QVariant &stored)
{
    if (!stored.isValid())
        return kBackgroundAbsentRow;
    const std::optional<qint64> v = storedInteger(stored);
    const int row = v ? rowOf(kBackgroundValues, *v) : -1;
    return row >= 0 ? row : kBackgroundUnlistedRow;
}

QString chosenName(const QString &rowText)
{
    return rowText;
}

bool canExclude(const QString &rowText, const QStringList &excluded)
{
    const QString name = chosenName(rowText);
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

QStringList runningChoices(const QStringList &current, const QStringList &storedExcluded)
{
    QStringList rows;
    for (const QString &name : current)
        if (!storedExcluded.contains(name))
            rows.append(name);
    return rows;
}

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

int resetRefreshRow()
{
    return refreshRowForStored(resetPreferences().value(QStringLiteral("refresh_interval_ms")));
}

int resetBackgroundRow()
{
    // The background pause delay has no entry after a reset; the row is the one
    // an opening shows then, whose delay the closing stores as 10000.
    return backgroundRowForStored(QVariant());
}

} // namespace settingslogic
