#pragma once
// The main window as the program opens it (through instance(), so its opening
// runs), over fake platform services and in virtual time, and the program-wide
// state put back between tests.

#include "app/quolvex.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "support/app_fixture.h"
#include "support/platform_fakes.h"

#include <QTemporaryDir>

namespace testsupport {

inline void resetProgramState()
{
    Quolvex *app = Quolvex::app();
    app->AppPreferences.reset();
    app->PauseInBackgroundDelayMS = 0;
    app->IsFirstDisplayDone = false;
    app->IsMainWindowOpeningAllowed = true;
    app->UserClosedMainWindow = false;
    app->IsQuitting = false;
    app->IsAppMonitoringPaused = false;
    app->IsAnalyzing = false;
    app->IsSearchActive = false;
    MonitoringManager::IsMonitoringPaused = false;
    MonitoringManager::IsRefreshThreadLocked = false;
}

// For init: the program-wide state put back and fresh fake platform services
// whose desktop offers `desktopNames`; the caller deletes them in cleanup.
inline PlatformFakes *beginMainWindowTest(const QStringList &desktopNames = {})
{
    resetProgramState();
    auto *fakes = new PlatformFakes;
    fakes->desktop.names = desktopNames;
    return fakes;
}

// The main window opened (and shown, when asked) as the program opens it,
// past the creation's own apply step (which rebuilds the rows), with no
// sampling pass running: the periodic road may run. Virtual time only.
inline MainWindow *openMainWindow(bool shown = false)
{
    MainWindow *w = MainWindow::instance();
    if (shown)
        w->show();
    framework::VirtualClock::advance(60);
    w->cpuAnalysisTimer->setEnabled(false);
    return w;
}

// The window system's activation and deactivation of the window.
inline void activate(MainWindow *w)
{
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &e);
}
inline void deactivate(MainWindow *w)
{
    QEvent e(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &e);
}

// Lets the window's 3-second close lock pass.
inline void unlockClosing()
{
    Quolvex::app()->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(-1);
}

} // namespace testsupport
