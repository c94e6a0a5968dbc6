#include "platform/iconfiles.h"

#include "platform/readfile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <numeric>
#include <optional>

namespace platform {

namespace {

// A large ICNS file holds a few megabytes; a picture file past this is not an icon.
constexpr qint64 kMaxIconFileBytes = 16 * 1024 * 1024;
// hicolor's index, the largest there is, has some 60 KB.
constexpr qint64 kMaxThemeIndexBytes = 1024 * 1024;
// Enough for the sizes of one ICO or ICNS file.
constexpr int kMaxImagesPerFile = 32;
// The theme folders are looked at again after this long.
constexpr qint64 kThemesLifetimeMs = 10'000;
// Inherits= chains deeper than this are loops or mistakes.
constexpr int kMaxInheritDepth = 16;
// The names of a theme folder kept to answer a lookup without a system call;
// a larger folder (a few themes hold thousands of icons in one) is probed.
constexpr qsizetype kMaxListedNames = 2048;

bool fitsBetter(const QImage &candidate, const QImage &best, int pixels)
{
    if (best.isNull())
        return true;
    const int c = std::max(candidate.width(), candidate.height());
    const int b = std::max(best.width(), best.height());
    // The smallest that needs no enlarging, else the largest.
    if (b >= pixels)
        return c >= pixels && c < b;
    return c > b;
}

QImage decodeIcon(const QByteArray &bytes, const QByteArray &format, int pixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QByteArray kind = reader.format();
    if (kind == "svg" || kind == "svgz") {
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio));
        return reader.read();
    }
    // An animation's frames share one size: its first is enough.
    const int images = reader.supportsAnimation() ? 1 : std::clamp(reader.imageCount(), 1, kMaxImagesPerFile);
    QImage best;
    for (int i = 0; i < images; ++i) {
        QImage image;
        if ((i > 0 && !reader.jumpToImage(i)) || !reader.read(&image))
            break;
        if (fitsBetter(image, best, pixels))
            best = image;
    }
    return best;
}

// One folder of a theme, as its index.theme describes it.
struct ThemeDir {
    enum class Type { Fixed, Scalable, Threshold } type = Type::Threshold;
    int size = 0, minSize = 0, maxSize = 0, threshold = 2, scale = 1;

    // How far its pictures are from `pixels`, in device pixels.
    int distance(int pixels) const
    {
        switch (type) {
        case Type::Fixed:
            return std::abs(size * scale - pixels);
        case Type::Scalable:
        case Type::Threshold: {
            const int low = type == Type::Scalable ? minSize : size - threshold;
            const int high = type == Type::Scalable ? maxSize : size + threshold;
            if (pixels < low * scale)
                return minSize * scale - pixels;
            if (pixels > high * scale)
                return pixels - maxSize * scale;
            return 0;
        }
        }
        return 0;
    }
};

struct ThemeFolder {
    QString path;
    ThemeDir dir;
    // The names in it, or none for a folder too large to keep: its files are
    // then tried one by one.
    std::optional<QSet<QString>> names;
};

struct Theme {
    QStringList inherits;
    // The folders that exist, in the index's order.
    QList<ThemeFolder> folders;
};

// Whether the path is a folder; `names` gets the names in it, read without
// opening any of them, or none when there are too many to keep.
bool listFolder(const QString &path, std::optional<QSet<QString>> &names)
{
    // opendir() asks for a folder, and so never waits on a FIFO.
    DIR *folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return false;
    names.emplace();
    while (const dirent *entry = ::readdir(folder)) {
        if (names->size() == kMaxListedNames) {
            names.reset();
            break;
        }
        names->insert(QFile::decodeName(entry->d_name));
    }
    ::closedir(folder);
    return true;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
           && name != QLatin1String(".");
}

// The groups of an index.theme and their keys.
QHash<QString, QHash<QString, QString>> parseIndex(const QByteArray &text)
{
    QHash<QString, QHash<QString, QString>> groups;
    QHash<QString, QString> *group = nullptr;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (group && eq > 0)
            group->insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items << trimmed;
    return items;
}

// The theme's index comes from the first search folder that has one; its
// folders are looked for under every search folder that has the theme.
std::optional<Theme> loadTheme(const QStringList &searchPaths, const QString &name)
{
    QStringList roots;
    std::optional<QByteArray> index;
    for (const QString &base : searchPaths) {
        const QString root = base + QLatin1Char('/') + name;
        if (!QFileInfo(root).isDir())
            continue;
        roots << root;
        if (!index) {
            FileRead read = readRegularFile(root + QStringLiteral("/index.theme"), kMaxThemeIndexBytes);
            if (read.read())
                index = std::move(read.bytes);
        }
    }
    if (!index)
        return std::nullopt;
    const auto groups = parseIndex(*index);
    const QHash<QString, QString> head = groups.value(QStringLiteral("Icon Theme"));
    Theme theme;
    theme.inherits = listValue(head.value(QStringLiteral("Inherits")));
    for (const QString &sub : listValue(head.value(QStringLiteral("Directories")))) {
        const auto group = groups.constFind(sub);
        if (group == groups.constEnd())
            continue;
        auto number = [&](const char *key, int otherwise) {
            bool ok = false;
            const int n = group->value(QString::fromLatin1(key)).toInt(&ok);
            // Far past any real size, and no product of two can overflow.
            return ok ? std::clamp(n, 0, 1 << 14) : otherwise;
        };
        ThemeDir dir;
        dir.size = number("Size", 0);
        if (dir.size <= 0)
            continue;
        const QString type = group->value(QStringLiteral("Type"));
        if (type == QLatin1String("Fixed"))
            dir.type = ThemeDir::Type::Fixed;
        else if (type == QLatin1String("Scalable"))
            dir.type = ThemeDir::Type::Scalable;
        dir.minSize = number("MinSize", dir.size);
        dir.maxSize = number("MaxSize", dir.size);
        dir.threshold = number("Threshold", 2);
        dir.scale = std::max(1, number("Scale", 1));
        for (const QString &root : std::as_const(roots)) {
            const QString path = root + QLatin1Char('/') + sub;
            std::optional<QSet<QString>> names;
            if (listFolder(path, names))
                theme.folders.append({path, dir, std::move(names)});
        }
    }
    return theme;
}

// The current theme, what it inherits, the fallback theme, hicolor: each once,
// as last read.
class ThemeChain {
public:
    const QList<Theme> &themes()
    {
        const QStringList paths = QIcon::themeSearchPaths();
        const QString current = QIcon::themeName();
        const QString fallback = QIcon::fallbackThemeName();
        if (!m_age.isValid() || m_age.elapsed() >= kThemesLifetimeMs || paths != m_paths || current != m_current
            || fallback != m_fallback) {
            m_paths = paths;
            m_current = current;
            m_fallback = fallback;
            m_themes.clear();
            QSet<QString> seen;
            for (const QString &name : {current, fallback, QStringLiteral("hicolor")})
                add(name, 0, seen);
            m_age.start();
        }
        return m_themes;
    }

private:
    void add(const QString &name, int depth, QSet<QString> &seen)
    {
        if (!isPlainName(name) || seen.contains(name) || depth > kMaxInheritDepth)
            return;
        seen.insert(name);
        const std::optional<Theme> theme = loadTheme(m_paths, name);
        if (!theme)
            return;
        m_themes.append(*theme);
        for (const QString &parent : theme->inherits)
            add(parent, depth + 1, seen);
    }

    QStringList m_paths;
    QString m_current, m_fallback;
    QList<Theme> m_themes;
    QElapsedTimer m_age;
};

QStringList iconSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList s{QStringLiteral(".png")};
        if (QImageReader::supportedImageFormats().contains("svg"))
            s << QStringLiteral(".svg");
        s << QStringLiteral(".xpm");
        return s;
    }();
    return suffixes;
}

QImage firstInFolder(const QString &folder, const QString &name, int pixels,
                     const std::optional<QSet<QString>> &names = std::nullopt)
{
    for (const QString &suffix : iconSuffixes()) {
        const QString file = name + suffix;
        if (names && !names->contains(file))
            continue;
        const QImage image = iconFileImage(folder + QLatin1Char('/') + file, pixels);
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace

QImage iconFileImage(const QString &path, int pixels)
{
    const FileRead read = readRegularFile(path, kMaxIconFileBytes);
    if (!read.read())
        return {};
    // The suffix is the format's first guess, as when Qt reads the file itself.
    return decodeIcon(read.bytes, QFileInfo(path).suffix().toLower().toLatin1(), pixels);
}

QImage themeIconImage(const QString &name, int pixels)
{
    if (!isPlainName(name))
        return {};
    static ThemeChain chain;
    for (const Theme &theme : chain.themes()) {
        // Closest first; of two as close, the larger, which shrinks well.
        QList<qsizetype> order(theme.folders.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const ThemeDir &da = theme.folders.at(a).dir;
            const ThemeDir &db = theme.folders.at(b).dir;
            const int ka = da.distance(pixels), kb = db.distance(pixels);
            return ka != kb ? ka < kb : da.size * da.scale > db.size * db.scale;
        });
        for (qsizetype i : order) {
            const ThemeFolder &folder = theme.folders.at(i);
            const QImage image = firstInFolder(folder.path, name, pixels, folder.names);
            if (!image.isNull())
                return image;
        }
    }
    for (const QString &folder : QIcon::fallbackSearchPaths()) {
        const QImage image = firstInFolder(folder, name, pixels);
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace platform
