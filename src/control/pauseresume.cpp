#include "control/pauseresume.h"

#include "app/quolvex.h"
#include "applist/impactlabel.h"
#include "framework/modal.h"
#include "mainwindow/mainwindow.h"
#include "platform/processtable.h"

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

void setCellsOf(MainWindow &w, const QString &name, int column, const QString &text)
{
    framework::ListBox *list = w.AppListBox;
    if (!list)
        return;
    for (int row = 0; row < list->RowCount(); ++row)
        if (list->CellTextAt(row, 0) == name)
            list->SetCellTextAt(row, column, text);
}

QString lastUsageKey(const QString &name)
{
    return name + QStringLiteral("_LastUsage");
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
bool signalRunningApp(MainWindow &w, const QString &name, int signal, const QString &failed, const QString &closed)
{
    // The program is quitting: its last resume must stay the last word.
    if (signal == SIGSTOP && platform::ProcessTable::stopsRefused())
        return false;
    switch (livenessOf(name)) {
    case Liveness::Failed:
        framework::Modal::message(failed, &w);
        return false;
    case Liveness::Closed:
        framework::Modal::message(closed, &w);
        w.RefreshAppList();
        return false;
    case Liveness::Running:
        break;
    }
    if (platform::ProcessTable::instance().signalAll(name, signal) <= 0) {
        framework::Modal::message(failed, &w);
        return false;
    }
    return true;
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

void PauseOneApp(MainWindow &w, const QString &name)
{
    if (!signalRunningApp(w, name, SIGSTOP, QStringLiteral("❌ Failed to pause the application: ") + name,
                          QStringLiteral("😌 “") + name + QStringLiteral("” is already closed. No need to pause it.")))
        return;
    w.AppStateList.insert(name, kPaused);
    setCellsOf(w, name, 1, kPaused);
    setCellsOf(w, name, 2, kPaused);
    const auto cpu = w.AppCPUList.constFind(name);
    if (cpu != w.AppCPUList.constEnd())
        w.AppCPUList.insert(lastUsageKey(name), cpu.value());
}

void ResumeOneApp(MainWindow &w, const QString &name)
{
    if (!signalRunningApp(w, name, SIGCONT, QStringLiteral("❌ Failed to resume the application: ") + name,
                          QStringLiteral("ℹ️ “") + name
                              + QStringLiteral("” is already closed. No need to resume it, it’s gone for now.")))
        return;
    w.AppStateList.insert(name, kActive);
    setCellsOf(w, name, 1, kActive);

    const QString key = lastUsageKey(name);
    if (w.AppCPUList.contains(key))
        w.AppCPUList.insert(name, w.AppCPUList.take(key));
    else
        w.AppCPUList.insert(name, measureCpu(name));

    const bool firstDisplayDone = Quolvex::app() && Quolvex::app()->IsFirstDisplayDone;
    setCellsOf(w, name, 2, firstDisplayDone ? applist::GetCPUDisplay(w.AppCPUList.value(name)) : kLoadingCell);
}

void FinishToggle(MainWindow &w)
{
    w.UpdatePauseButtonState();
    if (w.AppListBox) {
        const int row = w.AppListBox->SelectedRowIndex();
        if (row >= 0)
            w.SyncInfosWinPauseButton(w.AppListBox->CellTextAt(row, 0).trimmed());
        w.AppListBox->viewport()->update();
    }
    w.UpdateCPUGain();
}

} // namespace control

bool MainWindow::IsPauseWalkRunning()
{
    return control::WalkRunning();
}

void MainWindow::TogglePause()
{
    if (!AppListBox)
        return;
    if (AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select one or more applications."), this);
        return;
    }

    control::WalkGuard walking;

    // The applications selected now, each once, in row order, with the state
    // that decides their direction. A rebuild during the walk moves rows, so
    // each turn finds its application's row afresh.
    QStringList names;
    QHash<QString, QString> startState;
    for (int row = 0; row < AppListBox->RowCount(); ++row) {
        if (!AppListBox->RowSelectedAt(row))
            continue;
        const QString name = AppListBox->CellTextAt(row, 0);
        if (names.contains(name))
            continue;
        names << name;
        startState.insert(name, AppStateList.value(name));
    }

    for (const QString &name : std::as_const(names)) {
        if (!AppListBox)
            return;
        bool listed = false;
        for (int row = 0; row < AppListBox->RowCount() && !listed; ++row)
            listed = AppListBox->CellTextAt(row, 0) == name;
        if (!listed)
            continue;
        const auto entry = AppStateList.constFind(name);
        if (entry == AppStateList.constEnd())
            continue;
        // A Smart Sleep pause nested in a rebuild of this walk may have acted
        // on it already: do not turn that back.
        if (entry.value() != startState.value(name))
            continue;
        if (entry.value() == control::kActive)
            control::PauseOneApp(*this, name);
        else if (entry.value() == control::kPaused)
            control::ResumeOneApp(*this, name);
    }

    control::FinishToggle(*this);
}

void MainWindow::PauseApp(const QString &name)
{
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return;
    const QString state = AppStateList.value(name, control::kActive);
    if (state == control::kPaused) {
        TogglePause();
        return;
    }
    TogglePause();
    SyncInfosWinPauseButton(name);
}

void MainWindow::UpdatePauseButtonState()
{
    if (!AppListBox || !PauseButton_MainW)
        return;
    const int row = AppListBox->SelectedRowIndex();
    if (row < 0)
        return;
    const QString state = AppListBox->CellTextAt(row, 1).trimmed();
    if (state == control::kPaused)
        PauseButton_MainW->setText(QStringLiteral("▶ Resume"));
    else if (state == control::kActive)
        PauseButton_MainW->setText(QStringLiteral("⏸ Pause"));
}

void MainWindow::UpdatePauseButtonText() {}
