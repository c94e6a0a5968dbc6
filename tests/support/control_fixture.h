#pragma once
// A main window for the pause and merge tests: built directly (no opening
// handler), with the controls those tests touch filled in where the layout has
// not made them.

#include "framework/listbox.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/window_fixture.h"

#include <QPushButton>

namespace testsupport {

inline MainWindow *makeControlWindow()
{
    auto *w = new MainWindow();
    if (!w->AppListBox) {
        w->AppListBox = new framework::ListBox(w);
        w->AppListBox->SetColumnCount(3);
    }
    w->AppListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (!w->PauseButton_MainW)
        w->PauseButton_MainW = new QPushButton(QStringLiteral("⏸ Pause"), w);
    if (!w->cpuAnalysisTimer)
        w->cpuAnalysisTimer = new framework::Timer(200, framework::Timer::RunMode::Off, w);
    if (!w->ApplyRefreshedDataTimer)
        w->ApplyRefreshedDataTimer = new framework::Timer(50, framework::Timer::RunMode::Off, w);
    // The window's own timers (refresh, sampling, animations) stay still unless
    // a test arms one: virtual time must move only what the test drives.
    for (framework::Timer *t : w->findChildren<framework::Timer *>())
        t->setRunMode(framework::Timer::RunMode::Off);
    return w;
}

// Ends a window of makeControlWindow (see endMainWindow).
inline void endControlWindow(MainWindow *&w)
{
    endMainWindow(w);
    w = nullptr;
}

// Rows of (name, state, impact) straight into the list.
inline void setRows(MainWindow *w, const QList<QStringList> &rows)
{
    w->AppListBox->RemoveAllRows();
    for (const QStringList &r : rows)
        w->AppListBox->AddRow(r);
}

inline void selectRows(MainWindow *w, const QList<int> &rows)
{
    w->AppListBox->clearSelection();
    for (int r : rows)
        w->AppListBox->SetRowSelectedAt(r, true);
}

} // namespace testsupport
