/*
 * Builds and shows the search results over the running applications. SearchCandidates merges the
 * last desktop snapshot with names from the threaded refresh. SearchRows filters them into rows.
 * ShowSearchRows puts those rows into the list box and reselects the previously chosen name.
 * RunningAppNamesForSearch reads the desktop's names, and FilterRows offers a simpler filter that
 * shows raw CPU text.
 */
#include "applist/search.h"
#include "applist/appstate.h"

#include "applist/automationpermission.h"
#include "applist/impactlabel.h"
#include "applist/rows.h"
#include "framework/listbox.h"
#include "platform/desktopsession.h"
#include "tables/apptables.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

namespace applist {

namespace {
const QString &kPaused = appstate::Paused;
}

// Example: snapshot [A, B], current [B, C, C, D], states knowing A and C gives [A, C]. A is kept,
// B lacks a state, B is skipped again as a snapshot name, C is added once, and D lacks a state.
QStringList SearchCandidates(const QStringList &snapshot, const QStringList &current,
                             const QHash<QString, QString> &states)
{
    QStringList candidates;
    for (const QString &name : snapshot) {
        if (states.contains(name))
            candidates.append(name);
    }
    // Snapshot names are not deduplicated, while names added from the current list appear at most
    // once.
    const QSet<QString> inSnapshot(snapshot.cbegin(), snapshot.cend());
    QSet<QString> added;
    for (const QString &name : current) {
        if (inSnapshot.contains(name) || added.contains(name) || !states.contains(name))
            continue;
        added.insert(name);
        candidates.append(name);
    }
    return candidates;
}

QList<QStringList> SearchRows(const QStringList &candidates, const QStringList &excluded,
                              const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                              const QString &text)
{
    // The emptiness test uses the trimmed text, so a text made only of spaces matches every
    // candidate.
    const QString trimmed = text.trimmed();
    const QString pattern = trimmed.toLower();
    QList<QStringList> rows;
    for (const QString &name : candidates) {
        if (tables::AppTables::IsSelfName(name) || excluded.contains(name))
            continue;
        if (!trimmed.isEmpty() && !name.toLower().contains(pattern))
            continue;
        const QString state = states.value(name);
        // Unlike the list rebuild, the CPU text goes straight to GetCPUDisplay; a paused
        // application shows the paused text in both cells.
        const QString source = state == kPaused ? kPaused : cpus.value(name, QStringLiteral("0%"));
        rows.append({name, state, GetCPUDisplay(source)});
    }
    return rows;
}

void FocusListUnlessTyping(QWidget *list)
{
    if (!list)
        return;
    const QWidget *focus = QApplication::focusWidget();
    // Focus stays in any line edit of the list's own window; a line edit in another window does
    // not block the move.
    if (qobject_cast<const QLineEdit *>(focus) && focus->window() == list->window())
        return;
    list->setFocus();
}

int ShowSearchRows(framework::ListBox &list, const QList<QStringList> &rows, const QString &previousName)
{
    const QStringList selectedBefore = SelectedNames(list);
    int found = -1;
    {
        const QSignalBlocker blocker(&list);
        list.RemoveAllRows();
        for (const QStringList &row : rows)
            list.AddRow(row);
        // Row 0 is selected first, so the result has a selection even when previousName is missing
        // or not among the rows.
        if (list.RowCount() > 0)
            list.SetSelectedRowIndex(0);
        if (!previousName.isEmpty()) {
            for (int r = 0; r < list.RowCount(); ++r) {
                if (list.CellTextAt(r, 0) == previousName) {
                    found = r;
                    break;
                }
            }
        }
        // The remembered row overrides the default and is scrolled to by its row index.
        if (found >= 0) {
            list.SetSelectedRowIndex(found);
            list.SetScrollPosition(found);
        }
    }
    if (SelectedNames(list) != selectedBefore)
        emit list.SelectionChanged();
    return found;
}

// On a failed read the permission window is shown, and nullopt is still returned so the caller can
// stop.
std::optional<QStringList> RunningAppNamesForSearch()
{
    const std::optional<QStringList> names = platform::DesktopSession::instance().regularAppNames();
    if (!names)
        ShowUnactivatedAutomation();
    return names;
}

QList<QStringList> FilterRows(const QStringList &names, const QStringList &excluded, const tables::AppTables &tables,
                              const QString &text)
{
    const QString pattern = text.toLower().trimmed();
    QList<QStringList> rows;
    for (const QString &name : names) {
        if (tables::AppTables::IsSelfName(name) || excluded.contains(name))
            continue;
        // The text is lowered and trimmed, so a blank text matches every name because every string
        // contains the empty one.
        if (!name.toLower().contains(pattern))
            continue;
        // Any state other than paused reads as Active here.
        const QString state = tables.IsPaused(name) ? tables::Paused : tables::Active;
        const auto cpu = tables.AppCPUList.constFind(name);
        rows.append({name, state, cpu != tables.AppCPUList.constEnd() ? *cpu : QString()});
    }
    return rows;
}

} // namespace applist
