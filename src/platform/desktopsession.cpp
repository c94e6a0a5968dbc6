/*
 * Works with the X server: it lists application windows, finds the processes behind them, reads
 * the active window, and closes, raises and takes icons from windows. X11DesktopSession keeps one
 * display connection, which connect() opens from $QUOLVEX_DESKTOP_DISPLAY or $DISPLAY and reopens
 * when the name changes or the link broke. Each query and action method installs an ErrorGuard for
 * its whole length. clients() collects client windows from _NET_CLIENT_LIST, or from the root's
 * viewable children when no list is kept. resolvePids maps those windows to processes through the
 * X-Resource extension or _NET_WM_PID. The pid, window-type and frame caches are keyed by window
 * id, pruned on each clients() pass, and emptied by disconnect().
 */
#include "desktopsession_x11.h"

#include "processtable_linux.h"

#include <QSet>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

// Set by setInstance. While it is non-null, instance() returns it instead of the real session.
DesktopSession *g_override = nullptr;

// A window that vanishes between two requests makes the server answer with an
// error; Xlib's default handler would end the program. Ours notes it.
int g_xErrors = 0;
int quietErrorHandler(Display *, XErrorEvent *)
{
    // Returning 0 lets the failed request give back its failure value, and the caller goes on.
    ++g_xErrors;
    return 0;
}

// A lost connection: Xlib would exit. The display is marked broken instead and
// opened again at the next request.
int quietIOErrorHandler(Display *)
{
    // When this handler returns, Xlib calls the per-display exit handler that connect()
    // registered, instead of exiting.
    return 0;
}

// Runs during a call on that very display, which its session closes before it
// goes: the session's own flag, so one lost server breaks no other session.
void brokenExitHandler(Display *, void *userData)
{
    *static_cast<bool *>(userData) = true;
}

// Installs the quiet handlers for the length of one operation.
class ErrorGuard {
public:
    // Xlib's handlers are process-wide. The previous ones are saved here and put back in the
    // destructor, so a guard nested inside another one restores the outer guard's handlers.
    ErrorGuard()
        : m_previous(XSetErrorHandler(quietErrorHandler))
        , m_previousIO(XSetIOErrorHandler(quietIOErrorHandler))
    {
    }
    ~ErrorGuard()
    {
        XSetErrorHandler(m_previous);
        XSetIOErrorHandler(m_previousIO);
    }

private:
    XErrorHandler m_previous;
    XIOErrorHandler m_previousIO;
};

Display *dpy(void *d)
{
    // m_display is held as void *; this cast gives it back its Xlib type.
    return static_cast<Display *>(d);
}

// One 32-bit-format property as a list of longs (Xlib's format 32 unit).
std::vector<unsigned long> cardinals(Display *d, Window w, Atom property, Atom type)
{
    std::vector<unsigned long> out;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Reads up to 65536 units of 32 bits. A missing property, or a failed read, leaves the list
    // empty.
    if (XGetWindowProperty(d, w, property, 0, 65536, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data) {
        // A property of another type or format also gives an empty list, just as if it were
        // missing.
        if (format == 32 && actualType == type) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            out.assign(values, values + count);
        }
        XFree(data);
    }
    return out;
}

} // namespace

// Interned once per connection in connect(). These atoms mean something only on that display and
// are deleted by disconnect().
struct X11DesktopSession::Atoms {
    Atom netClientList, netSupportingWmCheck, netWmPid, netWmWindowType, typeDock, typeDesktop, netActiveWindow,
        netCloseWindow, wmProtocols, wmDeleteWindow, wmState;
};

DesktopSession &DesktopSession::instance()
{
    if (g_override)
        return *g_override;
    static X11DesktopSession real;
    return real;
}

void DesktopSession::setInstance(DesktopSession *session)
{
    g_override = session;
}

X11DesktopSession::X11DesktopSession() = default;

X11DesktopSession::~X11DesktopSession()
{
    disconnect();
}

void X11DesktopSession::disconnect()
{
    if (m_display) {
        // Closing goes through a guard too, so that errors on a connection that is already broken
        // do not end the program.
        ErrorGuard guard;
        XCloseDisplay(dpy(m_display));
    }
    m_display = nullptr;
    delete m_atoms;
    m_atoms = nullptr;
    // Window ids belong to the server that is being left, so every cache keyed by them is emptied.
    m_pidCache.clear();
    m_regularCache.clear();
    m_clientCache.clear();
}

QByteArray DesktopDisplayName()
{
    // $QUOLVEX_DESKTOP_DISPLAY lets the failed query be tried for real.
    return qEnvironmentVariableIsSet("QUOLVEX_DESKTOP_DISPLAY") ? qgetenv("QUOLVEX_DESKTOP_DISPLAY")
                                                                 : qgetenv("DISPLAY");
}

bool X11DesktopSession::connect()
{
    const QByteArray name = DesktopDisplayName();
    // The open display is reused only while it is healthy and the name is unchanged. Otherwise
    // everything is dropped and opened again.
    if (m_display && !m_broken && name == m_displayName)
        return true;
    // Taken before disconnect() clears the display, so the failure message can say that the link
    // broke.
    const bool wasBroken = m_display && m_broken;
    disconnect();
    m_broken = false;
    if (name.isEmpty()) {
        m_failure = QStringLiteral("no X display is set");
        return false;
    }
    ErrorGuard guard;
    Display *d = XOpenDisplay(name.constData());
    if (!d) {
        m_failure = wasBroken ? QStringLiteral("the connection to display %1 broke and it cannot be opened again")
                                    .arg(QString::fromLocal8Bit(name))
                              : QStringLiteral("display %1 cannot be opened").arg(QString::fromLocal8Bit(name));
        return false;
    }
    // Hands the handler a pointer to m_broken. A lost connection sets that flag, which lost() then
    // reads.
    XSetIOErrorExitHandler(d, brokenExitHandler, &m_broken);
    m_display = d;
    m_displayName = name;

    const char *names[] = {"_NET_CLIENT_LIST",
                           "_NET_SUPPORTING_WM_CHECK",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DOCK",
                           "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_ACTIVE_WINDOW",
                           "_NET_CLOSE_WINDOW",
                           "WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_STATE"};
    Atom atoms[std::size(names)];
    // With only_if_exists False, missing atoms are created, so every slot gets a value. The order
    // of the names must match the order of the Atoms fields below.
    XInternAtoms(d, const_cast<char **>(names), std::size(names), False, atoms);
    m_atoms = new Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5],
                        atoms[6], atoms[7], atoms[8], atoms[9], atoms[10]};

    int event = 0, error = 0, major = 0, minor = 0;
    // Version 1.2 of X-Resource is the first with the client-id query that resolvePids needs. An
    // older server makes resolvePids fall back to _NET_WM_PID.
    m_xres = XResQueryExtension(d, &event, &error) && XResQueryVersion(d, &major, &minor)
             && (major > 1 || (major == 1 && minor >= 2));
    // A connection that broke during setup is reported as a failure, with m_failure already set.
    return !lost();
}

// After a lost connection Xlib allows nothing on that display but closing it:
// each call stops asking at the first sign; the next one opens it again.
bool X11DesktopSession::lost()
{
    if (!m_broken)
        return false;
    // The message names the display so the caller can report it. connect() replaces it on the next
    // attempt.
    m_failure = QStringLiteral("the connection to display %1 broke").arg(QString::fromLocal8Bit(m_displayName));
    return true;
}

pid_t X11DesktopSession::wmPidAndCheck(bool &running)
{
    // Leaves running false and returns -1 when the root has no _NET_SUPPORTING_WM_CHECK or it is
    // stale. Otherwise running is true and the result is the pid owning the check window, or -1
    // when that pid cannot be found.
    Display *d = dpy(m_display);
    running = false;
    const auto check = cardinals(d, DefaultRootWindow(d), m_atoms->netSupportingWmCheck, XA_WINDOW);
    if (check.empty() || !check[0] || lost())
        return -1;
    // A window manager that died leaves the root's property behind; the check
    // window itself must point to itself.
    const auto self = cardinals(d, check[0], m_atoms->netSupportingWmCheck, XA_WINDOW);
    if (self.empty() || self[0] != check[0] || lost())
        return -1;
    running = true;
    // The check window goes through resolvePids like any client, so it enters m_pidCache.
    // clients() later prunes it from there unless the window also appears in its list.
    std::vector<Client> wm{{check[0], -1, true}};
    resolvePids(wm);
    return wm[0].pid;
}

void X11DesktopSession::resolvePids(std::vector<Client> &list)
{
    Display *d = dpy(m_display);
    bool missing = false;
    QSet<unsigned long> ask;
    // One look per process, however many windows it owns.
    QHash<pid_t, std::optional<unsigned long long>> starts;
    // Remembers each pid's start ticks for this call only. A nullopt result, meaning the process
    // is gone or unreadable, is remembered as well.
    auto startOf = [&starts](pid_t pid) {
        auto it = starts.constFind(pid);
        if (it == starts.constEnd())
            it = starts.insert(pid, LinuxProcessTable::startTicksOf(pid));
        return it.value();
    };
    for (Client &c : list) {
        const auto it = m_pidCache.constFind(c.window);
        if (it != m_pidCache.constEnd()) {
            // Still the process that owned it when asked? Else the id may
            // belong to another client now.
            const auto start = startOf(it->pid);
            // A cached pid counts only while its process still has the recorded start ticks, which
            // catches a pid number reused by a new process. Otherwise the entry is dropped and the
            // window is asked about again.
            if (start && *start == it->startTicks) {
                c.pid = it->pid;
                continue;
            }
            m_pidCache.remove(c.window);
        }
        ask.insert(c.window);
        missing = true;
    }
    if (!missing)
        return;

    // The X-Resource extension knows the pid of every local client: two
    // requests for all of them, whatever the number of windows.
    if (m_xres && m_xresAllowed) {
        int clientCount = 0;
        XResClient *xclients = nullptr;
        long idCount = 0;
        XResClientIdValue *ids = nullptr;
        // A spec with client None and the PID mask asks for the pid of every client in one reply.
        XResClientIdSpec all{None, XRES_CLIENT_ID_PID_MASK};
        // XResQueryClients answers True on success, XResQueryClientIds Success (0).
        if (XResQueryClients(d, &clientCount, &xclients)
            && XResQueryClientIds(d, 1, &all, &idCount, &ids) == Success) {
            QHash<XID, pid_t> pidByBase;
            for (long i = 0; i < idCount; ++i) {
                if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID) {
                    const pid_t pid = XResGetClientPid(&ids[i]);
                    if (pid > 0)
                        pidByBase.insert(ids[i].spec.client, pid);
                }
            }
            for (Client &c : list) {
                if (c.pid > 0 || !ask.contains(c.window))
                    continue;
                for (int i = 0; i < clientCount; ++i) {
                    // A window belongs to a client when its bits outside resource_mask equal
                    // resource_base. Example: with base 0x1400000 and mask 0x1fffff, window
                    // 0x1400037 masks to 0x1400000 and matches.
                    if ((c.window & ~xclients[i].resource_mask) == xclients[i].resource_base) {
                        // A client listed without a pid, such as a remote one, leaves the window
                        // at -1 so that the fallback below may try it.
                        c.pid = pidByBase.value(xclients[i].resource_base, -1);
                        break;
                    }
                }
            }
        }
        if (ids)
            XResClientIdsDestroy(idCount, ids);
        if (xclients)
            XFree(xclients);
    }
    // With the link gone nothing else may be asked of this display, so the windows keep whatever
    // pids they have so far.
    if (lost())
        return;
    // Servers without the extension: the window's own word, trusted only from
    // a client on this machine (a remote or forged one never names a local
    // process).
    for (Client &c : list) {
        if (!ask.contains(c.window))
            continue;
        // Runs only for windows that X-Resource did not resolve.
        if (c.pid <= 0 && !lost() && onThisHost(c.window)) {
            const auto pid = cardinals(d, c.window, m_atoms->netWmPid, XA_CARDINAL);
            c.pid = pid.empty() ? -1 : static_cast<pid_t>(pid[0]);
        }
        // A window whose owner is not known yet is asked again next time.
        if (c.pid > 0) {
            // A pid whose start ticks cannot be read is discarded and not cached, so the window is
            // asked about again on the next pass.
            if (const auto start = startOf(c.pid))
                m_pidCache.insert(c.window, {c.pid, *start});
            else
                c.pid = -1;
        }
    }
}

bool X11DesktopSession::onThisHost(unsigned long window)
{
    // The host name is read once per session. The reduced size passed to gethostname and the
    // zeroed buffer keep it NUL-terminated even when the name is truncated.
    if (m_hostName.isEmpty()) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            m_hostName = QByteArray(host);
    }
    XTextProperty text{};
    if (!XGetWMClientMachine(dpy(m_display), window, &text))
        return false;
    const QByteArray machine(reinterpret_cast<const char *>(text.value), static_cast<int>(text.nitems));
    if (text.value)
        XFree(text.value);
    // A window without WM_CLIENT_MACHINE, or an unknown host name of our own, counts as not on
    // this machine.
    return !m_hostName.isEmpty() && machine == m_hostName;
}

bool X11DesktopSession::isRegularType(unsigned long window)
{
    const auto it = m_regularCache.constFind(window);
    if (it != m_regularCache.constEnd())
        return it.value();
    const auto types = cardinals(dpy(m_display), window, m_atoms->netWmWindowType, XA_ATOM);
    // A window is regular unless _NET_WM_WINDOW_TYPE lists dock or desktop, so a window without a
    // type counts as regular. The answer is cached per window.
    bool regular = true;
    for (unsigned long t : types)
        if (t == m_atoms->typeDock || t == m_atoms->typeDesktop)
            regular = false;
    m_regularCache.insert(window, regular);
    return regular;
}

// The client window inside a frame: the first window holding WM_STATE.
unsigned long X11DesktopSession::clientOf(unsigned long frame, int depth)
{
    Display *d = dpy(m_display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // A length of 0 fetches only the property's type and no data. A type of None means the window
    // has no WM_STATE.
    if (XGetWindowProperty(d, frame, m_atoms->wmState, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                           &data)
        == Success) {
        if (data)
            XFree(data);
        if (type != None)
            return frame;
    }
    // depth limits the descent; clients() passes 2, which reaches the frame's children and
    // grandchildren. The result is 0 when no window with WM_STATE is found.
    if (depth <= 0)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    unsigned long found = 0;
    if (XQueryTree(d, frame, &root, &parent, &children, &n)) {
        // Children are tried in stacking order, and the first match wins.
        for (unsigned int i = 0; i < n && !found; ++i)
            found = clientOf(children[i], depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}

bool X11DesktopSession::clients(std::vector<Client> &out, pid_t &wmPid, bool &wmRunning)
{
    // Fills out with the client windows, their pids and their regular flags. When the connection
    // is lost it disconnects and returns false, with m_failure saying why.
    out.clear();
    if (!connect())
        return false;
    Display *d = dpy(m_display);
    const Window root = DefaultRootWindow(d);
    wmPid = wmPidAndCheck(wmRunning);
    if (lost()) {
        disconnect();
        return false;
    }

    std::vector<unsigned long> windows;
    bool haveList = false;
    // The client list is trusted only when the window-manager check passed, because a window
    // manager that died leaves a stale list behind.
    if (wmRunning) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(d, root, m_atoms->netClientList, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                               &after, &data)
                == Success
            && type == XA_WINDOW && format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            windows.assign(values, values + count);
            haveList = true;
        }
        if (data)
            XFree(data);
    }
    if (!haveList && !m_broken) {
        // No window manager keeps a client list: the root's viewable children,
        // bottom to top; inside a frame, the window holding WM_STATE.
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, root, &rootReturn, &parent, &children, &n)) {
            m_failure = QStringLiteral("the windows of display %1 cannot be read").arg(QString::fromLocal8Bit(m_displayName));
            return false;
        }
        QSet<unsigned long> frames;
        for (unsigned int i = 0; i < n && !m_broken; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable
                || attributes.override_redirect || attributes.c_class == InputOnly)
                continue;
            auto cached = m_clientCache.constFind(children[i]);
            if (cached == m_clientCache.constEnd()) {
                const unsigned long client = clientOf(children[i], 2);
                // A frame with no WM_STATE window inside is taken as its own client. The answer is
                // cached per top-level window, so its tree is not walked again.
                cached = m_clientCache.insert(children[i], client ? client : children[i]);
            }
            windows.push_back(cached.value());
            frames.insert(children[i]);
        }
        if (children)
            XFree(children);
        // Keeps m_clientCache to the top-level windows seen in this pass.
        for (auto it = m_clientCache.begin(); it != m_clientCache.end();)
            it = frames.contains(it.key()) ? std::next(it) : m_clientCache.erase(it);
    }

    if (lost()) {
        disconnect();
        return false;
    }
    out.reserve(windows.size());
    for (unsigned long w : windows)
        out.push_back({w, -1, true});
    resolvePids(out);
    for (Client &c : out)
        c.regular = !m_broken && isRegularType(c.window);

    // Forget the facts of windows that are gone.
    const QSet<unsigned long> live(windows.begin(), windows.end());
    // Prunes both caches to the windows of this pass; this also removes the window-manager check
    // window entered by wmPidAndCheck.
    for (auto it = m_pidCache.begin(); it != m_pidCache.end();)
        it = live.contains(it.key()) ? std::next(it) : m_pidCache.erase(it);
    for (auto it = m_regularCache.begin(); it != m_regularCache.end();)
        it = live.contains(it.key()) ? std::next(it) : m_regularCache.erase(it);

    if (lost()) {
        disconnect();
        return false;
    }
    // A successful pass clears the message of any earlier failure.
    m_failure.clear();
    return true;
}

std::optional<QStringList> X11DesktopSession::regularAppNames()
{
    ErrorGuard guard;
    std::vector<Client> list;
    pid_t wmPid = -1;
    bool wm = false;
    // Returns nullopt when the windows cannot be listed. Otherwise it returns the names in window
    // order, each name once.
    if (!clients(list, wmPid, wm))
        return std::nullopt;
    const pid_t self = getpid();
    const uid_t uid = getuid();
    QStringList names;
    QSet<pid_t> seen;
    for (const Client &c : list) {
        // Skips non-regular windows, unknown pids, the program itself, the window manager, and any
        // process already counted.
        if (!c.regular || c.pid <= 0 || c.pid == self || c.pid == wmPid || seen.contains(c.pid))
            continue;
        seen.insert(c.pid);
        // Only the user's own running applications.
        const auto id = LinuxProcessTable::identityOf(c.pid);
        // Skips processes of other users, zombies, and processes whose name cannot be read.
        if (!id || id->uid != uid || id->state == 'Z' || id->name.isEmpty())
            continue;
        const QString name = nameFromBytes(id->name);
        // An application is its name: every process of it is paused and
        // resumed together, so two instances make one row.
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString X11DesktopSession::frontmostAppName()
{
    ErrorGuard guard;
    if (!connect())
        return {};
    Display *d = dpy(m_display);
    const auto active = cardinals(d, DefaultRootWindow(d), m_atoms->netActiveWindow, XA_WINDOW);
    if (active.empty() || !active[0] || lost())
        return {};
    std::vector<Client> one{{active[0], -1, true}};
    // The active window need not be in any listed set. Its pid is cached only if it was cached
    // already, because no clients() pass would prune it.
    const bool cached = m_pidCache.contains(active[0]);
    resolvePids(one);
    if (!cached)
        m_pidCache.remove(active[0]); // keep the cache to listed windows
    if (one[0].pid <= 0)
        return {};
    const auto id = LinuxProcessTable::identityOf(one[0].pid);
    // Like regularAppNames, this requires the user's own, non-zombie process; otherwise it returns
    // "".
    return id && id->uid == getuid() && id->state != 'Z' ? nameFromBytes(id->name) : QString();
}

QList<unsigned long> X11DesktopSession::clientWindowsOf(pid_t pid)
{
    ErrorGuard guard;
    std::vector<Client> list;
    pid_t wmPid = -1;
    bool wm = false;
    QList<unsigned long> out;
    if (clients(list, wmPid, wm))
        for (const Client &c : list)
            if (c.pid == pid)
                out << c.window;
    return out;
}

bool X11DesktopSession::windowManagerRunning()
{
    ErrorGuard guard;
    bool running = false;
    if (connect())
        wmPidAndCheck(running);
    return running;
}

int X11DesktopSession::closeWindowsOf(const QList<pid_t> &pids)
{
    // Counts the windows asked to close and returns 0 when the windows cannot be listed or the
    // connection breaks. A window is sent WM_DELETE_WINDOW when it supports that protocol;
    // otherwise the window manager is asked with _NET_CLOSE_WINDOW. The application may still
    // refuse to close.
    ErrorGuard guard;
    std::vector<Client> list;
    pid_t wmPid = -1;
    bool wm = false;
    if (pids.isEmpty() || !clients(list, wmPid, wm))
        return 0;
    Display *d = dpy(m_display);
    const Window root = DefaultRootWindow(d);
    const pid_t self = getpid();
    int asked = 0;
    for (const Client &c : list) {
        if (m_broken)
            break;
        if (c.pid <= 0 || c.pid == self || !pids.contains(c.pid))
            continue;
        Atom *protocols = nullptr;
        int count = 0;
        bool deletable = false;
        if (XGetWMProtocols(d, c.window, &protocols, &count)) {
            for (int i = 0; i < count; ++i)
                deletable = deletable || protocols[i] == m_atoms->wmDeleteWindow;
            XFree(protocols);
        }
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.format = 32;
        if (deletable) {
            event.xclient.window = c.window;
            event.xclient.message_type = m_atoms->wmProtocols;
            event.xclient.data.l[0] = static_cast<long>(m_atoms->wmDeleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, c.window, False, NoEventMask, &event);
        } else if (wm) {
            // The window manager closes it its own way (source 2: a pager-like tool).
            event.xclient.window = c.window;
            event.xclient.message_type = m_atoms->netCloseWindow;
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = 2;
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            continue; // nobody to ask politely
        }
        ++asked;
    }
    // XSync flushes the requests and waits for the server, so a broken link shows up before the
    // count is returned.
    if (!m_broken)
        XSync(d, False);
    return lost() ? 0 : asked;
}

bool X11DesktopSession::raiseWindowOf(const QList<pid_t> &pids)
{
    // Acts only on the first regular window of the given pids. With a window manager, it asks that
    // manager to activate the window; without one, it raises the window directly. It is true when
    // the request went through with the link intact.
    ErrorGuard guard;
    std::vector<Client> list;
    pid_t wmPid = -1;
    bool wm = false;
    if (pids.isEmpty() || !clients(list, wmPid, wm))
        return false;
    Display *d = dpy(m_display);
    for (const Client &c : list) {
        if (c.pid <= 0 || !c.regular || !pids.contains(c.pid))
            continue;
        if (wm) {
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.format = 32;
            event.xclient.window = c.window;
            event.xclient.message_type = m_atoms->netActiveWindow;
            event.xclient.data.l[0] = 2; // source: a pager-like tool
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            XRaiseWindow(d, c.window);
        }
        XSync(d, False);
        return !lost();
    }
    return false;
}

QImage X11DesktopSession::windowIconOf(const QList<pid_t> &pids)
{
    ErrorGuard guard;
    std::vector<Client> list;
    pid_t wmPid = -1;
    bool wm = false;
    if (pids.isEmpty() || !clients(list, wmPid, wm))
        return {};
    Display *d = dpy(m_display);
    // Interned on each call, because the Atoms set does not hold it.
    const Atom netWmIcon = XInternAtom(d, "_NET_WM_ICON", False);
    for (const Client &c : list) {
        if (lost())
            return {};
        if (c.pid <= 0 || !pids.contains(c.pid))
            continue;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // Reads up to 1 << 20 units of 32 bits. An icon property that is larger is only partly
        // read, and the loop below stops on an icon that does not fit.
        if (XGetWindowProperty(d, c.window, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &actualType, &format, &count,
                               &after, &data)
                != Success
            || !data)
            continue;
        QImage best;
        if (format == 32) {
            // Icons end to end: width, height, then width x height ARGB values.
            const auto *v = reinterpret_cast<const unsigned long *>(data);
            unsigned long i = 0;
            while (i + 2 <= count) {
                const unsigned long w = v[i], h = v[i + 1];
                // The walk stops at a zero size, at a side over 1024, or when fewer values remain
                // than width x height, so it never reads past count.
                if (w == 0 || h == 0 || w > 1024 || h > 1024 || count - i - 2 < w * h)
                    break;
                // While the best icon is narrower than 48, any wider one replaces it. Once it is
                // 48 or wider, a narrower one that is still at least 48 replaces it. Example:
                // widths 16, 128 and 48 give 16, then 128, then 48.
                const bool better = best.isNull() || (best.width() < 48 ? int(w) > best.width()
                                                                        : int(w) >= 48 && int(w) < best.width());
                if (better) {
                    QImage img(int(w), int(h), QImage::Format_ARGB32);
                    for (unsigned long y = 0; y < h; ++y) {
                        auto *line = reinterpret_cast<quint32 *>(img.scanLine(int(y)));
                        for (unsigned long x = 0; x < w; ++x)
                            line[x] = quint32(v[i + 2 + y * w + x]);
                    }
                    best = img;
                }
                i += 2 + w * h;
            }
        }
        XFree(data);
        // The first window of the pids that has a usable icon gives the result.
        if (!best.isNull())
            return best;
    }
    return {};
}

} // namespace platform
