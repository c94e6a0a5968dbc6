#pragma once
// The regular applications of the desktop session: the processes that own
// mapped top-level client windows on the X display. Docks, desktops, panels,
// the window manager and this program itself are left out.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace platform {

// The X display whose windows are listed: $QUOLVEX_DESKTOP_DISPLAY when set
// (an empty one: none), else $DISPLAY.
QByteArray DesktopDisplayName();

class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    static DesktopSession &instance();
    static void setInstance(DesktopSession *session); // nullptr restores the real one

    // Names of the regular applications in client-list order, each name once
    // however many of its processes own windows. nullopt: no display, or the
    // query failed.
    virtual std::optional<QStringList> regularAppNames() = 0;
    // Why the last query answered nullopt, in words for the trace; "" when it
    // did not fail or the reason is not known.
    virtual QString failureReason() const { return {}; }

    // Name of the application owning the active window, "" when none/unknown.
    virtual QString frontmostAppName() = 0;

    // Politely closes the top-level windows of the processes in pids
    // (WM_DELETE_WINDOW / _NET_CLOSE_WINDOW). Returns the number of windows
    // asked to close; 0 when none was found.
    virtual int closeWindowsOf(const QList<pid_t> &pids) = 0;

    // Raises an existing window of those processes; false when none exists.
    virtual bool raiseWindowOf(const QList<pid_t> &pids) = 0;

    // The icon a window of those processes carries (_NET_WM_ICON), the size
    // nearest above 48 pixels; a null image when none has one.
    virtual QImage windowIconOf(const QList<pid_t> &pids)
    {
        Q_UNUSED(pids);
        return {};
    }
};

} // namespace platform
