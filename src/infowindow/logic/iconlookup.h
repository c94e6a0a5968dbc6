#pragma once
// The icon of an application by name, along one chain: a fixed table of known
// icon files, the bundle scans of the applications folder, then the desktop's
// own knowledge (the application's desktop entry and its Icon=, else the icon
// one of its windows carries), and last the generic executable icon. The roots
// are injectable so tests build a fake tree. The result is remembered per name
// for the run: a name already seen costs no file-system walk.

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

namespace infowindow {

struct IconRoots {
    // Name -> absolute icon file, compared in order.
    QList<QPair<QString, QString>> fixedTable;
    // The folder the bundles are looked for in ("/Applications/").
    QString applicationsFolder;
    // A file for the generic icon; empty: the theme's generic executable icon.
    QString genericIconFile;
    // The desktop entry's icon for a name (AppLocator), and the icon of one of
    // its windows (the desktop session); each may give nothing.
    std::function<QIcon(const QString &)> desktopIcon;
    std::function<QImage(const QString &)> windowIcon;

    // The design's table and folder, the platform's services.
    static IconRoots Defaults();
};

class IconLookup {
public:
    explicit IconLookup(IconRoots roots = IconRoots::Defaults());

    // The picture for name; nullopt when no picture could be opened (the
    // caller keeps what it showed).
    std::optional<QPixmap> find(const QString &name);

    // Which step gave the last answer: "table", "bundle", "nested", "desktop",
    // "window", "generic", "" (nothing), "cache".
    QString lastStep() const { return m_lastStep; }
    // Folders listed and files probed so far (tests and the benchmark).
    int fileSystemProbes() const { return m_probes; }
    void forget() { m_cache.clear(); }

    // The lookup the program uses.
    static IconLookup &shared();

    // The resources folder's first icon file that passes the scan's test:
    // preferredNames also counts the preferred icon names.
    QString scanResources(const QString &bundle, bool preferredNames);

private:
    std::optional<QPixmap> lookup(const QString &name);
    bool exists(const QString &path);

    IconRoots m_roots;
    QHash<QString, std::optional<QPixmap>> m_cache;
    QString m_lastStep;
    int m_probes = 0;
};

// Whether the name may become part of a path: no "/" and no "..".
bool NameIsPathSafe(const QString &name);

} // namespace infowindow
