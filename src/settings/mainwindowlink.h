#pragma once
// What the settings window asks of the main window, in one place. A closed
// main window is not opened for it: the main window reads the same
// preferences when it opens.

#include <QtGlobal>

namespace mainwindowlink {

// Rebuilds the main list from the exclusions in force.
void RefreshAppList();
// Makes row 0 of the main list the selected row when the list has rows.
void SelectFirstRow();
// Sets the period of the main list's refresh timer.
void SetRefreshPeriod(qint64 ms);

} // namespace mainwindowlink
