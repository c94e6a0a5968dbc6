// The main-thread half of the threaded refresh: fresh names, a new sampling
// pass, Smart Sleep, the rows and the footer.
#include "applist/appstate.h"
#include "applist/merge.h"

#include "app/quolvex.h"
#include "applist/impactlabel.h"
#include "framework/debuglog.h"
#include "framework/listbox.h"
#include "mainwindow/mainwindow.h"
#include "platform/desktopsession.h"

#include <QSet>
#include <QSignalBlocker>

namespace applist {

namespace {
// Aliases of the shared state texts; a row's state is told paused or not by comparing against
// them.
const QString &kActive = appstate::Active;
const QString &kPaused = appstate::Paused;

} // namespace

// Each kept name gets its state from the table, or Active when the table lacks it. Its impact cell
// shows the paused text for a paused application, and otherwise the CPU text, defaulting to "0%",
// passed through LabelInputFor and then GetCPUDisplay. Example: "Mail" with no entries in either
// table becomes {"Mail", Active, GetCPUDisplay(LabelInputFor("0%"))}.
QList<QStringList> MergeRows(const QStringList &names, const QHash<QString, QString> &states,
                             const QHash<QString, QString> &cpus, const QStringList &excluded)
{
    const QSet<QString> skip(excluded.cbegin(), excluded.cend());
    QList<QStringList> rows;
    rows.reserve(names.size());
    for (const QString &name : names) {
        if (skip.contains(name))
            continue;
        const QString state = states.value(name, kActive);
        const QString input = state == kPaused ? kPaused : LabelInputFor(cpus.value(name, QStringLiteral("0%")));
        // Any name holding the program's own name, in any letter case, is left out, including
        // helpers whose names only contain it.
        if (name.contains(QLatin1String("quolvex"), Qt::CaseInsensitive))
            continue;
        rows.append({name, state, GetCPUDisplay(input)});
    }
    return rows;
}

// Only names from previous that are absent from fresh are removed, and only their exact keys.
// Companion keys such as name + "_LastUsage", and entries for names never in previous, stay.
void DropGoneApps(const QStringList &previous, const QStringList &fresh, QHash<QString, QString> &states,
                  QHash<QString, QString> &cpus)
{
    const QSet<QString> listed(fresh.cbegin(), fresh.cend());
    for (const QString &name : previous) {
        if (listed.contains(name))
            continue;
        states.remove(name);
        cpus.remove(name);
    }
}

QStringList SelectedNames(const framework::ListBox &list)
{
    QStringList names;
    for (int row : list.SelectedRows())
        names << list.CellTextAt(row, 0);
    return names;
}

// Snapshots the selected names and rebuilds every row with signals blocked and painting off. It
// then selects each row whose first cell is a remembered name, so duplicates of a name are all
// selected. One SelectionChanged follows only when the selected names, compared in order, differ
// from before.
void FillRows(framework::ListBox &list, const QList<QStringList> &rows, const QStringList &selectNames)
{
    const QStringList before = SelectedNames(list);
    {
        // The blocker lives only to the closing brace, so signals are unblocked again before the
        // single emit below.
        const QSignalBlocker quiet(&list);
        list.setUpdatesEnabled(false);
        list.RemoveAllRows();
        list.setRowCount(int(rows.size()));
        const QSet<QString> wanted(selectNames.cbegin(), selectNames.cend());
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < list.ColumnCount(); ++c)
                list.SetCellTextAt(r, c, c < rows[r].size() ? rows[r][c] : QString());
            // With no names to select, the rebuilt list keeps no selection.
            if (!wanted.isEmpty() && wanted.contains(rows[r].value(0)))
                list.SetRowSelectedAt(r, true);
        }
        list.setUpdatesEnabled(true);
    }
    if (SelectedNames(list) != before)
        emit list.SelectionChanged();
}

} // namespace applist

// Runs in this order: skip checks, progress bar setup, a second search and analysis check, the
// desktop read and merge, then the footer and a sampling restart. Each early return leaves the
// rows as they are.
void MainWindow::ApplyRefreshedData()
{
    using framework::DebugLog;
    Quolvex *app = Quolvex::app();
    if (!app)
        return;

    if (app->IsSearchActive) {
        DebugLog(QStringLiteral("🔍 Recherche active → [NomDeLaMéthode] ignoré"));
        return;
    }
    // A pause or resume walk is waiting on the user or the system: come back at
    // the next tick rather than rebuild the rows under it.
    if (IsPauseWalkRunning()) {
        // Re-armed as a one-shot, so this method runs again on the next tick once the walk has
        // finished.
        if (ApplyRefreshedDataTimer) {
            ApplyRefreshedDataTimer->setRunMode(framework::Timer::RunMode::Single);
            ApplyRefreshedDataTimer->setEnabled(true);
        }
        return;
    }

    if (ProgressRefreshBar) {
        ProgressRefreshBar->setVisible(true);
        ProgressRefreshBar->setValue(0);
    }
    if (ProgressBarAnimationTimer)
        ProgressBarAnimationTimer->setEnabled(true);
    if (ProgressBarHideTimer) {
        ProgressBarHideTimer->setPeriod(1500);
        ProgressBarHideTimer->setRunMode(framework::Timer::RunMode::Single);
    }
    // A manual refresh runs a determinate bar animated every 10 ms, repeating.
    if (IsProgressRefreshManual) {
        ProgressValue = 0;
        if (ProgressRefreshBar) {
            ProgressRefreshBar->setValue(0);
            SetProgressIndeterminate(false);
        }
        if (ProgressBarAnimationTimer) {
            ProgressBarAnimationTimer->setPeriod(10);
            ProgressBarAnimationTimer->setRunMode(framework::Timer::RunMode::Multiple);
        }
    }

    // With non-blank search text the sampling pass is stopped and marked idle, and the rows stay
    // as the search shows them.
    if (!SearchText.trimmed().isEmpty()) {
        app->IsAnalyzing = false;
        if (cpuAnalysisTimer)
            cpuAnalysisTimer->setEnabled(false);
        DebugLog(QStringLiteral("🔍 Recherche active → ApplyRefreshData ignoré + timers coupés"));
        return;
    }
    if (app->IsAnalyzing) {
        DebugLog(QStringLiteral("⏳ Analyse déjà en cours (App.IsAnalyzing), skip Refresh."));
        return;
    }

    // Taken before the rows change, so the rebuild can reselect by name.
    const QStringList remembered = AppListBox ? applist::SelectedNames(*AppListBox) : QStringList();

    // The desktop session answers a list of names, so a name holding ", " stays whole.
    const std::optional<QStringList> query = platform::DesktopSession::instance().regularAppNames();
    // When the desktop cannot be read, the tables and rows stay untouched, and the footer and
    // timer check below still run.
    if (query) {
        const QStringList &fresh = *query;
        const QStringList previous = CurrentAppList;
        CurrentAppList = fresh;

        DebugLog(QStringLiteral("📋 visibleApps count = ") + QString::number(fresh.size()));
        for (const QString &name : fresh)
            DebugLog(QStringLiteral("🟦 Detected: ") + name);

        // The sampling pass restarts from the first fresh name, ticking every 75 ms.
        app->appsToCheck = fresh;
        app->currentAppIndexWin = 0;
        if (cpuAnalysisTimer) {
            cpuAnalysisTimer->setPeriod(75);
            cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
            cpuAnalysisTimer->setEnabled(true);
        }

        // Departed applications are dropped before Smart Sleep and the row rebuild, so neither of
        // them sees their old entries.
        applist::DropGoneApps(previous, fresh, AppStateList, AppCPUList);

        UpdateSmartSleep();

        if (AppListBox) {
            const QList<QStringList> rows =
                applist::MergeRows(CurrentAppList, AppStateList, AppCPUList, app->GetExcludedApps());
            applist::FillRows(*AppListBox, rows, remembered);
        }
    }

    UpdateCPULabel();

    // Fallback: if sampling is off and no analysis is running, including after a failed desktop
    // read, the pass restarts from index 0.
    if (cpuAnalysisTimer && !cpuAnalysisTimer->enabled() && !app->IsAnalyzing) {
        cpuAnalysisTimer->setPeriod(75);
        cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
        app->currentAppIndexWin = 0;
        cpuAnalysisTimer->setEnabled(true);
        DebugLog(QStringLiteral("🚨 Analyse CPU forcée après RefreshAppList"));
    }
}
