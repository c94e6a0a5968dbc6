#pragma once
// One running program per user and display. The first instance holds a lock
// file (flock) in a folder only the user can write: the kernel lets it go
// when the process ends however it ends, so a crash leaves nothing held. A
// later launch finds the lock taken, hands the reopen message to the running
// one over a local socket beside it, and ends, whether or not the running one
// answers in time.

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A folder only the user can write: $XDG_RUNTIME_DIR when it is the user's
    // own and private, else homeBase/quolvex, made with mode 0700; either is
    // checked (owner, mode, not a link). "" when neither is safe.
    static QString privateFolder(const QString &runtimeDir, const QString &homeBase);
    // The socket for this user, host and display, in the private folder
    // ($XDG_RUNTIME_DIR, else the user's cache folder; "" when there is none).
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,      // this instance holds the lock
        Taken,      // another instance runs
        Unavailable // no safe place for the lock: nothing guards
    };
    // Takes the lock (without waiting) and keeps it for the object's life.
    Claim claim();

    // Hands the reopen message to a running instance. True when one took it.
    bool sendReopen(int timeoutMs = 1000);
    // Starts answering later launches; only the holder of the lock listens.
    // False when the lock or the socket cannot be had.
    bool listen();

    const QString &serverName() const { return m_name; }
    QString lockPath() const { return m_name + QStringLiteral(".lock"); }

signals:
    void reopenRequested();

private:
    void onNewConnection();

    QString m_name;
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
