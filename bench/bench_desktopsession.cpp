// One desktop query (the regular applications' names) with 50 windows on the
// display, with no window manager and under one, against the command-line
// form (xwininfo/xprop and ps as child processes) in the same run. Needs an X
// server: run under xvfb-run -a.

#include "benchutil.h"
#include "platform/desktopsession_x11.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <X11/Xlib.h>

#include <csignal>
#include <unistd.h>

using namespace bench;

namespace {

// Ten helper processes with five windows each give the 50 windows that the startup line reports
// (10 × 5).
constexpr int kHelpers = 10;
constexpr int kWindowsEach = 5;

// Helper mode: map n top-level windows and wait to be killed.
int showWindows(int n)
{
    // The helper opens its own display connection and returns 1 when none is available.
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    for (int i = 0; i < n; ++i) {
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10 * i, 10 * i, 100, 60, 0, 0, 0);
        // Each window advertises WM_DELETE_WINDOW, so a window manager that wants to close it
        // sends a message instead of breaking the connection.
        Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(d, w, &del, 1);
        XMapWindow(d, w);
    }
    // XSync waits until the server has handled every create and map request, so all the windows
    // exist before the helper blocks in pause() until it is killed.
    XSync(d, False);
    for (;;)
        pause();
}

// The command form: the top-level windows from xwininfo, each window's pid
// from xprop, each pid's name from ps.
int commandQuery()
{
    // One xwininfo run lists the root's children, then each window costs an xprop run and, if it
    // has a pid, a ps run: with 50 windows that is up to 101 child processes per query.
    const QByteArray tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    int names = 0;
    for (const QByteArray &line : tree.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.startsWith("0x"))
            continue;
        // The window id is the text before the first space, e.g. "0x1a00001 (has no name) ..."
        // gives "0x1a00001".
        const QByteArray id = t.left(t.indexOf(' '));
        const QByteArray pid = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromLatin1(id),
                                                             QStringLiteral("_NET_WM_PID")});
        const int eq = pid.indexOf('=');
        // A window without _NET_WM_PID prints no '=', so it is skipped and not counted.
        if (eq < 0)
            continue;
        run(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("comm="), QStringLiteral("-p"),
                                   QString::fromLatin1(pid.mid(eq + 1).trimmed())});
        ++names;
    }
    return names;
}

void runCase(const char *title)
{
    std::printf("\n%s:\n", title);
    platform::X11DesktopSession session;
    const auto names = session.regularAppNames();
    // The count prints -1 when the query returns no value.
    std::printf("  %lld names listed, window manager: %s\n", static_cast<long long>(names ? names->size() : -1),
                session.windowManagerRunning() ? "yes" : "no");
    // The kept session reuses its connection and what it already knows about the windows, while
    // the cold case builds a new session for every run.
    const Figures warm = measure(500, [&] { session.regularAppNames(); });
    print("desktop session, connection and window facts kept", warm);
    const Figures cold = measure(50, [&] {
        platform::X11DesktopSession fresh;
        fresh.regularAppNames();
    });
    print("desktop session, new connection each time", cold);
    // Only three runs and one warm-up, because each run starts dozens of processes.
    const Figures commands = measure(3, [&] { commandQuery(); }, 1);
    print("xwininfo + xprop per window + ps per window (children)", commands);
    // For example, a 200000 us command median against a 100 us kept median prints 2000x.
    std::printf("  ratio commands / session: %.0fx (kept), %.0fx (new connection)\n", commands.median / warm.median,
                commands.median / cold.median);
}

} // namespace

int main(int argc, char *argv[])
{
    // The helper-mode check comes before QCoreApplication, so a helper never builds the
    // application object.
    if (argc == 3 && QByteArray(argv[1]) == "--windows")
        return showWindows(atoi(argv[2]));
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("no X display: run under xvfb-run -a\n");
        // A missing display returns 0, so a run without X counts as skipped, not failed.
        return 0;
    }
    const QString self = QCoreApplication::applicationFilePath();
    QList<QProcess *> helpers;
    for (int i = 0; i < kHelpers; ++i) {
        auto *p = new QProcess;
        // The benchmark starts its own executable again in helper mode.
        p->start(self, {QStringLiteral("--windows"), QString::number(kWindowsEach)});
        p->waitForStarted();
        helpers << p;
    }
    // waitForStarted only confirms that the process was launched, so the half second gives the
    // helpers time to map their windows.
    usleep(500 * 1000);
    std::printf("Desktop query benchmark: %d windows of %d processes\n", kHelpers * kWindowsEach, kHelpers);
    runCase("No window manager (the root's viewable children)");

    QProcess wm;
    // If openbox cannot be started, the managed case is skipped.
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (wm.waitForStarted()) {
        platform::X11DesktopSession probe;
        // Polls for up to 200 × 10 ms = 2 s for the session to see the manager, then waits another
        // 0.5 s before timing.
        for (int i = 0; i < 200 && !probe.windowManagerRunning(); ++i)
            usleep(10 * 1000);
        usleep(500 * 1000);
        runCase("Under a window manager (_NET_CLIENT_LIST)");
        wm.kill();
        wm.waitForFinished();
    }
    // Helpers never exit on their own, so each one is killed and reaped.
    for (QProcess *p : helpers) {
        p->kill();
        p->waitForFinished();
        delete p;
    }
    return 0;
}
