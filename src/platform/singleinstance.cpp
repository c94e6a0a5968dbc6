#include "platform/singleinstance.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");

// A real folder (not a link) of this user that nobody else can write or read.
bool privateToUs(const QByteArray &path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 0077) == 0;
}

// Text as part of a file name.
QString filePart(QByteArray text)
{
    for (char &c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            c = '_';
    return QString::fromLatin1(text);
}

QString displayPart()
{
    const QByteArray display = qgetenv("DISPLAY");
    return filePart(display.isEmpty() ? QByteArrayLiteral("none") : display);
}

} // namespace

QString SingleInstance::privateFolder(const QString &runtimeDir, const QString &homeBase)
{
    const QByteArray runtime = QFile::encodeName(runtimeDir);
    if (privateToUs(runtime))
        return runtimeDir;
    // Never the shared temporary folder: another user could make the folder
    // there first and so switch the guard off. The user's own tree is ours.
    if (homeBase.isEmpty() || !makeFolders(homeBase))
        return {};
    const QString own = QDir(homeBase).filePath(QStringLiteral("quolvex"));
    // Made here with the right mode, or made before: then it must still be
    // ours and private.
    if (!makeFolders(own, nullptr, 0700))
        return {};
    return privateToUs(QFile::encodeName(own)) ? own : QString();
}

QString SingleInstance::defaultServerName()
{
    const QString folder = privateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                         QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    if (folder.isEmpty())
        return {};
    // The host is part of the name: a home folder may be shared by machines.
    const QString host = filePart(QSysInfo::machineHostName().toUtf8());
    return QDir(folder).filePath(QStringLiteral("quolvex-%1-%2.sock").arg(host, displayPart()));
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    delete m_server; // removes the socket while the lock is still held
    m_server = nullptr;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lockFd >= 0)
        return Claim::First;
    if (m_name.isEmpty())
        return Claim::Unavailable;
    const QByteArray path = QFile::encodeName(lockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Claim::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Claim::Taken : Claim::Unavailable;
    }
    m_lockFd = fd;
    return Claim::First;
}

bool SingleInstance::sendReopen(int timeoutMs)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kReopen);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance answers once it has taken the message.
    const bool answered = socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("ok");
    socket.disconnectFromServer();
    return answered;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    if (claim() != Claim::First)
        return false;
    // The lock is ours: a socket file there is one a dead instance left.
    QLocalServer::removeServer(m_name);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one known message counts; anything else is dropped.
            const bool reopen = socket->readLine(64) == kReopen;
            if (reopen) {
                socket->write("ok\n");
                socket->flush();
            }
            socket->disconnectFromServer();
            // The reopen may show a box whose loop outlives this socket: it
            // runs once this handler has returned, and the socket is done with.
            if (reopen)
                QMetaObject::invokeMethod(this, [this] { emit reopenRequested(); }, Qt::QueuedConnection);
        });
    }
}

} // namespace platform
