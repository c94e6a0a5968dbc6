#pragma once
// Rebuilding the main list from the applications running on the desktop.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace framework {
class ListBox;
}

namespace applist {

// Column-0 texts of the selected rows, in row order.
QStringList SelectedNames(const framework::ListBox *list);

// The program itself: any name whose lower-case form contains "quolvex".
bool IsSelfName(const QString &name);

// Removes from both tables the entries of state-table keys that are not among
// names (kept CPU texts under name + "_LastUsage" stay).
void DropGoneApps(const QStringList &names, QHash<QString, QString> &states, QHash<QString, QString> &cpus);

// One row (name, state, Impact cell) per name, in order, without the excluded
// applications and the program itself.
QList<QStringList> BuildRows(const QStringList &names, const QStringList &excluded,
                             const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                             bool firstDisplayDone);

} // namespace applist
