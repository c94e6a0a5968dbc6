#include "update/versions.h"

#include <QByteArray>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace update {

qint64 VersionPartNumber(const QString &part)
{
    // The leading number of the part: blanks, a sign, digits and an exponent, as
    // a text-to-number conversion reads them; the rest is ignored.
    int i = 0;
    const int n = int(part.size());
    while (i < n && part[i].isSpace())
        ++i;
    const int start = i;
    if (i < n && (part[i] == QLatin1Char('+') || part[i] == QLatin1Char('-')))
        ++i;
    const int digitsStart = i;
    while (i < n && part[i] >= QLatin1Char('0') && part[i] <= QLatin1Char('9'))
        ++i;
    if (i == digitsStart)
        return 0;
    int end = i;
    if (i < n && (part[i] == QLatin1Char('e') || part[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (part[j] == QLatin1Char('+') || part[j] == QLatin1Char('-')))
            ++j;
        const int expStart = j;
        while (j < n && part[j] >= QLatin1Char('0') && part[j] <= QLatin1Char('9'))
            ++j;
        if (j > expStart)
            end = j;
    }
    // No full stop can stand in a part, so the locale's decimal point plays no part.
    const QByteArray number = part.mid(start, end - start).toLatin1();
    const double value = std::strtod(number.constData(), nullptr);
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

int CompareVersions(const QString &first, const QString &second)
{
    const QStringList a = first.split(QLatin1Char('.'));
    const QStringList b = second.split(QLatin1Char('.'));
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? VersionPartNumber(a[i]) : 0;
        const qint64 y = i < b.size() ? VersionPartNumber(b[i]) : 0;
        if (x > y)
            return 1;
        if (x < y)
            return -1;
    }
    return 0;
}

} // namespace update
