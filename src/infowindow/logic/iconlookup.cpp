/*
 * Finds an application's icon by trying a series of sources in order: a fixed name-to-file table,
 * two bundle layouts in the applications folder, the desktop entry's icon, a window's icon, and
 * last a generic icon. find checks the per-name cache first and stores every answer from lookup,
 * nullopt included, so a name is not searched again until forget. exists and scanResources count
 * each existence check and folder listing in m_probes, and lookup sets m_lastStep to the step that
 * ended the search. Icon files are decoded from their bytes through the platform helpers rather
 * than opened by path.
 */
#include "infowindow/logic/iconlookup.h"

#include "infowindow/logic/foldersize.h"
#include "platform/applocator.h"
#include "platform/desktopsession.h"
#include "platform/iconfiles.h"
#include "platform/processtable.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QFileInfo>
#include <QSet>

namespace infowindow {

namespace {
constexpr int kIconPixels = platform::kAppIconPixels;

// Exact file names accepted only in the plain bundle scan; the nested scan matches a file only
// when its lowercase name contains "icon".
const QSet<QString> &preferredIconNames()
{
    static const QSet<QString> names = {
        QStringLiteral("AppIcon.icns"),         QStringLiteral("Icon.icns"),         QStringLiteral("app.icns"),
        QStringLiteral("Finder.icns"),          QStringLiteral("Application.icns"),  QStringLiteral("App.icns"),
        QStringLiteral("main.icns"),            QStringLiteral("icon.icns"),         QStringLiteral("icon_512x512.icns"),
        QStringLiteral("icon_128x128.icns"),    QStringLiteral("icns.icns"),         QStringLiteral("logo.icns"),
        QStringLiteral("default.icns"),         QStringLiteral("product.icns"),      QStringLiteral("electron.icns"),
        QStringLiteral("AppIcon-Default.icns"), QStringLiteral("AppIcon-macos.icns"), QStringLiteral("Icon-App.icns"),
        QStringLiteral("appicon.icns")};
    return names;
}

bool isIconFileEntry(const QString &fileName)
{
    // Compares the last five characters case-insensitively, so "Foo.ICNS" passes; a name shorter
    // than five characters is compared whole and fails.
    return fileName.right(5).toLower() == QLatin1String(".icns");
}

// Read from the bytes of the theme's files: QIcon::fromTheme would open them
// by path in pixmap(), and wait there on a FIFO.
QIcon themeIcon(const QString &name)
{
    return QIcon(QPixmap::fromImage(platform::themeIconImage(name, kIconPixels)));
}

// Gives nullopt for a null icon and for one that renders no pixmap at the requested size, so
// lookup can fall through to the next step.
std::optional<QPixmap> fromIcon(const QIcon &icon)
{
    if (icon.isNull())
        return std::nullopt;
    QPixmap p = icon.pixmap(kIconPixels, kIconPixels);
    if (p.isNull())
        return std::nullopt;
    return p;
}
} // namespace

bool NameIsPathSafe(const QString &name)
{
    // This is a substring test, so a name such as "a..b" is refused too.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

IconRoots IconRoots::Defaults()
{
    IconRoots r;
    // Each row pairs an application name with the absolute path of its icon file; lookup compares
    // names exactly and stops at the first match.
    const char *const table[][2] = {
        {"Finder", "/System/Library/CoreServices/Finder.app/Contents/Resources/Finder.icns"},
        {"MSTeams", "/Applications/Microsoft Teams.app/Contents/Resources/icon.icns"},
        {"VLC", "/Applications/VLC.app/Contents/Resources/vlc.icns"},
        {"Adobe Photoshop 2023", "/Applications/Adobe Photoshop 2023/Adobe Photoshop 2023.app/Contents/Resources/PS_AppIcon.icns"},
        {"Adobe Photoshop 2024", "/Applications/Adobe Photoshop 2024/Adobe Photoshop 2024.app/Contents/Resources/PS_AppIcon.icns"},
        {"Adobe Photoshop 2025", "/Applications/Adobe Photoshop 2025/Adobe Photoshop 2025.app/Contents/Resources/PS_AppIcon.icns"},
        {"Adobe Illustrator 2023", "/Applications/Adobe Illustrator 2023/Adobe Illustrator 2023.app/Contents/Resources/ai_cc_appicon.icns"},
        {"Adobe Illustrator 2024", "/Applications/Adobe Illustrator 2024/Adobe Illustrator 2024.app/Contents/Resources/ai_cc_appicon.icns"},
        {"Adobe Illustrator 2025", "/Applications/Adobe Illustrator 2025/Adobe Illustrator 2025.app/Contents/Resources/ai_cc_appicon.icns"},
        {"Adobe InDesign 2023", "/Applications/Adobe InDesign 2023/Adobe InDesign 2023.app/Contents/Resources/ID_App_Icon.icns"},
        {"Adobe InDesign 2024", "/Applications/Adobe InDesign 2024/Adobe InDesign 2024.app/Contents/Resources/ID_App_Icon.icns"},
        {"Adobe InDesign 2025", "/Applications/Adobe InDesign 2025/Adobe InDesign 2025.app/Contents/Resources/ID_App_Icon.icns"},
        {"Notes", "/System/Applications/Notes.app/Contents/Resources/AppIcon.icns"},
        {"Cyberduck", "/Applications/Cyberduck.app/Contents/Resources/cyberduck-application-rect.icns"},
        {"Firefox", "/Applications/Firefox.app/Contents/Resources/firefox.icns"},
    };
    for (const auto &row : table)
        r.fixedTable.append({QString::fromUtf8(row[0]), QString::fromUtf8(row[1])});
    r.applicationsFolder = ApplicationsFolder();
    r.desktopIcon = [](const QString &name) { return platform::AppLocator::instance().icon(name); };
    // Gives an empty image when the process table has no answer for the name or returns no pids;
    // otherwise asks the session for a window icon of those processes.
    r.windowIcon = [](const QString &name) {
        const auto pids = platform::ProcessTable::instance().pidsOf(name);
        if (!pids || pids->isEmpty())
            return QImage();
        return platform::DesktopSession::instance().windowIconOf(*pids);
    };
    return r;
}

IconLookup::IconLookup(IconRoots roots) : m_roots(std::move(roots)) {}

IconLookup &IconLookup::shared()
{
    // Built on the first call with IconRoots::Defaults and kept for the run, cache included.
    static IconLookup lookup;
    return lookup;
}

bool IconLookup::exists(const QString &path)
{
    ++m_probes;
    return QFileInfo::exists(path);
}

QString IconLookup::scanResources(const QString &bundle, bool preferredNames)
{
    if (!exists(bundle))
        return {};
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    if (!exists(resources))
        return {};
    // The directory listing counts as one more probe, after the two existence checks.
    ++m_probes;
    const QStringList entries = QDir(resources).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (!isIconFileEntry(entry))
            continue;
        // Entries come sorted by name, so among several matching files the first in that order
        // wins, e.g. "AppIcon.icns" before "icon.icns".
        if ((preferredNames && preferredIconNames().contains(entry)) || entry.toLower().contains(QLatin1String("icon")))
            return resources + QLatin1Char('/') + entry;
    }
    return {};
}

std::optional<QPixmap> IconLookup::find(const QString &name)
{
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.constEnd()) {
        m_lastStep = QStringLiteral("cache");
        return *cached;
    }
    std::optional<QPixmap> found = lookup(name);
    m_cache.insert(name, found);
    return found;
}

std::optional<QPixmap> IconLookup::lookup(const QString &name)
{
    // Sets the step name before trying, so a failed open still leaves lastStep at the step that
    // was tried; returns nullopt for an empty or missing file, or for bytes that decode to no
    // image.
    auto open = [this](const QString &file, const char *step) -> std::optional<QPixmap> {
        m_lastStep = QString::fromLatin1(step);
        if (file.isEmpty() || !exists(file))
            return std::nullopt;
        // From the bytes of a regular file only: a FIFO would hold the open.
        const QImage image = platform::iconFileImage(file, kIconPixels);
        if (image.isNull())
            return std::nullopt;
        return QPixmap::fromImage(image);
    };

    // 1. The fixed table; a missing file skips the bundle scans.
    bool inTable = false;
    for (const auto &row : std::as_const(m_roots.fixedTable)) {
        if (row.first != name)
            continue;
        inTable = true;
        if (exists(row.second))
            return open(row.second, "table");
        // A name found in the table whose file is gone leaves inTable true, which skips the bundle
        // scans and goes on to the desktop steps.
        break;
    }

    // 2 and 3. The bundle scans, for a name that can be part of a path.
    if (!inTable && !name.isEmpty() && NameIsPathSafe(name) && !m_roots.applicationsFolder.isEmpty()) {
        QString folder = m_roots.applicationsFolder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // For name "X" and folder "/Applications/": first "/Applications/X.app" with the preferred
        // names, then "/Applications/X/X.app" with the "icon" test alone.
        QString file = scanResources(folder + name + QStringLiteral(".app"), true);
        if (!file.isEmpty())
            return open(file, "bundle");
        file = scanResources(folder + name + QLatin1Char('/') + name + QStringLiteral(".app"), false);
        if (!file.isEmpty())
            return open(file, "nested");
    }

    // 4. What the desktop knows: the desktop entry's icon, else a window's.
    if (!name.trimmed().isEmpty()) {
        // Each provider is optional: an empty std::function is skipped, and a null answer falls
        // through to the next step.
        if (m_roots.desktopIcon) {
            if (auto p = fromIcon(m_roots.desktopIcon(name))) {
                m_lastStep = QStringLiteral("desktop");
                return p;
            }
        }
        if (m_roots.windowIcon) {
            const QImage image = m_roots.windowIcon(name);
            if (!image.isNull()) {
                m_lastStep = QStringLiteral("window");
                return QPixmap::fromImage(image);
            }
        }
    }

    // 5. The generic icon.
    if (!m_roots.genericIconFile.isEmpty())
        return open(m_roots.genericIconFile, "generic");
    m_lastStep = QStringLiteral("generic");
    // Without an icon theme, the style's file icon: never the previous
    // application's picture for want of a generic one.
    QIcon generic = themeIcon(QStringLiteral("application-x-executable"));
    // The style is asked only inside a QApplication; under a plain QCoreApplication, a missing
    // theme icon leads to nullopt.
    if (generic.isNull() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        generic = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        // A style that takes it from the icon theme: read that file safely too.
        if (!generic.name().isEmpty())
            generic = themeIcon(generic.name());
    }
    // Gives nullopt when neither the theme nor the style yields a picture; lastStep then still
    // reads "generic".
    return fromIcon(generic);
}

} // namespace infowindow
