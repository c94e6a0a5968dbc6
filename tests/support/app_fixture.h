#pragma once
// The ground the application tests share: a private home for the program's data
// and settings, its web requests kept on the machine, and, for tests that run
// its timers and platform calls, virtual time over fake platform services.

#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"

#include <QPointer>
#include <QTemporaryDir>

namespace testsupport {

// The program's data and settings go to "data" and "config" inside `home`.
inline void usePrivateHome(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
}

// The program's own web requests go to a closed local port.
inline void keepWebLocal()
{
    qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9");
}

// For initTestCase: a private home, the web kept local, timers in virtual time
// and fake platform services, which the caller deletes in cleanupTestCase.
inline PlatformFakes *startAppTestCase(const QTemporaryDir &home)
{
    usePrivateHome(home);
    keepWebLocal();
    framework::VirtualClock::enable();
    return new PlatformFakes;
}

// Ends the main window, if one is open, past every close refusal, and forgets
// what the application tables learnt, so the next case starts from nothing.
inline void closeMainWindow()
{
    QPointer<MainWindow> w = MainWindow::existing();
    if (w) {
        w->ForceClose = true;
        w->close();
        delete w.data();
    }
    tables::Tables().Clear();
}

} // namespace testsupport
