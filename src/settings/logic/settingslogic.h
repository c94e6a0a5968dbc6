#pragma once
// What the settings window decides without any window: the rows of its two
// pop-ups and the values they stand for, the rules of the exclusions editor,
// the applications its chooser offers and the preferences a reset leaves.

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace settingslogic {

// The pop-ups show the value in force. A value no row lists (from an edited
// file) gets a row of its own after the table's, whose choice changes nothing.

// ---- refresh interval of the main list ----
const QStringList &refreshRows();
// The refresh period of a row, looked up in the table; nullopt for a row
// outside it (no row included).
std::optional<qint64> refreshPeriodForRow(int row);
// The row of the table that lists a period; -1 when none does.
int refreshRowOf(qint64 periodMs);

// ---- background monitoring pause ----
const QStringList &backgroundRows();
// The delay of a row (-1 never, 0 at once); nullopt outside the table.
std::optional<qint64> backgroundDelayForRow(int row);
// The row of the table that lists a delay; -1 when none does.
int backgroundRowOf(qint64 delayMs);

// The text of the own row of an unlisted value: "7 s", "2.5 s", "2 min".
QString durationText(qint64 ms);

// ---- exclusions ----
// A chosen name as the editor takes it: exact, since a name that differs by a
// blank at its end is another application.
QString chosenName(const QString &rowText);
// Whether the chosen name may be added: not blank, not excluded yet, and
// without "|", which the stored form uses between names.
bool canExclude(const QString &rowText, const QStringList &excluded);
// Appends the chosen name when it may be added; true when it was.
bool addExclusion(QStringList &excluded, const QString &rowText);
// Takes out the first entry equal to name; true when one was found.
bool removeExclusion(QStringList &excluded, const QString &name);
// The running applications the chooser offers: the current list in its order,
// without the names the stored exclusions hold.
QStringList runningChoices(const QStringList &current, const QStringList &storedExcluded);

// ---- reset ----
// The whole preferences a reset leaves.
QVariantMap resetPreferences();

} // namespace settingslogic
