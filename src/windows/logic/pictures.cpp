/*
 * Keeps a cache from name to picture in front of a loader. Picture returns the cached pixmap if
 * there is one, else calls the test loader when set or the resource path otherwise, and caches
 * only a picture that is not null.
 */
#include "windows/logic/pictures.h"

#include <QHash>

namespace windowslogic {

namespace {
QHash<QString, QPixmap> &kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

PictureLoader &loader()
{
    static PictureLoader fn;
    return fn;
}

QPixmap loadFromResources(const QString &name)
{
    // The name "icnquolvex" reads :/pictures/icnquolvex.png.
    return QPixmap(QStringLiteral(":/pictures/%1.png").arg(name));
}
} // namespace

QPixmap Picture(const QString &name)
{
    const auto it = kept().constFind(name);
    if (it != kept().constEnd())
        return it.value();
    const QPixmap picture = loader() ? loader()(name) : loadFromResources(name);
    if (!picture.isNull())
        kept().insert(name, picture);
    return picture;
}

void setPictureLoader(PictureLoader fn)
{
    loader() = std::move(fn);
}

void forgetPictures()
{
    kept().clear();
}

} // namespace windowslogic
