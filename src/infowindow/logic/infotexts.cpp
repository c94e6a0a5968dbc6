/*
 * Builds the details window's strings: percent formatting, the peak and average lines, a ten-row
 * load verdict, pause captions and summaries, and the switcher's entries. VerdictTier maps a CPU
 * sample to a row of kTiers, and LoadVerdict joins that row's mark, phrase and advice around the
 * name; states are compared against the table constants Active and Paused.
 */
#include "infowindow/logic/infotexts.h"

#include "tables/apptables.h"

#include <QLocale>

namespace infowindow {

namespace {
// below is the exclusive upper bound of the row; mark, phrase and advice are UTF-8 text joined
// around the name.
struct Tier {
    double below;
    const char *mark;
    const char *phrase;
    const char *advice;
};

// The tenth row stands for 85 and above.
const Tier kTiers[10] = {
    {1.5, "🟢 ", " is nearly idle.", "Its impact is negligible."},
    {3, "🟢 ", " stays very quiet.", "No noticeable effect on performance."},
    {6, "🟡 ", " is slightly active.", "Not critical, but pausing it helps optimize things."},
    {12, "🟡 ", " is using a bit of CPU.", "Pausing now can already lighten the load."},
    {20, "🟠 ", " is fairly active.", "A quick pause could boost your computer’s fluidity."},
    {35, "🟠 ", " is starting to impact performance.", "Recommended pause if you notice slowdowns."},
    {50, "🔴 ", " is using a significant amount of CPU.", "Now’s a good time to pause it."},
    {70, "🔴 ", " is likely slowing your system down.", "Pausing it will help a lot."},
    {85, "🔥 ", " is heavily taxing the CPU.", "Pausing now gives your computer breathing room."},
    {0, "🚨 ", " is maxing out your CPU!", "Pause it now to avoid serious slowdowns."},
};
} // namespace

QString LineEnd()
{
    return QStringLiteral("\n");
}

QString FormatPercentValue(double v)
{
    // Made once: the ticks format several numbers a second.
    static const QLocale locale = [] {
        QLocale l;
        // With grouping off, 1234.5 prints as "1234.5" rather than with a thousands separator.
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale.toString(v, 'f', 1);
}

QString PeakText(double peak)
{
    return QStringLiteral("📈 Last peak: ") + FormatPercentValue(peak) + QStringLiteral(" %");
}

QString AverageText(double average)
{
    return QStringLiteral("📊 Average: ") + FormatPercentValue(average) + QStringLiteral(" %");
}

int VerdictTier(double v)
{
    // Only the first nine bounds are tested. Example: 4.0 is not below 1.5 or 3 but is below 6, so
    // it gets row 3; NaN fails every comparison and lands on row 10.
    for (int i = 0; i < 9; ++i)
        if (v < kTiers[i].below)
            return i + 1;
    return 10;
}

QString LoadVerdict(double v, const QString &name)
{
    // The tier is 1-based, hence the minus one to index kTiers.
    const Tier &t = kTiers[VerdictTier(v) - 1];
    return QString::fromUtf8(t.mark) + name + QString::fromUtf8(t.phrase) + LineEnd() + QString::fromUtf8(t.advice);
}

QString PauseResumeCaption(const QString *state)
{
    if (state) {
        // The entry is trimmed here, unlike in PlayPauseGlyph and StateSummary, which compare the
        // text as given.
        const QString s = state->trimmed();
        if (s == tables::Active)
            return QStringLiteral("⏸ Pause this app");
        if (s == tables::Paused)
            return QStringLiteral("▶ Resume this app");
    }
    // A null pointer or any other state gives the caption without a glyph.
    return QStringLiteral("Pause this app");
}

QString PlayPauseGlyph(const QString &state)
{
    if (state == tables::Active)
        return QStringLiteral("⏸");
    if (state == tables::Paused)
        return QStringLiteral("▶");
    return {};
}

QString StateSummary(const QString &name, const QString &state)
{
    if (state == tables::Active)
        return name + QStringLiteral(" is currently active.") + LineEnd()
               + QStringLiteral("You can pause it to free up resources.");
    if (state == tables::Paused)
        return QStringLiteral("💤 ") + name + QStringLiteral(" is now paused.") + LineEnd()
               + QStringLiteral("Your computer is already breathing easier.");
    return {};
}

QString EndedVerdict(const QString &name)
{
    return name + QStringLiteral(" is no longer running.");
}

QList<SwitcherEntry> SwitcherEntries(const QStringList &names, const QString &shownName)
{
    QList<SwitcherEntry> out;
    for (const QString &name : names) {
        // Skips blank names and any name whose lowercase form contains the program's own name, so
        // the switcher does not list this program.
        if (name.trimmed().isEmpty() || name.toLower().contains(QLatin1String("quolvex")))
            continue;
        out.append({name, name == shownName});
    }
    return out;
}

} // namespace infowindow
