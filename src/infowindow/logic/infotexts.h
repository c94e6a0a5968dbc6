#pragma once
// The words and captions of the details window: the load verdict in ten tiers,
// the peak and average lines, the pause captions and state summaries, and the
// entries of the application switcher.

#include <QList>
#include <QString>
#include <QStringList>

namespace infowindow {

// The pattern "0.0": one decimal, the locale's decimal separator, no grouping.
QString FormatPercentValue(double v);

// "📈 Last peak: 12.3 %" / "📊 Average: 4.0 %".
QString PeakText(double peak);
QString AverageText(double average);

// The row (1..10) of the load wording for a sample: the first bound the sample
// is strictly below; 85 and above (and a sample that is no number) take row 10.
int VerdictTier(double v);
// Mark + name + phrase, a line end, advice.
QString LoadVerdict(double v, const QString &name);

// Caption of the hidden pause button for a state entry (nullptr: no entry).
QString PauseResumeCaption(const QString *state);
// The glyph for a trimmed state text: "⏸" for Active, "▶" for Paused, "" for
// any other (the caller leaves the caption as it is).
QString PlayPauseGlyph(const QString &state);
// What a pause or resume writes into the summary label; the name as passed.
QString StateSummary(const QString &name, const QString &state);
// The verdict once the shown application has ended; the name as passed.
QString EndedVerdict(const QString &name);

// The switcher's entries: the names of the current list in order, leaving out
// blank names and our own; `checked` for the exact name shown (a name that
// differs by a blank is another application).
struct SwitcherEntry {
    QString text;
    bool checked = false;
};
QList<SwitcherEntry> SwitcherEntries(const QStringList &names, const QString &shownName);

// The native line end that joins two lines of a label.
QString LineEnd();

} // namespace infowindow
