#pragma once
// The byte total of every file under a folder, links followed; a folder that
// is already on the path being walked (a link leading back up) is not entered
// again, so the walk always ends.

#include <QString>

namespace infowindow {

// The applications folder the icon lookup scans by default.
QString ApplicationsFolder();

// 0 for an empty path or one that does not exist; the item's own length is
// never counted.
qint64 CalculateFolderSize(const QString &path);

} // namespace infowindow
