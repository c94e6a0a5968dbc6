/*
 * Locates and creates the program's folder inside the user's data location. dataFolderPath only
 * builds the path. ensureDataFolder checks that path and creates the folder with its parents when
 * it is missing, reporting the reason for any failure through the optional error pointer.
 */
#include "platform/datafolder.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString dataFolderPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Quolvex"));
}

QString ensureDataFolder(QString *error)
{
    const QString path = dataFolderPath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("the user's data folder is unknown");
        return {};
    }
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to a directory counts as the folder.
    if (info.isDir())
        return path;
    // Something else already standing at that path is not replaced. The caller gets an empty path
    // and, if asked, the reason.
    if (info.exists()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a folder").arg(path);
        return {};
    }
    QString why;
    if (!makeFolders(path, &why)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1: %2").arg(path, why);
        return {};
    }
    return path;
}

} // namespace platform
