/*
 * Turns a CPU text into the Impact column's words. The paused, loading, "N/A" and blank texts map
 * straight to fixed labels. Any other text loses its first "%", has its first "," made a ".", and
 * must be a plain decimal before it is placed in a band. LabelInputFor prepares a row's text the
 * same way, so a failed measurement reads as "0%".
 */
#include "applist/impactlabel.h"
#include "applist/appstate.h"

#include <QRegularExpression>
#include <cmath>

namespace applist {

namespace {

const QString &kPaused = appstate::Paused;
const QString kLoading = QStringLiteral("⏳ Loading");
const QString kLowImpact = QStringLiteral("🟢 Low Impact");
const QString kIdle = QStringLiteral("⚪ Idle");

QString replaceFirst(QString text, QChar from, QChar to)
{
    const qsizetype i = text.indexOf(from);
    if (i >= 0)
        text[i] = to;
    return text;
}

// A plain decimal number: optional sign, digits, optional "." and digits.
bool parsePlainNumber(const QString &text, double &value)
{
    // Exponents, "inf", hex and grouping separators do not match, so "1e3" gives Idle, not a band.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString formatPercent(double v)
{
    // Whole values print with no decimals. 12.34 gives "12.3", and 0.04 gives "0.0", which is
    // chopped to "0".
    if (v == std::floor(v))
        return QString::number(v, 'f', 0);
    // "0.#": at most one decimal, a zero decimal not written; always a point.
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return replaceFirst(s, QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

QString GetCPUDisplay(const QString &cpuText)
{
    if (cpuText == kPaused)
        return kPaused;
    if (cpuText == kLoading)
        return kLoading;
    if (cpuText == QLatin1String("N/A"))
        return kLowImpact;
    if (cpuText.trimmed().isEmpty())
        return kLowImpact;

    QString number = cpuText;
    const qsizetype pct = number.indexOf(QLatin1Char('%'));
    if (pct >= 0)
        number.remove(pct, 1);
    number = replaceFirst(number, QLatin1Char(','), QLatin1Char('.')).trimmed();

    double v = 0;
    // Text that is not a plain number reads as Idle, unlike the blank text, which reads as Low
    // Impact.
    if (!parsePlainNumber(number, v))
        return kIdle;

    QString label;
    // Each bound is included: 30 is Excessive and 7.99 is Moderate. A negative value falls through
    // to Minimal.
    if (v >= 30.0)
        label = QStringLiteral("🚨 Excessive");
    else if (v >= 20.0)
        label = QStringLiteral("🔴 High");
    else if (v >= 8.0)
        label = QStringLiteral("🟠 Noticeable");
    else if (v >= 3.0)
        label = QStringLiteral("🟡 Moderate");
    else if (v != 0.0)
        label = QStringLiteral("🟢 Minimal");
    else
        return kIdle;

    // A negative value keeps its label without the percentage: "-2%" gives "🟢 Minimal".
    if (v < 0)
        return label;
    return label + QStringLiteral(" (") + formatPercent(v) + QStringLiteral("%)");
}

QString LabelInputFor(const QString &cpuText)
{
    if (cpuText == QLatin1String("N/A") || cpuText.trimmed().isEmpty())
        return QStringLiteral("0%");
    return replaceFirst(cpuText, QLatin1Char(','), QLatin1Char('.'));
}

} // namespace applist
