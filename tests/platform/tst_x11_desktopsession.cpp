// The desktop session against a real X server, with small X programs of this
// test's own under unique names: first with no window manager, then under one.

#include "platform/desktopsession_x11.h"
#include "platform/processtable_linux.h"
#include "support/platform_children.h"
#include "support/private_display.h"
#include "support/private_home.h"
#include "support/skip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using platform::X11DesktopSession;
using testsupport::ChildProcesses;

namespace {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

class TestX11DesktopSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutWindowManager();
    void withWindowManager();
    void noDisplayIsFailure();
    void reusedWindowIdBelongsToTheNewClient();
    void windowsOwnWordOnlyFromThisHostAndUser();
    void aBrokenConnectionIsThatSessionsAlone();

private:
    pid_t startApp(ChildProcesses &children, const QString &name)
    {
        return children.start(QStringLiteral("/usr/bin/xmessage"), name, {QStringLiteral("hello")});
    }
    QTemporaryDir m_home;
    // The server resets when its last client leaves and refuses connections
    // meanwhile; this test draws nothing, so it keeps a connection of its own
    // while the session's connection closes and opens again.
    Display *m_keepServer = nullptr;
};

void TestX11DesktopSession::initTestCase()
{
    testsupport::usePrivateHome(m_home);
    m_keepServer = XOpenDisplay(nullptr);
    QVERIFY(m_keepServer);
}

void TestX11DesktopSession::cleanupTestCase()
{
    if (m_keepServer)
        XCloseDisplay(m_keepServer);
}

void TestX11DesktopSession::withoutWindowManager()
{
    X11DesktopSession session;
    if (session.windowManagerRunning())
        QSKIP("a window manager already runs on this display");
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    const QStringList names{QStringLiteral("qxa") + u, QStringLiteral("qx'b;$(c) ") + u + QStringLiteral(" long name"),
                            QStringLiteral("qxc") + u};
    QList<pid_t> pids;
    for (const QString &n : names)
        pids << startApp(children, n);
    QVERIFY(!pids.contains(0));

    auto listed = [&](const QString &n) { return session.regularAppNames().value_or(QStringList()).count(n); };
    QVERIFY(waitUntil([&] { return listed(names[0]) && listed(names[1]) && listed(names[2]); }));
    for (const QString &n : names)
        QCOMPARE(listed(n), 1);

    // A window of our own is never listed.
    Display *d = XOpenDisplay(nullptr);
    QVERIFY(d);
    const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(d, own);
    XSync(d, False);
    QVERIFY(!session.regularAppNames()->contains(platform::LinuxProcessTable::fullNameOf(getpid())));

    // A dock is left out.
    const QList<unsigned long> windows = session.clientWindowsOf(pids[2]);
    QCOMPARE(windows.size(), 1);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, windows[0], type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&dock), 1);
    XSync(d, False);
    X11DesktopSession fresh; // the session remembers window types once read
    QVERIFY(!fresh.regularAppNames()->contains(names[2]));
    QVERIFY(fresh.regularAppNames()->contains(names[0]));

    // An application started later appears; a stopped one stays listed.
    const QString late = QStringLiteral("qxlate") + u;
    QVERIFY(startApp(children, late));
    QVERIFY(waitUntil([&] { return listed(late) == 1; }));
    // A second instance of an application adds no second entry.
    const pid_t twin = startApp(children, late);
    QVERIFY(twin);
    QVERIFY(waitUntil([&] { return session.clientWindowsOf(twin).size() == 1; }));
    QCOMPARE(listed(late), 1);
    ::kill(pids[0], SIGSTOP);
    QVERIFY(ChildProcesses::waitForState(pids[0], 'T'));
    QCOMPARE(listed(names[0]), 1);
    ::kill(pids[0], SIGCONT);

    // No active window without a window manager; raising works by itself.
    QCOMPARE(session.frontmostAppName(), QString());
    QVERIFY(session.raiseWindowOf({pids[1]}));
    QVERIFY(!session.raiseWindowOf({999999}));
    QVERIFY(!session.raiseWindowOf({}));

    // Polite close: the program gets WM_DELETE_WINDOW and quits.
    QCOMPARE(session.closeWindowsOf({999999}), 0);
    QCOMPARE(session.closeWindowsOf({pids[1]}), 1);
    QVERIFY(waitUntil([&] { return ChildProcesses::ended(pids[1]); }));
    QVERIFY(waitUntil([&] { return listed(names[1]) == 0; }));
    QVERIFY(!ChildProcesses::ended(pids[0]));

    XDestroyWindow(d, own);
    XCloseDisplay(d);
}

void TestX11DesktopSession::withWindowManager()
{
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    X11DesktopSession session;
    if (session.windowManagerRunning())
        QSKIP("a window manager already runs on this display");
    if (!QFile::exists(QStringLiteral("/usr/bin/openbox")))
        QUOLVEX_SKIP_PART("openbox is not installed");
    const QString wmName = QStringLiteral("qwm") + u;
    // Windows mapped while it is still starting may never show: it has
    // started once it runs its start-up command.
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const pid_t wm = children.start(QStringLiteral("/usr/bin/openbox"), wmName,
                                    {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                     QStringLiteral("touch ") + ready});
    QVERIFY(wm);
    QVERIFY(waitUntil([&] { return QFile::exists(ready) && session.windowManagerRunning(); }));

    const QString a = QStringLiteral("qwa") + u, b = QStringLiteral("qwb (Beta) ") + u;
    const pid_t pa = startApp(children, a);
    const pid_t pb = startApp(children, b);
    QVERIFY(pa && pb);
    auto names = [&] { return session.regularAppNames().value_or(QStringList()); };
    QVERIFY(waitUntil([&] { return names().contains(a) && names().contains(b); }));
    QVERIFY(!names().contains(wmName));
    QCOMPARE(names().count(a), 1);

    // Frontmost follows the active window.
    QVERIFY(session.raiseWindowOf({pa}));
    QVERIFY(waitUntil([&] { return session.frontmostAppName() == a; }));
    QVERIFY(session.raiseWindowOf({pb}));
    QVERIFY(waitUntil([&] { return session.frontmostAppName() == b; }));

    QCOMPARE(session.closeWindowsOf({pb}), 1);
    QVERIFY(waitUntil([&] { return ChildProcesses::ended(pb); }));
    QVERIFY(waitUntil([&] { return !names().contains(b); }));
    QVERIFY(names().contains(a));

    // A window that does not take WM_DELETE_WINDOW is closed by the window
    // manager on request.
    const QString c = QStringLiteral("qwc") + u;
    const pid_t pc = startApp(children, c);
    QVERIFY(pc);
    QVERIFY(waitUntil([&] { return names().contains(c); }));
    const QList<unsigned long> windows = session.clientWindowsOf(pc);
    QCOMPARE(windows.size(), 1);
    Display *d = XOpenDisplay(nullptr);
    QVERIFY(d);
    XDeleteProperty(d, windows[0], XInternAtom(d, "WM_PROTOCOLS", False));
    XSync(d, False);
    XCloseDisplay(d);
    QCOMPARE(session.closeWindowsOf({pc}), 1);
    QVERIFY(waitUntil([&] { return ChildProcesses::ended(pc); }));

    // The window manager goes; its stale check property is not taken for a
    // running one, and the listing goes on from the window tree.
    children.kill(wm);
    QVERIFY(waitUntil([&] { return !session.windowManagerRunning(); }));
    QVERIFY(waitUntil([&] { return names().contains(a); }));
}

void TestX11DesktopSession::noDisplayIsFailure()
{
    const QByteArray saved = qgetenv("DISPLAY");
    X11DesktopSession session;
    qunsetenv("DISPLAY");
    QVERIFY(!session.regularAppNames().has_value());
    QCOMPARE(session.failureReason(), QStringLiteral("no X display is set"));
    QCOMPARE(session.frontmostAppName(), QString());
    QCOMPARE(session.closeWindowsOf({1}), 0);
    qputenv("DISPLAY", ":31999"); // nothing listens there
    QVERIFY(!session.regularAppNames().has_value());
    QCOMPARE(session.failureReason(), QStringLiteral("display :31999 cannot be opened"));
    qputenv("DISPLAY", saved);
    QVERIFY(session.regularAppNames().has_value());
    QCOMPARE(session.failureReason(), QString());

    // The display whose windows are listed can be named apart from the one the
    // program draws on, so a failed query can be tried with a working display.
    qputenv("QUOLVEX_DESKTOP_DISPLAY", ":31999");
    QVERIFY(!session.regularAppNames().has_value());
    QCOMPARE(session.failureReason(), QStringLiteral("display :31999 cannot be opened"));
    qputenv("QUOLVEX_DESKTOP_DISPLAY", "");
    QVERIFY(!session.regularAppNames().has_value());
    QCOMPARE(session.failureReason(), QStringLiteral("no X display is set"));
    qunsetenv("QUOLVEX_DESKTOP_DISPLAY");
    QVERIFY(session.regularAppNames().has_value());
}

// The server hands a closed client's window ids to the next client: the
// window is then the new program's, never the old (dead) owner's.
void TestX11DesktopSession::reusedWindowIdBelongsToTheNewClient()
{
    X11DesktopSession session;
    if (session.windowManagerRunning())
        QSKIP("a window manager already runs on this display");
    ChildProcesses children;
    const QString u = ChildProcesses::unique();
    const QString firstName = QStringLiteral("qxfirst") + u, secondName = QStringLiteral("qxsecond") + u;
    auto listed = [&](const QString &n) { return session.regularAppNames().value_or(QStringList()).count(n); };
    const pid_t first = startApp(children, firstName);
    QVERIFY(first);
    QVERIFY(waitUntil([&] { return listed(firstName) == 1; }));
    const QList<unsigned long> firstWindows = session.clientWindowsOf(first);
    QCOMPARE(firstWindows.size(), 1);
    // Connected now, so that it takes no client slot in between.
    X11DesktopSession probe;
    QVERIFY(probe.regularAppNames().has_value());
    children.kill(first);

    // No query of this session between the two clients.
    const pid_t second = startApp(children, secondName);
    QVERIFY(second);
    QList<unsigned long> secondWindows;
    QVERIFY(waitUntil([&] {
        secondWindows = probe.clientWindowsOf(second);
        return !secondWindows.isEmpty();
    }));
    // Tests running beside this one share the display: one of their clients
    // may have taken the id.
    if (secondWindows != firstWindows)
        QSKIP("another client took the window id");
    QVERIFY(waitUntil([&] { return listed(secondName) == 1; }));
    QCOMPARE(listed(firstName), 0);
    QCOMPARE(session.clientWindowsOf(second), secondWindows);
}

// Without the X-Resource extension a window names its owner itself
// (_NET_WM_PID): believed only for a client on this machine, and only the
// user's own processes are listed.
void TestX11DesktopSession::windowsOwnWordOnlyFromThisHostAndUser()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qxword") + ChildProcesses::unique();
    const pid_t sleeper = children.startSleeper(name);
    QVERIFY(sleeper);
    char host[256] = {};
    QCOMPARE(gethostname(host, sizeof host - 1), 0);

    Display *d = XOpenDisplay(nullptr);
    QVERIFY(d);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    const Atom netWmPid = XInternAtom(d, "_NET_WM_PID", False);
    auto claim = [&](pid_t pid, const char *machine) {
        unsigned long value = static_cast<unsigned long>(pid);
        XChangeProperty(d, w, netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&value), 1);
        XTextProperty text;
        char *list[] = {const_cast<char *>(machine)};
        XStringListToTextProperty(list, 1, &text);
        XSetWMClientMachine(d, w, &text);
        XFree(text.value);
        XSync(d, False);
    };
    auto listedNow = [&](const QString &n) {
        X11DesktopSession session;
        session.setResourceExtensionUsed(false);
        return session.regularAppNames().value_or(QStringList()).contains(n);
    };
    claim(sleeper, "elsewhere.invalid");
    XMapWindow(d, w);
    XSync(d, False);
    QVERIFY(!waitUntil([&] { return listedNow(name); }, 500));
    claim(sleeper, host);
    QVERIFY(waitUntil([&] { return listedNow(name); }));

    if (::geteuid() == 0) {
        // A process of another user, named by a local window: left out.
        const QString otherName = platform::LinuxProcessTable::fullNameOf(getpid());
        const pid_t other = fork();
        if (other == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(1);
            for (;;)
                pause();
        }
        QVERIFY(other > 0);
        QVERIFY(waitUntil([&] {
            const auto id = platform::LinuxProcessTable::identityOf(other);
            return id && id->uid == 65534;
        }));
        claim(other, host);
        QVERIFY(!waitUntil([&] { return listedNow(otherName); }, 500));
        ::kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

// Two sessions, each on an X server of its own: the end of one server breaks
// that session's connection alone. The other keeps answering, and its
// reconnecting leaves the broken one broken; a server that comes back under
// the same name is listed again.
void TestX11DesktopSession::aBrokenConnectionIsThatSessionsAlone()
{
    testsupport::PrivateDisplay first, second;
    if (!first.start("640x480x24"))
        QUOLVEX_SKIP_PART("no X server (Xvfb) of its own here");
    QVERIFY(second.start("640x480x24"));
    const QByteArray firstName = first.name(), secondName = second.name();
    const bool hadDesktopDisplay = qEnvironmentVariableIsSet("QUOLVEX_DESKTOP_DISPLAY");
    const QByteArray savedDesktopDisplay = qgetenv("QUOLVEX_DESKTOP_DISPLAY");
    const auto restore = qScopeGuard([&] {
        if (hadDesktopDisplay)
            qputenv("QUOLVEX_DESKTOP_DISPLAY", savedDesktopDisplay);
        else
            qunsetenv("QUOLVEX_DESKTOP_DISPLAY");
    });
    // The sessions take the display to list from the environment at each call.
    auto on = [](const QByteArray &name) { qputenv("QUOLVEX_DESKTOP_DISPLAY", name); };

    // A window of this test's own on the second server: what its session lists.
    Display *d = XOpenDisplay(secondName.constData());
    QVERIFY(d);
    const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(d, own);
    XSync(d, False);
    const QList<unsigned long> mine{own};

    X11DesktopSession a, b;
    on(firstName);
    QVERIFY(a.regularAppNames().has_value());
    on(secondName);
    QVERIFY(waitUntil([&] { return b.clientWindowsOf(getpid()) == mine; }));

    first.stop();
    on(firstName);
    // The break is met inside a call that keeps the connection for the next.
    QVERIFY(!a.windowManagerRunning());
    on(secondName);
    QCOMPARE(b.clientWindowsOf(getpid()), mine);
    QCOMPARE(b.failureReason(), QString());
    {
        X11DesktopSession fresh; // a connection opened meanwhile
        QVERIFY(fresh.regularAppNames().has_value());
    }
    on(firstName);
    QVERIFY(!a.regularAppNames().has_value());
    QVERIFY2(a.failureReason().contains(QStringLiteral("broke")), qPrintable(a.failureReason()));
    QCOMPARE(a.frontmostAppName(), QString());
    on(secondName);
    QCOMPARE(b.clientWindowsOf(getpid()), mine);

    // Another server under the first one's name: that session lists it.
    QVERIFY(first.start("640x480x24", firstName));
    on(firstName);
    QVERIFY(waitUntil([&] { return a.regularAppNames().has_value(); }));
    QCOMPARE(a.failureReason(), QString());
    on(secondName);
    QCOMPARE(b.clientWindowsOf(getpid()), mine);

    XDestroyWindow(d, own);
    XCloseDisplay(d);
}

// The sessions list the windows of the display the test runs on: without one
// none of the test can run.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return testsupport::skipWholeTest("needs an X server");
    QCoreApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestX11DesktopSession tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return testsupport::endOfTest(QTest::qExec(&tc, argc, argv));
}
#include "tst_x11_desktopsession.moc"
