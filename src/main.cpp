#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "platform/resumewatcher.h"
#include "platform/singleinstance.h"

#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Last: Xlib's macros (None, Bool, Status) would clash with Qt's headers.
#include <X11/Xlib.h>

namespace {

// Qt's X platform aborts without a display and tells the user to reinstall.
// Say in one line what is missing instead, and end with a code of our own.
constexpr int kNoDisplayExit = 2;

bool xDisplayMissing(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
        else if (std::strcmp(argv[i], "-display") == 0)
            display = argv[i + 1];
    }
    // Another platform (offscreen, wayland) is Qt's to judge; so is the
    // default one in a Wayland session, where Qt may take Wayland.
    if (!platform.isEmpty() ? !platform.startsWith("xcb") : qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return false;
    if (display && *display) {
        if (Display *d = XOpenDisplay(display)) {
            XCloseDisplay(d);
            return false;
        }
        std::fprintf(stderr, "Quolvex: cannot open the X display %s; run it in an X11 session (XWayland included)\n",
                     display);
    } else {
        std::fprintf(stderr,
                     "Quolvex: cannot open the X display (DISPLAY is not set); run it in an X11 session (XWayland "
                     "included)\n");
    }
    return true;
}

extern "C" void onFileSizeLimit(int)
{
}

// Over the file-size limit (ulimit -f) a write then fails with EFBIG and the
// save says so, where SIGXFSZ would end the program without a word. Caught
// rather than ignored: an exec resets a handler, so what the program starts
// gets the usual default.
void surviveFileSizeLimit()
{
    struct sigaction sa = {};
    sa.sa_handler = onFileSizeLimit;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &sa, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // The resume watcher is this same file run again: it watches here and
    // never reaches the program.
    platform::resumewatcher::runIfWatcher(argc, argv);
    surviveFileSizeLimit();

    if (xDisplayMissing(argc, argv))
        return kNoDisplayExit;

    // Before anything starts a thread: whatever ends this process, what it
    // stopped is continued. A second launch's watcher has nothing to continue.
    const bool watched = platform::resumewatcher::start(argc, argv);

    Quolvex app(argc, argv);
    if (watched)
        platform::resumewatcher::replaceWhenEnded();
    else
        platform::resumewatcher::traceNotStarted();

    // A second launch brings the running program's main window back and ends,
    // even when the running one is too busy to answer in time.
    platform::SingleInstance single;
    switch (single.claim()) {
    case platform::SingleInstance::Claim::Taken:
        single.sendReopen();
        return 0;
    case platform::SingleInstance::Claim::First:
        single.listen();
        break;
    case platform::SingleInstance::Claim::Unavailable:
        framework::DebugLog(QStringLiteral("⚠️ Instance unique non garantie : aucun dossier privé"));
        break;
    }
    QObject::connect(&single, &platform::SingleInstance::reopenRequested, &app, [&app] {
        app.Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
    });

    app.InstallPlatformHooks();
    QTimer::singleShot(0, &app, [&app] { app.Event_Opening(); });
    return app.exec();
}
