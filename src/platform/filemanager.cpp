#include "filemanager.h"

#include "urlopener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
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
        const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return openUrl(folder);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
        // A file manager started for the call may take a moment, and a stopped
        // one never answers: the program goes on while the answer is awaited.
        // The watcher belongs to the application object, so a call still out
        // when the program quits is dropped with it; it touches nothing else
        // and answers once, the time-out included.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [folder](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             if (finished->isError())
                                 openUrl(folder);
                         });
        return true;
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
