// The program itself on a real X server: it shows its window "Quolvex", writes
// its start-up trace, hands a second launch's reopen to the running instance,
// and on SIGTERM continues a process this test stopped, then exits with code 0
// within two seconds.

#include "support/confined.h"
#include "support/own_xserver.h"
#include "support/platform_children.h"
#include "support/skip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Windows of other programs come and go while the tree is walked.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The first viewable top-level window on the display that `match` takes, 0
// when none.
Window firstViewableWindow(const QByteArray &display, const std::function<bool(Display *, Window)> &match)
{
    Display *dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return 0;
    XSetErrorHandler(ignoreXErrors);
    Window found = 0;
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable
                && match(dpy, children[i]))
                found = children[i];
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(dpy);
    return found;
}

// A viewable top-level window with that title on the display, 0 when none.
Window windowIdTitled(const QByteArray &display, const QByteArray &title)
{
    return firstViewableWindow(display, [&title](Display *dpy, Window w) {
        XTextProperty prop;
        if (!XGetWMName(dpy, w, &prop) || !prop.value)
            return false;
        const bool same = QByteArray(reinterpret_cast<const char *>(prop.value), int(prop.nitems)) == title;
        XFree(prop.value);
        return same;
    });
}

// The running processes whose /proc/PID/`entry` holds `text` (the namespace
// shows only this test's processes), this test left out.
QList<pid_t> processesWith(const char *entry, const QByteArray &text)
{
    QList<pid_t> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(entry)));
        if (pid.toInt() > 0 && pid.toInt() != getpid() && file.open(QIODevice::ReadOnly)
            && file.readAll().contains(text) && !testsupport::ChildProcesses::ended(pid.toInt()))
            found << pid.toInt();
    }
    return found;
}

// The running resume watchers.
int runningWatchers()
{
    return int(processesWith("comm", "quolvex-resume\n").size());
}

// The parent of pid, from its stat line ("pid (comm) state ppid ..."); 0 when gone.
pid_t parentOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toInt()) : 0;
}

QByteArray commandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the X input focus, where a user's keys go, is on the window or on
// one of its children.
bool hasInputFocus(const QByteArray &display, Window window)
{
    Display *dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return false;
    XSetErrorHandler(ignoreXErrors);
    const Window root = DefaultRootWindow(dpy);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    while (focus != None && focus != PointerRoot && focus != root && focus != window) {
        Window top = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, focus, &top, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        focus = parent;
    }
    XCloseDisplay(dpy);
    return window != 0 && focus == window;
}

// Presses Ctrl+Shift+Y on the window (Tasks → Smart Sleep Mode).
bool pressSmartSleepShortcut(const QByteArray &display, Window window)
{
    Display *dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return false;
    XKeyEvent key{};
    key.display = dpy;
    key.window = window;
    key.root = DefaultRootWindow(dpy);
    key.time = CurrentTime;
    key.same_screen = True;
    key.state = ControlMask | ShiftMask;
    key.keycode = XKeysymToKeycode(dpy, XK_y);
    key.type = KeyPress;
    bool sent = XSendEvent(dpy, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&key));
    key.type = KeyRelease;
    sent = XSendEvent(dpy, window, True, KeyReleaseMask, reinterpret_cast<XEvent *>(&key)) && sent;
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return sent;
}

// A viewable top-level dialog window (a message box) on the display.
bool dialogShown(const QByteArray &display)
{
    return firstViewableWindow(display, [](Display *dpy, Window w) {
        const Atom typeAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        bool isDialog = false;
        if (XGetWindowProperty(dpy, w, typeAtom, 0, 8, False, XA_ATOM, &type, &format, &items, &after, &data)
                == Success
            && data) {
            const auto *types = reinterpret_cast<const Atom *>(data);
            for (unsigned long t = 0; t < items; ++t)
                isDialog = isDialog || types[t] == dialog;
        }
        if (data)
            XFree(data);
        return isDialog;
    }) != 0;
}

bool windowTitled(const QByteArray &display, const QByteArray &title)
{
    return windowIdTitled(display, title) != 0;
}

// The class part of the window's WM_CLASS, and the size of the first picture
// of its _NET_WM_ICON (0x0 when it has none).
struct WindowIdentity {
    QByteArray wmClass;
    QSize icon;
};
WindowIdentity identityOf(const QByteArray &display, Window window)
{
    WindowIdentity identity;
    Display *dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return identity;
    XSetErrorHandler(ignoreXErrors);
    XClassHint hint{};
    if (XGetClassHint(dpy, window, &hint)) {
        identity.wmClass = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data)
            == Success
        && data && count == 2) {
        const auto *cardinals = reinterpret_cast<const unsigned long *>(data);
        identity.icon = QSize(int(cardinals[0]), int(cardinals[1]));
    }
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return identity;
}

// The value of a key of the desktop entry the program installs.
QByteArray desktopEntryValue(const QString &path, const QByteArray &key)
{
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    while (!entry.atEnd()) {
        const QByteArray line = entry.readLine().trimmed();
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestX11Quolvex : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QByteArray m_display;
    QString binary() const { return qEnvironmentVariable("QUOLVEX_BINARY_DIR") + QStringLiteral("/bin/Quolvex"); }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(binary()));
        QVERIFY(m_home.isValid());
        for (const char *d : {"data", "config", "runtime"})
            QVERIFY(QDir(m_home.path()).mkpath(QString::fromLatin1(d)));
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath("runtime"));
        m_env.insert(QStringLiteral("QUOLVEX_WEB_BASE"), QStringLiteral("http://127.0.0.1:9"));
        // The trace goes to the system log; this copies it to stderr, read here.
        m_env.insert(QStringLiteral("QUOLVEX_TRACE"), QStringLiteral("1"));

        // The display main() started for this test.
        m_display = qgetenv("DISPLAY");
        m_env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    }

    void startsReopensAndQuitsWithoutLeavingAnythingStopped()
    {
        testsupport::ChildProcesses children;
        const pid_t frozen = children.startSleeper(QStringLiteral("qvx11-frozen-") + testsupport::ChildProcesses::unique());
        QVERIFY(frozen > 0);
        QCOMPARE(::kill(frozen, SIGSTOP), 0);
        QVERIFY(testsupport::ChildProcesses::waitForState(frozen, 'T'));

        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.setProcessChannelMode(QProcess::SeparateChannels);
        quolvex.start(binary(), {});
        QVERIFY(quolvex.waitForStarted(60000));
        QByteArray trace;
        auto readTrace = [&] { trace += quolvex.readAllStandardError(); };

        QTRY_VERIFY2_WITH_TIMEOUT(windowTitled(m_display, "Quolvex"),
                                  (readTrace(), QByteArray("display " + m_display + ": " + trace).constData()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT((readTrace(), trace.contains("🟢 MonitoringManager.Start (FORCE relance)")), 20000);
        QVERIFY(trace.contains("✅ Test log depuis App.Open\n"));
        QVERIFY(trace.contains("🕒 Délai pause arrière-plan : 0 ms\n"));
        QVERIFY(trace.indexOf("✅ Test log depuis App.Open") < trace.indexOf("🕒 Délai pause arrière-plan"));
        // Its resume watcher runs beside it (named once its libraries are in).
        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 1, 10000);
        QVERIFY(QDir(m_home.filePath("data/Quolvex")).exists());

        // A second launch hands over and ends; the first runs on. Without
        // QUOLVEX_TRACE it prints nothing on the terminal.
        QProcess second;
        QProcessEnvironment quiet = m_env;
        quiet.remove(QStringLiteral("QUOLVEX_TRACE"));
        second.setProcessEnvironment(quiet);
        second.start(binary(), {});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QCOMPARE(quolvex.state(), QProcess::Running);
        QVERIFY(windowTitled(m_display, "Quolvex"));

        // The process is still stopped: nothing resumes it before the quit.
        QCOMPARE(testsupport::ChildProcesses::stateOf(frozen), 'T');

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(quolvex.processId()), SIGTERM), 0);
        QVERIFY(quolvex.waitForFinished(2000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(quolvex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quolvex.exitCode(), 0);
        QVERIFY(testsupport::ChildProcesses::waitForState(frozen, 'S'));
        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 0, 10000); // and ends with it
        readTrace();
        QVERIFY(trace.contains("🛑 Signal de fin reçu : SIGTERM"));
        QVERIFY(trace.contains("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées"));
    }

    // Started by a short command (./Quolvex from its folder: no room in its
    // arguments for another name), the watcher still has a name of its own:
    // `pgrep -f Quolvex` finds the program alone, and `pkill -9 -f Quolvex`
    // leaves the watcher, which ends once the program is gone.
    void watcherHasItsOwnNameWhateverTheLaunchCommand()
    {
        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.setWorkingDirectory(QFileInfo(binary()).absolutePath());
        quolvex.start(QStringLiteral("./Quolvex"), {});
        QVERIFY(quolvex.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled(m_display, "Quolvex"), 20000);
        const pid_t program = pid_t(quolvex.processId());
        QCOMPARE(commandLineOf(program), QByteArray("./Quolvex", sizeof "./Quolvex"));

        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 1, 10000);
        const QList<pid_t> watchers = processesWith("comm", "quolvex-resume\n");
        QCOMPARE(watchers.size(), 1);
        const QByteArray line = commandLineOf(watchers.first());
        QVERIFY2(line.startsWith(QByteArray("quolvex-resume", sizeof "quolvex-resume")), line.constData());
        QCOMPARE(processesWith("cmdline", "Quolvex"), QList<pid_t>{program});

        // What `pkill -9 -f Quolvex` ends: the program alone.
        QCOMPARE(::kill(program, SIGKILL), 0);
        QVERIFY(quolvex.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 0, 10000);
    }

    // A watcher killed while the program runs (`pkill quolvex` matches it, not
    // the program) is replaced at once; the replacement ends with the program.
    void aKilledWatcherIsReplaced()
    {
        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.start(binary(), {});
        QVERIFY(quolvex.waitForStarted(60000));
        QByteArray trace;
        auto readTrace = [&] { trace += quolvex.readAllStandardError(); };
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled(m_display, "Quolvex"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 1, 10000);
        // Nobody's child in the program: this test, the first process of the
        // namespace, is its parent.
        const pid_t first = processesWith("comm", "quolvex-resume\n").first();
        QCOMPARE(parentOf(first), getpid());

        QCOMPARE(::kill(first, SIGKILL), 0);
        QCOMPARE(waitpid(first, nullptr, 0), first);
        pid_t second = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Found once for all: its short name is "exe" for a moment at its exec.
                const QList<pid_t> watchers = second ? QList<pid_t>() : processesWith("comm", "quolvex-resume\n");
                second = watchers.size() == 1 ? watchers.first() : second;
                return second > 0;
            }(),
            20000);
        QVERIFY(second != first);
        QTRY_COMPARE_WITH_TIMEOUT(parentOf(second), getpid(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            commandLineOf(second).startsWith(QByteArray("quolvex-resume\0--resume-watcher\0", 32)), 10000);
        QCOMPARE(quolvex.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(quolvex.processId()), SIGKILL), 0);
        QVERIFY(quolvex.waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(runningWatchers(), 0, 10000);
        readTrace();
        QVERIFY2(!trace.contains("Surveillant de reprise non démarré"), trace.constData());
    }

    // Over the file-size limit (`ulimit -f`) a save is refused with the
    // program's box; SIGXFSZ does not end the program.
    void saveOverTheFileSizeLimitShowsItsBox()
    {
        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.setChildProcessModifier([] {
            // As a shell's `ulimit -f` leaves it: SIGXFSZ at its default.
            ::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        quolvex.start(binary(), {});
        QVERIFY(quolvex.waitForStarted(60000));
        QByteArray trace;
        auto readTrace = [&] { trace += quolvex.readAllStandardError(); };
        Window window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = windowIdTitled(m_display, "Quolvex")) != 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT((readTrace(), trace.contains("🟢 MonitoringManager.Start (FORCE relance)")), 20000);

        // Tasks → Smart Sleep Mode saves the preferences: refused, the box
        // shows and the program runs on. No window manager runs here: the
        // program gives its shown window the focus itself, and the key is
        // pressed once, where the focus is.
        QVERIFY2(QTest::qWaitFor([&] { return hasInputFocus(m_display, window); }, 60000),
                 "the program's window never had the focus");
        QVERIFY(pressSmartSleepShortcut(m_display, window));
        QVERIFY2(QTest::qWaitFor([&] { return dialogShown(m_display) || quolvex.state() == QProcess::NotRunning; },
                                 60000),
                 "no box after the shortcut");
        QVERIFY2(quolvex.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended by signal %1").arg(quolvex.exitCode())));
        // Nothing but the lock the saves share.
        QCOMPARE(QDir(m_home.filePath("data/Quolvex")).entryList(QDir::Files),
                 QStringList{QStringLiteral("QuolvexPreferences.json.lock")});

        QCOMPARE(::kill(pid_t(quolvex.processId()), SIGKILL), 0);
        QVERIFY(quolvex.waitForFinished(10000));
    }

    // Without a display it says so in one line of its own and ends with its
    // own code, instead of Qt's abort.
    void withoutADisplaySaysWhatIsMissing_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("DISPLAY not set") << QString() << QByteArray("(DISPLAY is not set)");
        int free = 700;
        while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(free))
               || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free)))
            ++free;
        const QString nowhere = QStringLiteral(":%1").arg(free);
        QTest::newRow("display that is not there") << nowhere << ("display " + nowhere.toLatin1() + ";");
    }
    void withoutADisplaySaysWhatIsMissing()
    {
        QFETCH(QString, display);
        QFETCH(QByteArray, said);
        QProcessEnvironment env = m_env;
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QUOLVEX_TRACE"));
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess quolvex;
        quolvex.setProcessEnvironment(env);
        quolvex.start(binary(), {});
        QVERIFY(quolvex.waitForFinished(60000));
        const QByteArray err = quolvex.readAllStandardError();
        QCOMPARE(quolvex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quolvex.exitCode(), 2);
        QVERIFY2(err.startsWith("Quolvex: cannot open the X display ") && err.contains(said)
                     && err.endsWith("run it in an X11 session (XWayland included)\n") && err.count('\n') == 1,
                 err.constData());
    }

    // A taskbar matches the window to its launcher by the entry's
    // StartupWMClass, and shows the picture the window carries.
    void windowCarriesTheProgramIconAndItsEntrysClass()
    {
        const QString entry = QFINDTESTDATA("../../data/app.quolvex.Quolvex.desktop.in");
        QVERIFY(!entry.isEmpty());
        const QByteArray entryClass = desktopEntryValue(entry, "StartupWMClass");
        QVERIFY(!entryClass.isEmpty());

        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.start(binary(), {});
        QVERIFY(quolvex.waitForStarted(5000));
        Window window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = windowIdTitled(m_display, "Quolvex")) != 0, 10000);
        const WindowIdentity identity = identityOf(m_display, window);

        QCOMPARE(::kill(pid_t(quolvex.processId()), SIGTERM), 0);
        QVERIFY(quolvex.waitForFinished(5000));
        QCOMPARE(identity.wmClass, entryClass);
        QVERIFY2(identity.icon.width() > 0 && identity.icon.height() > 0, "no _NET_WM_ICON");
    }

    // Without its toolbar library the program still shows its window, hands a
    // second launch's reopen over, and quits through its quit sequence.
    void runsWithoutItsToolbarLibrary()
    {
        QTemporaryDir copy;
        QVERIFY(copy.isValid());
        QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("bin")));
        const QString alone = copy.filePath(QStringLiteral("bin/Quolvex"));
        QVERIFY(QFile::copy(binary(), alone));

        QProcess quolvex;
        quolvex.setProcessEnvironment(m_env);
        quolvex.start(alone, {});
        QVERIFY(quolvex.waitForStarted(60000));
        QByteArray trace;
        auto readTrace = [&] { trace += quolvex.readAllStandardError(); };
        QTRY_VERIFY2_WITH_TIMEOUT(windowTitled(m_display, "Quolvex"), (readTrace(), trace.constData()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT((readTrace(), trace.contains("🟢 MonitoringManager.Start (FORCE relance)")), 20000);
        QVERIFY(trace.contains("⚠️ Barre d'outils indisponible : "));
        QVERIFY(!trace.contains("Étape de démarrage"));

        QProcess second;
        second.setProcessEnvironment(m_env);
        second.start(alone, {});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QTest::qWait(500);
        QCOMPARE(quolvex.state(), QProcess::Running);
        QVERIFY(windowTitled(m_display, "Quolvex"));

        QCOMPARE(::kill(pid_t(quolvex.processId()), SIGTERM), 0);
        QVERIFY(quolvex.waitForFinished(60000));
        QCOMPARE(quolvex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quolvex.exitCode(), 0);
        readTrace();
        QVERIFY(trace.contains("🧯 MonitoringManager.CloseAll : toutes les fenêtres fermées"));
    }

    // A first instance that cannot answer in time (stopped here) still keeps
    // a second launch from starting a full program.
    void lateFirstInstanceStillKeepsTheSecondOut()
    {
        QProcess first;
        first.setProcessEnvironment(m_env);
        first.start(binary(), {});
        QVERIFY(first.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled(m_display, "Quolvex"), 20000);
        const pid_t firstPid = pid_t(first.processId());
        QCOMPARE(::kill(firstPid, SIGSTOP), 0);
        QVERIFY(testsupport::ChildProcesses::waitForState(firstPid, 'T'));

        QProcess second;
        second.setProcessEnvironment(m_env);
        second.start(binary(), {});
        const bool ended = second.waitForFinished(60000);
        QCOMPARE(::kill(firstPid, SIGCONT), 0);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(second.exitCode(), 0);

        // The first one runs on and still answers later launches.
        QProcess third;
        third.setProcessEnvironment(m_env);
        third.start(binary(), {});
        QVERIFY(third.waitForFinished(60000));
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(::kill(firstPid, SIGTERM), 0);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
    }
};

namespace {
// An X server of the test's own, started outside the namespaces; DISPLAY then
// names it. 0 when none could be started.
pid_t startOwnDisplay()
{
    std::string display;
    const pid_t pid = testsupport::startOwnXServer(display);
    if (pid > 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("XAUTHORITY");
    }
    return pid;
}
} // namespace

// Without an X server of its own the program's windows would meet the other
// tests' on the shared display: none of the test runs then.
int main(int argc, char *argv[])
{
    pid_t xserver = 0;
    if (!qEnvironmentVariableIsSet("QUOLVEX_CONFINED")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return testsupport::skipWholeTest("needs an X server");
        xserver = startOwnDisplay();
        if (xserver <= 0)
            return testsupport::skipWholeTest("no X server (Xvfb) of its own here");
    }
    if (auto code = testsupport::runConfined(argc, argv)) {
        if (xserver > 0) {
            kill(xserver, SIGTERM);
            waitpid(xserver, nullptr, 0);
        }
        return *code;
    }
    QCoreApplication app(argc, argv);
    TestX11Quolvex tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_x11_quolvex.moc"
