#pragma once
// The merge of a fresh list of application names with the state and CPU
// tables into the main list's rows (name, state, impact label).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace framework {
class ListBox;
}

namespace applist {

// One row per name, in order (duplicates kept), without the excluded names and
// the program's own; a paused application reads "😴 Paused" in both cells.
QList<QStringList> MergeRows(const QStringList &names, const QHash<QString, QString> &states,
                             const QHash<QString, QString> &cpus, const QStringList &excluded);

// Drops the state and CPU entries of the previous names that are not listed any
// more; the kept "_LastUsage" texts stay.
void DropGoneApps(const QStringList &previous, const QStringList &fresh, QHash<QString, QString> &states,
                  QHash<QString, QString> &cpus);

// The names of the selected rows, in row order.
QStringList SelectedNames(const framework::ListBox &list);

// Replaces every row and selects again the rows whose name was selected. The
// selection-changed signal fires once at the end, and only when the selected
// names changed.
void FillRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &selectNames);

} // namespace applist
