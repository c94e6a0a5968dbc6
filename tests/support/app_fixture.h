#pragma once
// The ground the application tests share: a private home for the program's data
// and settings, its web requests kept on the machine, and, for tests that run
// its timers and platform calls, virtual time over fake platform services.

#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"
#include "support/private_home.h"
#include "support/window_fixture.h"

#include <QTemporaryDir>

namespace testsupport {

// Environment every main-window test sets before the application touches it.
inline void prepareMainWindowTestEnvironment(const QTemporaryDir &dir)
{
    usePrivateHome(dir);
    // The window's own update request must not leave the machine.
    keepWebLocal();
}

// For initTestCase of the tests that drive the window in virtual time.
inline void startMainWindowTestCase(const QTemporaryDir &dir)
{
    prepareMainWindowTestEnvironment(dir);
    framework::VirtualClock::enable();
}

// For initTestCase: a private home, the web kept local, timers in virtual time
// and fake platform services, which the caller deletes in cleanupTestCase.
inline PlatformFakes *startAppTestCase(const QTemporaryDir &home)
{
    startMainWindowTestCase(home);
    return new PlatformFakes;
}

// For init: fake platform services and a recorder that answers every message
// box, for a case that drives the main window.
inline void beginWindowCase(PlatformFakes *&fakes, framework::ModalRecorder *&modal)
{
    fakes = new PlatformFakes;
    modal = new framework::ModalRecorder;
}

// For cleanup: the main window ended (see endMainWindow), then what
// beginWindowCase made.
inline void endWindowCase(PlatformFakes *&fakes, framework::ModalRecorder *&modal)
{
    endMainWindow();
    delete modal;
    modal = nullptr;
    delete fakes;
    fakes = nullptr;
}

} // namespace testsupport
