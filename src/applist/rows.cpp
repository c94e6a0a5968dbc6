/*
 * Turns the name list and the state and CPU tables into rows, writes them into the list box, and
 * later edits one application's state cells in place. BuildRows produces the rows, FillRows
 * replaces the list's rows and restores the selection by name, and SetStateCells updates single
 * cells without a rebuild. FillRows emits one selection signal, and only when the selected names
 * differ.
 */
#include "applist/rows.h"

#include "applist/appstate.h"
#include "applist/impactlabel.h"
#include "framework/listbox.h"
#include "tables/apptables.h"

#include <QSet>
#include <QSignalBlocker>

namespace applist {

QList<QStringList> BuildRows(const QStringList &names, const QStringList &excluded,
                             const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                             bool firstDisplayDone)
{
    const QSet<QString> skip(excluded.cbegin(), excluded.cend());
    QList<QStringList> rows;
    rows.reserve(names.size());
    for (const QString &name : names) {
        if (skip.contains(name) || tables::AppTables::IsSelfName(name))
            continue;
        const QString state = states.value(name, appstate::Active);
        QString impact;
        // The loading text wins over every state until the first display is done, so even a paused
        // application shows it then.
        if (!firstDisplayDone)
            impact = appstate::LoadingCell;
        else if (state == appstate::Paused)
            impact = appstate::Paused;
        else
            impact = GetCPUDisplay(LabelInputFor(cpus.value(name, QStringLiteral("0%"))));
        rows.append({name, state, impact});
    }
    return rows;
}

QStringList SelectedNames(const framework::ListBox &list)
{
    QStringList names;
    for (int row : list.SelectedRows())
        names << list.CellTextAt(row, 0);
    return names;
}

void FillRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &selectNames)
{
    const QStringList before = SelectedNames(list);
    {
        const QSignalBlocker quiet(&list);
        list.setUpdatesEnabled(false);
        list.RemoveAllRows();
        // The row count is set up front so every cell of every row exists before it is written.
        list.setRowCount(int(rows.size()));
        const QSet<QString> wanted(selectNames.cbegin(), selectNames.cend());
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < list.ColumnCount(); ++c)
                list.SetCellTextAt(r, c, c < rows[r].size() ? rows[r][c] : QString());
            if (!wanted.isEmpty() && wanted.contains(rows[r].value(0)))
                list.SetRowSelectedAt(r, true);
        }
        list.setUpdatesEnabled(true);
    }
    if (SelectedNames(list) != before)
        emit list.SelectionChanged();
}

// Scans every row rather than stopping at the first, so duplicate rows of one name all get the
// same cells.
void SetStateCells(framework::ListBox &list, const QString &name, const QString &state, const QString &impact)
{
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.CellTextAt(row, 0) != name)
            continue;
        list.SetCellTextAt(row, 1, state);
        list.SetCellTextAt(row, 2, impact);
    }
}

} // namespace applist
