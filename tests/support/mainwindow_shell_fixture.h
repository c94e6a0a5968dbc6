#pragma once
// The main window as the program opens it (through instance(), so its opening
// runs), over fake platform services and in virtual time, and the program-wide
// state put back between tests.

#include "app/monitoringmanager.h"
#include "app/quolvex.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace testsupport {

// Environment every main-window test sets before the application touches it.
inline void prepareMainWindowTestEnvironment(QTemporaryDir &dir)
{
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    // The window's own update request must not leave the machine.
    qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9");
}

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

inline void destroyMainWindow()
{
    delete MainWindow::existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets the window's 3-second close lock pass.
inline void unlockClosing()
{
    Quolvex::app()->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(-1);
}

} // namespace testsupport
