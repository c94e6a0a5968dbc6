// SIGTERM, SIGINT and SIGHUP, and the session manager's end of session, reach the
// quit sequence on the main thread: the signal handler only writes the signal's
// number into a pipe that the event loop watches.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "windows/unactivatedautomation.h"

#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

extern "C" void onQuitSignalRaised(int sig)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (g_signalPipe[1] >= 0)
        [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

QString signalName(int sig)
{
    switch (sig) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(sig);
    }
}
} // namespace

void Quolvex::installQuitSignalHandlers()
{
    if (g_signalPipe[0] >= 0)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        framework::DebugLog(QStringLiteral("⚠️ Signaux de fin non surveillés : %1").arg(QString::fromLocal8Bit(strerror(errno))));
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Quolvex::onQuitSignal);

    struct sigaction sa = {};
    sa.sa_handler = onQuitSignalRaised;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void Quolvex::onQuitSignal()
{
    unsigned char buf[32];
    ssize_t n;
    while ((n = ::read(g_signalPipe[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            framework::DebugLog(QStringLiteral("🛑 Signal de fin reçu : %1").arg(signalName(buf[i])));
    }
    RequestQuit(0);
}

void Quolvex::InstallPlatformHooks()
{
    installQuitSignalHandlers();

    // The session ends: the same sequence as any other quit.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { RequestQuit(0); });
    // Should the event loop end by any other road, the stopped processes are still
    // continued and the closing still runs.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        runResumeStep();
        Event_Closing();
    });

    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Event_Activated();
    });

    BindMenuHandlers();
    // A desktop whose windows cannot be listed shows the permission window.
    windows::InstallPermissionPresenter();
}
