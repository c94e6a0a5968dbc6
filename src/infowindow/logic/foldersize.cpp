/*
 * Adds up the byte sizes of all files under a folder, following links to their targets.
 * CalculateFolderSize checks the path and starts sizeUnder with an empty set, which holds the
 * canonical folders on the current descent, so a link leading back up returns 0.
 */
#include "infowindow/logic/foldersize.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace infowindow {

QString ApplicationsFolder()
{
    return QStringLiteral("/Applications/");
}

namespace {
qint64 sizeUnder(const QString &path, QSet<QString> &onPath)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || onPath.contains(canonical))
        return 0;
    onPath.insert(canonical);
    qint64 total = 0;
    const QFileInfoList children =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &child : children) {
        // A link stands for what it points to.
        const QFileInfo target = child.isSymLink() ? QFileInfo(child.symLinkTarget()) : child;
        // A broken link, or an entry gone since the listing, adds nothing.
        if (!target.exists())
            continue;
        if (target.isDir())
            total += sizeUnder(target.absoluteFilePath(), onPath);
        else
            total += target.size();
    }
    // Removed on the way out, so a folder reached again through a sibling link is still counted;
    // only a folder on the current descent is refused.
    onPath.remove(canonical);
    return total;
}
} // namespace

qint64 CalculateFolderSize(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
    QSet<QString> onPath;
    return sizeUnder(path, onPath);
}

} // namespace infowindow
