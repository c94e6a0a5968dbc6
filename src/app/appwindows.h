#pragma once
// Reaching the single-instance windows from the application object without
// creating them, and the windows of other areas it shows.

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace appwindows {

// An open top-level window of that class (for windows this area does not
// include), nullptr when none.
QWidget *openWindowOfClass(const char *className);

// Closes a window as the quit does: its close handlers run, and a window that
// refuses is hidden and deleted all the same.
void closeForQuit(QWidget *window);

} // namespace appwindows
