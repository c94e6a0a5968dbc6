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

// Lets the window's 3-second close lock pass.
inline void unlockClosing()
{
    Quolvex::app()->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(-1);
}

} // namespace testsupport
