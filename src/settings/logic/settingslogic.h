#pragma once
// What the settings window decides without any window: the rows of its two
// pop-ups and the values they stand for, the rules of the exclusions editor,
// the applications its chooser offers and the preferences a reset leaves.

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace settingslogic {

// ---- refresh interval of the main list ----
const QStringList &refreshRows();
// The refresh period of a row, looked up in the table; nullopt for a row
// outside it (no row included).
std::optional<qint64> refreshPeriodForRow(int row);
// The row that shows a stored "refresh_interval_ms" (invalid: key absent).
int refreshRowForStored(const QVariant &stored);
constexpr int kRefreshDefaultRow = 1;
// The period with no stored value, the "10 s" the pop-up then shows.
constexpr qint64 kDefaultRefreshMs = 10000;
// No refresh period is ever shorter.
constexpr qint64 kMinimumRefreshMs = 1000;

// ---- background monitoring pause ----
const QStringList &backgroundRows();
// The delay of a row (-1 never, 0 at once); nullopt outside the table.
std::optional<qint64> backgroundDelayForRow(int row);
// The row that shows a stored "pause_background_delay_ms": an absent key row 2
// ("10 s"), a value the table does not hold row 1 ("5 s").
int backgroundRowForStored(const QVariant &stored);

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
// The rows the two pop-ups show for those preferences.
int resetRefreshRow();
int resetBackgroundRow();

} // namespace settingslogic
