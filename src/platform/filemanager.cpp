#include "filemanager.h"

#include "urlopener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

class DesktopFileManager : public FileManager {
public:
    bool reveal(const QString &path) override
    {
        if (path.isEmpty())
            return false;
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
            // A file manager that is started for the call may take a moment.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
        return openUrl(QUrl::fromLocalFile(info.absolutePath()));
    }
};

FileManager *g_override = nullptr;

} // namespace

FileManager &FileManager::instance()
{
    if (g_override)
        return *g_override;
    static DesktopFileManager real;
    return real;
}

void FileManager::setInstance(FileManager *manager)
{
    g_override = manager;
}

} // namespace platform
