#include "control/pauseresume.h"

#include "applist/impactlabel.h"
#include "applist/rows.h"
#include "framework/displayname.h"
#include "framework/listbox.h"
#include "framework/modal.h"
#include "platform/processtable.h"
#include "tables/apptables.h"

#include <csignal>

namespace control {

namespace {

int g_walkDepth = 0;

enum class Liveness { Running, Closed, Failed };

// `pgrep -x`: running when at least one process of the user has that very name.
Liveness livenessOf(const QString &name)
{
    const auto pids = platform::ProcessTable::instance().pidsOf(name);
    if (!pids)
        return Liveness::Failed;
    return pids->isEmpty() ? Liveness::Closed : Liveness::Running;
}

// A listed application no sampling pass has measured yet runs: its row says
// "Active", and the pause acts on it like on any other.
QString stateOf(const tables::AppTables &tables, const QString &name)
{
    return tables.AppStateList.value(name, kActive);
}

void showCells(PauseHost &host, const QString &name, const QString &state, const QString &impact)
{
    if (framework::ListBox *list = host.List())
        applist::SetStateCells(*list, name, state, impact);
}

// The CPU text of a freshly resumed application that kept none.
QString measureCpu(const QString &name)
{
    const QString sum = platform::ProcessTable::instance().cpuText(name).trimmed();
    return sum.isEmpty() ? QStringLiteral("0%") : sum + QStringLiteral("%");
}

// Signals every process of the name once the application is known to run.
// When it does not go through, the user is told why (a closed application also
// refreshes the list) and the answer is false.
bool signalRunningApp(PauseHost &host, const QString &name, int signal, const QString &failed, const QString &closed)
{
    // The program is quitting: its last resume must stay the last word.
    if (signal == SIGSTOP && platform::ProcessTable::stopsRefused())
        return false;
    switch (livenessOf(name)) {
    case Liveness::Failed:
        framework::Modal::message(failed, host.DialogParent());
        return false;
    case Liveness::Closed:
        framework::Modal::message(closed, host.DialogParent());
        host.RefreshAppList();
        return false;
    case Liveness::Running:
        break;
    }
    if (platform::ProcessTable::instance().signalAll(name, signal) <= 0) {
        framework::Modal::message(failed, host.DialogParent());
        return false;
    }
    return true;
}

// The tables and the rows after the application's processes were continued.
void markResumed(PauseHost &host, tables::AppTables &tables, const QString &name)
{
    if (!tables.MarkActive(name))
        tables.Record(name, kActive, measureCpu(name));
    showCells(host, name, kActive,
              host.FirstDisplayDone() ? applist::GetCPUDisplay(tables.AppCPUList.value(name)) : kLoadingCell);
}

// After one named application changed: the header, the details window, the
// row's paint and the footer.
void finishNamed(PauseHost &host, const QString &name)
{
    host.UpdatePauseButtonState();
    host.SyncInfosWinPauseButton(name);
    if (framework::ListBox *list = host.List())
        list->viewport()->update();
    host.UpdateCPULabel();
    host.UpdateCPUGain();
}

} // namespace

WalkGuard::WalkGuard()
{
    ++g_walkDepth;
}

WalkGuard::~WalkGuard()
{
    --g_walkDepth;
}

bool WalkRunning()
{
    return g_walkDepth > 0;
}

void PauseOneApp(PauseHost &host, tables::AppTables &tables, const QString &name)
{
    // An excluded application has no row: stopped, it would be out of reach.
    if (host.IsExcluded(name)) {
        framework::Modal::message(QStringLiteral("ℹ️ “") + framework::DisplayName(name)
                                      + QStringLiteral("” is excluded, so Quolvex does not pause it. "
                                                       "Remove it from the excluded apps in Settings to pause it."),
                                  host.DialogParent());
        return;
    }
    if (!signalRunningApp(host, name, SIGSTOP, QStringLiteral("❌ Failed to pause the application: ") + framework::DisplayName(name),
                          QStringLiteral("😌 “") + framework::DisplayName(name) + QStringLiteral("” is already closed. No need to pause it.")))
        return;
    tables.MarkPaused(name);
    showCells(host, name, kPaused, kPaused);
}

void ResumeOneApp(PauseHost &host, tables::AppTables &tables, const QString &name)
{
    if (!signalRunningApp(host, name, SIGCONT, QStringLiteral("❌ Failed to resume the application: ") + framework::DisplayName(name),
                          QStringLiteral("ℹ️ “") + framework::DisplayName(name)
                              + QStringLiteral("” is already closed. No need to resume it, it’s gone for now.")))
        return;
    markResumed(host, tables, name);
}

void FinishToggle(PauseHost &host)
{
    host.UpdatePauseButtonState();
    if (framework::ListBox *list = host.List()) {
        const int row = list->SelectedRowIndex();
        if (row >= 0)
            host.SyncInfosWinPauseButton(list->CellTextAt(row, 0));
        list->viewport()->update();
    }
    host.UpdateCPUGain();
}

void TogglePause(PauseHost &host, tables::AppTables &tables)
{
    framework::ListBox *list = host.List();
    if (!list)
        return;
    if (list->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select one or more applications."), host.DialogParent());
        return;
    }

    WalkGuard walking;

    // The applications selected now, each once, in row order, with the state
    // that decides their direction. A rebuild during the walk moves rows, so
    // each turn finds its application's row afresh.
    QStringList names;
    QHash<QString, QString> startState;
    for (int row = 0; row < list->RowCount(); ++row) {
        if (!list->RowSelectedAt(row))
            continue;
        const QString name = list->CellTextAt(row, 0);
        if (names.contains(name))
            continue;
        names << name;
        startState.insert(name, stateOf(tables, name));
    }

    for (const QString &name : std::as_const(names)) {
        list = host.List();
        if (!list)
            return;
        bool listed = false;
        for (int row = 0; row < list->RowCount() && !listed; ++row)
            listed = list->CellTextAt(row, 0) == name;
        if (!listed)
            continue;
        const QString state = stateOf(tables, name);
        // A Smart Sleep pause nested in a rebuild of this walk may have acted
        // on it already: do not turn that back.
        if (state != startState.value(name))
            continue;
        if (state == kActive)
            PauseOneApp(host, tables, name);
        else if (state == kPaused)
            ResumeOneApp(host, tables, name);
    }

    FinishToggle(host);
}

void ToggleNamedApp(PauseHost &host, tables::AppTables &tables, const QString &name)
{
    {
        WalkGuard walking;
        if (tables.IsPaused(name))
            ResumeOneApp(host, tables, name);
        else
            PauseOneApp(host, tables, name);
    }
    finishNamed(host, name);
}

void ResumeByProcessId(PauseHost &host, tables::AppTables &tables, QHash<QString, QDateTime> &lastAnalysis,
                       const QString &name)
{
    const auto entry = tables.AppPIDList.constFind(name);
    if (entry == tables.AppPIDList.constEnd()) {
        framework::Modal::message(QStringLiteral("⚠️ Could not find PID for “") + framework::DisplayName(name) + QStringLiteral("”."),
                                  host.DialogParent());
        return;
    }
    // Only a decimal id > 0 of one of the user's own processes is signalled.
    const auto pid = platform::ProcessTable::parsePid(entry.value());
    if (!pid || !platform::ProcessTable::instance().signalPid(*pid, name, SIGCONT)) {
        framework::Modal::message(QStringLiteral("❌ Failed to resume the application."), host.DialogParent());
        return;
    }

    lastAnalysis.remove(name);
    tables.MarkActiveUnmeasured(name);
    tables.currentAppIndexWin = 0;
    tables.appsToCheck = QStringList{name};
    host.StartSamplingTimer();
    tables.IsAnalyzing = false;
    host.SyncInfosWinPauseButton(name);
    host.UpdateAppListDisplay();
}

bool ResumeBeforeQuit(PauseHost &host, tables::AppTables &tables, const QString &name)
{
    // A stopped process can answer neither a polite quit nor SIGTERM, and a
    // row left "paused" for a gone application would lie: continue it first.
    const bool pausedHere = tables.AppStateList.value(name).trimmed() == kPaused;
    platform::ProcessTable &table = platform::ProcessTable::instance();
    if (!pausedHere && table.stateOf(name) != QLatin1String("T"))
        return true;
    if (table.signalAll(name, SIGCONT) <= 0)
        return false;
    if (!tables.AppStateList.contains(name))
        return true;
    tables.MarkActive(name);
    framework::ListBox *list = host.List();
    if (!list)
        return true;
    applist::SetStateCells(*list, name, kActive,
                           applist::GetCPUDisplay(tables.AppCPUList.value(name, QStringLiteral("0%"))));
    // The whole row loses its paused tint, and the footer its paused count.
    list->viewport()->update();
    host.UpdateCPULabel();
    host.UpdatePauseButtonState();
    return true;
}

void ReleaseExcludedApp(PauseHost &host, tables::AppTables &tables, QHash<QString, double> &sleepTracking,
                        const QString &name)
{
    sleepTracking.remove(name);
    if (!tables.IsPaused(name))
        return;
    // None left is no failure: an application that ended is not paused either.
    if (platform::ProcessTable::instance().signalAll(name, SIGCONT) < 0) {
        framework::Modal::message(QStringLiteral("❌ Failed to resume the application: ") + framework::DisplayName(name),
                                  host.DialogParent());
        return;
    }
    markResumed(host, tables, name);
    finishNamed(host, name);
}

void TerminateApp(const QString &name)
{
    // Only the processes whose name is exactly this one. A stopped process keeps
    // a terminate signal pending until it continues, so continue them after.
    platform::ProcessTable &table = platform::ProcessTable::instance();
    if (const auto pids = table.pidsOf(name)) {
        for (pid_t pid : *pids) {
            if (table.signalPid(pid, name, SIGTERM))
                table.signalPid(pid, name, SIGCONT);
        }
    }
}

} // namespace control
