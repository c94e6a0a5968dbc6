/*
 * Converts between CPU texts and numbers. The parsers give nullopt for anything that is not a
 * finite C-locale number. CpuTextFromFigure turns a table figure into stored text, with "0%" for
 * empty or non-finite input. The two formatters print footer figures and write minus zero as "0".
 */
#include "monitor/cputext.h"

#include <cmath>

namespace monitor {

std::optional<double> ParseCpuNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> CpuTextValue(const QString &cpuText)
{
    QString t = cpuText;
    const int pct = t.indexOf(QLatin1Char('%'));
    // Only the first "%" goes, so "5%%" keeps one and gives nullopt.
    if (pct >= 0)
        t.remove(pct, 1);
    return ParseCpuNumber(t);
}

QString CpuTextFromFigure(const QString &figure)
{
    const QString t = figure.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0%");
    // The figure is stored as the table printed it; only a figure that reads as
    // nan or inf is no measurement.
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "nan" and "inf" parse but are not finite. Text that does not parse but contains either, such
    // as "-nan(ind)", also gives "0%". Any other non-number passes through with "%" added: "N/A"
    // becomes "N/A%".
    if (ok && !std::isfinite(v))
        return QStringLiteral("0%");
    if (!ok) {
        const QString lower = t.toLower();
        if (lower.contains(QLatin1String("nan")) || lower.contains(QLatin1String("inf")))
            return QStringLiteral("0%");
    }
    return t + QLatin1Char('%');
}

QString FormatOneDecimal(double v)
{
    QString s = QString::number(v, 'f', 1);
    // 2.0 gives "2.0" and then "2"; 2.46 gives "2.5".
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    // -0.04 prints as "-0.0", the chop leaves "-0", and this makes it "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatWhole(double v)
{
    QString s = QString::number(v, 'f', 0);
    // -0.4 rounds to "-0", written here as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace monitor
