#pragma once
// The one way a test ends its windows between cases: at once, without a close
// event (a close counts as the user's and starts the background pause), with
// the deletions Qt deferred run before the next case.

#include "mainwindow/mainwindow.h"
#include "tables/apptables.h"

#include <QCoreApplication>

namespace testsupport {

inline void endWindow(QWidget *window)
{
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The open single window of type W, if there is one.
template <class W>
void endSingleWindow()
{
    endWindow(W::existing());
}

// A main window, and what the application tables learnt with it: they outlive
// every window, so the next case would otherwise start from this one's state.
inline void endMainWindow(MainWindow *w)
{
    endWindow(w);
    tables::Tables().Clear();
}

// The registered main window, if one is open.
inline void endMainWindow()
{
    endMainWindow(MainWindow::existing());
}

} // namespace testsupport
