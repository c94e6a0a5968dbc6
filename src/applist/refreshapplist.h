#pragma once
// Rebuilding the main list from the applications running on the desktop, and
// the threaded refresh's merge of fresh names.

#include <QList>
#include <QString>
#include <QStringList>

namespace framework {
class ListBox;
}
namespace tables {
class AppTables;
}

namespace applist {

// The names running now become the sampling pass's names and the search's
// base; the tables forget every application not among them.
void TakeRunningNames(tables::AppTables &tables, const QStringList &names);

// The rows in place of the list's, the remembered names selected again (the
// first row when none was remembered), the scroll position kept. The list's
// selection handler hears of it once, when the selection changed.
void ShowRefreshedRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &remembered,
                       int scroll);

// The threaded refresh's fresh names: they become the current list and the
// sampling pass's names; the applications of the previous current list that
// left are forgotten.
void MergeFreshNames(tables::AppTables &tables, const QStringList &fresh);

} // namespace applist
