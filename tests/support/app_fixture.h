#pragma once
// The ground the application tests share: a private home for the program's data
// and settings, its web requests kept on the machine, and, for tests that run
// its timers and platform calls, virtual time over fake platform services.

#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"
#include "support/private_home.h"
#include "support/window_fixture.h"

#include <QTemporaryDir>

namespace testsupport {

// For initTestCase: a private home, the web kept local, timers in virtual time
// and fake platform services, which the caller deletes in cleanupTestCase.
inline PlatformFakes *startAppTestCase(const QTemporaryDir &home)
{
    usePrivateHome(home);
    keepWebLocal();
    framework::VirtualClock::enable();
    return new PlatformFakes;
}

} // namespace testsupport
