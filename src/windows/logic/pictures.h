#pragma once
// The pictures of the About, permission and retro windows, read by name from
// the program's resources. A picture is loaded at its first use and kept, so a
// window made again gets the same picture; a load that gave nothing is tried
// again at the next use.

#include <QPixmap>
#include <QString>
#include <functional>

namespace windowslogic {

QPixmap Picture(const QString &name);

// Tests count or fail the loads through this seam (nullptr: the resources).
using PictureLoader = std::function<QPixmap(const QString &name)>;
void setPictureLoader(PictureLoader loader);
// Forgets every kept picture, for tests.
void forgetPictures();

} // namespace windowslogic
