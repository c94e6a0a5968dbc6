#pragma once
// The main window for the benchmarks that drive it: offscreen, over fake
// platform services, its trace dropped and its timers off.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"

namespace bench {

// Call before the application object is made.
inline void useOffscreen()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline MainWindow *quietMainWindow()
{
    framework::setDebugLogSink([](const QString &) {});
    auto *w = new MainWindow();
    for (framework::Timer *t : w->findChildren<framework::Timer *>())
        t->setRunMode(framework::Timer::RunMode::Off);
    return w;
}

} // namespace bench
