#pragma once
// The X11 implementation of DesktopSession, over Xlib and the X-Resource
// extension. Declared here so tests and benchmarks can use its extras.

#include "desktopsession.h"

#include <QHash>
#include <QList>
#include <vector>

namespace platform {

class X11DesktopSession : public DesktopSession {
public:
    X11DesktopSession();
    ~X11DesktopSession() override;
    X11DesktopSession(const X11DesktopSession &) = delete;
    X11DesktopSession &operator=(const X11DesktopSession &) = delete;

    std::optional<QStringList> regularAppNames() override;
    QString frontmostAppName() override;
    int closeWindowsOf(const QList<pid_t> &pids) override;
    bool raiseWindowOf(const QList<pid_t> &pids) override;
    QString failureReason() const override { return m_failure; }
    QImage windowIconOf(const QList<pid_t> &pids) override;

    // The client windows of pid (X window ids), in list order; for tests.
    QList<unsigned long> clientWindowsOf(pid_t pid);
    // Whether a window manager that follows the EWMH runs now.
    bool windowManagerRunning();
    // Tests: answer as a server without the X-Resource extension would, from
    // the windows' own word.
    void setResourceExtensionUsed(bool used) { m_xresAllowed = used; }

    struct Client {
        unsigned long window = 0;
        pid_t pid = -1;
        bool regular = true; // not a dock or desktop
    };

private:
    struct Atoms;
    bool connect();
    void disconnect();
    // Whether this connection broke: the failure then says so.
    bool lost();
    // The top-level client windows in list order; false when the display fails.
    bool clients(std::vector<Client> &out, pid_t &wmPid, bool &wmRunning);
    pid_t wmPidAndCheck(bool &running);
    void resolvePids(std::vector<Client> &list);
    bool isRegularType(unsigned long window);
    bool onThisHost(unsigned long window);
    unsigned long clientOf(unsigned long frame, int depth);

    void *m_display = nullptr; // Display*
    // Set by Xlib, through the display's IO error exit handler, when this
    // connection breaks; cleared when the display is opened again.
    bool m_broken = false;
    Atoms *m_atoms = nullptr;
    bool m_xres = false;
    bool m_xresAllowed = true;
    QByteArray m_hostName;
    QByteArray m_displayName;
    QString m_failure;
    // The owner of a window as last asked: trusted while that very process
    // (pid and start time) lives, since the server hands a closed client's
    // window ids to the next client.
    struct Owner {
        pid_t pid = -1;
        unsigned long long startTicks = 0;
    };
    QHash<unsigned long, Owner> m_pidCache;
    // Window facts that never change while the window lives.
    QHash<unsigned long, bool> m_regularCache;
    QHash<unsigned long, unsigned long> m_clientCache; // top-level frame -> its client window
};

} // namespace platform
