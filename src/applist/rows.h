#pragma once
// The main list's rows (name, state, impact label): built from the tables,
// put into the list, and the state and impact cells of one application.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace framework {
class ListBox;
}

namespace applist {

// One row (name, state, Impact cell) per name, in order (duplicates kept),
// without the excluded applications and the program itself. Before the first
// display the Impact cell reads "⌛ Loading…"; a paused application reads
// "😴 Paused" in both cells.
QList<QStringList> BuildRows(const QStringList &names, const QStringList &excluded,
                             const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                             bool firstDisplayDone);

// The names of the selected rows, in row order.
QStringList SelectedNames(const framework::ListBox &list);

// Replaces every row and selects again the rows whose name was selected. The
// selection-changed signal fires once at the end, and only when the selected
// names changed.
void FillRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &selectNames);

// The state and impact cells of every row of that application: the one
// writer of those cells outside a rebuild.
void SetStateCells(framework::ListBox &list, const QString &name, const QString &state, const QString &impact);

} // namespace applist
