/*
 * Moves freshly read application names into the shared tables and puts rebuilt rows into the list
 * box. TakeRunningNames and MergeFreshNames both point the sampling pass at the new names from the
 * first one and make the tables forget departed applications. ShowRefreshedRows then swaps the
 * rows while keeping the selection by name and the scroll position, and signals a selection change
 * at most once.
 */
#include "applist/refreshapplist.h"

#include "applist/rows.h"
#include "framework/debuglog.h"
#include "framework/listbox.h"
#include "tables/apptables.h"

#include <QSignalBlocker>

namespace applist {

void TakeRunningNames(tables::AppTables &tables, const QStringList &names)
{
    tables.appsToCheck = names;
    tables.currentAppIndexWin = 0;
    // The search looks through the applications running now.
    tables.OriginalAppList = names;
    tables.DropGoneApps(names);
}

void ShowRefreshedRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &remembered,
                       int scroll)
{
    // Taken before the rebuild so the final comparison can tell whether the selected names
    // changed.
    const QStringList selectedBefore = SelectedNames(list);
    {
        const QSignalBlocker blocker(&list);
        list.RemoveAllRows();
        for (const QStringList &row : rows)
            list.AddRow(row);
        // Reselection goes by name, so every row carrying a remembered name is selected again.
        for (int r = 0; r < list.RowCount(); ++r) {
            if (remembered.contains(list.CellTextAt(r, 0)))
                list.SetRowSelectedAt(r, true);
        }
        if (remembered.isEmpty() && list.RowCount() > 0)
            list.SetSelectedRowIndex(0);
        list.SetScrollPosition(scroll);
    }
    if (SelectedNames(list) != selectedBefore)
        emit list.SelectionChanged();
}

void MergeFreshNames(tables::AppTables &tables, const QStringList &fresh)
{
    // Copied before the overwrite, since DropDeparted needs the old names to tell which ones left.
    const QStringList previous = tables.CurrentAppList;
    tables.CurrentAppList = fresh;

    framework::DebugLog(QStringLiteral("📋 visibleApps count = ") + QString::number(fresh.size()));
    for (const QString &name : fresh)
        framework::DebugLog(QStringLiteral("🟦 Detected: ") + name);

    tables.appsToCheck = fresh;
    tables.currentAppIndexWin = 0;
    tables.DropDeparted(previous, fresh);
}

} // namespace applist
