#pragma once
// One running program per user: a second launch hands a reopen message to the
// running one over a local socket and ends.

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The per-user socket: in $XDG_RUNTIME_DIR when set (private to the user),
    // else a name carrying the user id in the temporary folder.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the reopen message to a running instance. True when one took it.
    bool sendReopen(int timeoutMs = 1000);
    // Starts answering later launches. False when the socket cannot be had.
    bool listen();

    const QString &serverName() const { return m_name; }

signals:
    void reopenRequested();

private:
    void onNewConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
