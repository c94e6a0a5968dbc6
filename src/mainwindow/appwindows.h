#pragma once
// Reaching open windows by class without creating them, and closing them as
// the quit does.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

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
