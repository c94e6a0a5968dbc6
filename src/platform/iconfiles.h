#pragma once
// Icon pictures read from their bytes, never handed to Qt by path: Qt opens a
// path with a plain open(), which waits forever on a FIFO. Every file goes
// through readRegularFile, so a FIFO, a device or a huge file in an icon's
// place is passed over.

#include <QImage>
#include <QString>

namespace platform {

// The side an application's icon is shown at.
inline constexpr int kAppIconPixels = 64;

// The picture in an icon file: of the images it holds (an ICO or ICNS file has
// several), the smallest at least `pixels` wide, else the largest; a scalable
// one drawn at `pixels`. Null when the file is not a regular file, is too
// large or holds no picture.
QImage iconFileImage(const QString &path, int pixels);

// The picture of an icon theme name, looked up as the desktop does: the
// current theme and the themes it inherits, hicolor, then the fallback
// folders; in a theme, the folder whose size is closest to `pixels` first.
// Null when none can be read. The themes' indexes and the names in their
// folders are read again after a few seconds; between, a lookup opens only the
// files it knows are there.
QImage themeIconImage(const QString &name, int pixels);

} // namespace platform
