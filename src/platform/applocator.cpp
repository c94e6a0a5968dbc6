/*
 * Finds an application's executable, desktop entry and icon. DesktopAppLocator first reads
 * /proc/PID/exe for the application's running processes. Failing that, it searches an index of
 * desktop entries that loadIndex builds from the applications folder of every XDG data location
 * and rebuilds once it is older than kIndexLifetimeMs. findEntry matches a name against Name=,
 * then StartupWMClass=, then the base name of the Exec program. instance() returns the object
 * given to setInstance, or else one static DesktopAppLocator.
 */
#include "applocator_desktop.h"

#include "iconfiles.h"
#include "processtable.h"
#include "readfile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

#include <climits>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

// Set by setInstance. While it is non-null, instance() returns it instead of the real locator.
AppLocator *g_override = nullptr;

// The desktop entries are read again after this long.
constexpr qint64 kIndexLifetimeMs = 10'000;

// A real entry has a few kilobytes, a hundred or so with every translation;
// a larger file is not one, and is passed over without being read.
constexpr qint64 kMaxEntryBytes = 256 * 1024;

QString unescapeString(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += n; break;
        }
    }
    return out;
}

} // namespace

QStringList DesktopAppLocator::splitExec(const QString &exec)
{
    // Words apart by blanks; a word in double quotes keeps its blanks, and in
    // it a backslash quotes " ` $ and \.
    const QString value = unescapeString(exec);
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is. A backslash at the very
            // end of the value falls through to the else branch and is kept.
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                word += value.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote also starts a word, so an empty pair "" yields one empty word. A quote in
            // the middle of a word does not split it: foo"bar baz" gives the single word foobar
            // baz.
            quoted = inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Runs of blanks produce no empty words; only quotes can. Example: a  "b c" d gives a,
            // b c, d.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString DesktopAppLocator::execProgram(const QString &exec)
{
    const QStringList words = splitExec(exec);
    qsizetype i = 0;
    // "env NAME=value … program": the program is the first word after them.
    if (i < words.size() && QFileInfo(words.at(i)).fileName() == QLatin1String("env")) {
        ++i;
        while (i < words.size() && (words.at(i).contains(QLatin1Char('=')) || words.at(i).startsWith(QLatin1Char('-'))))
            ++i;
    }
    return i < words.size() ? words.at(i) : QString();
}

void DesktopAppLocator::loadIndex()
{
    // The index is reused until kIndexLifetimeMs after its last build. reload() invalidates the
    // timer, so the next lookup rebuilds the index.
    if (m_indexAge.isValid() && m_indexAge.elapsed() < kIndexLifetimeMs)
        return;
    m_entries.clear();
    // The id is the path under applications/ with each / turned into -. For example,
    // kde/foo.desktop has the id kde-foo.desktop.
    QSet<QString> ids; // an entry in an earlier folder hides one with the same id
    for (const QString &base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = base + QStringLiteral("/applications");
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = path.mid(folder.size() + 1);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (ids.contains(id))
                continue;
            // The id is claimed before the file is read. An entry that is Hidden=true, not an
            // Application, or unreadable still hides the entries with the same id in later
            // folders.
            ids.insert(id);
            Entry entry;
            if (readEntry(path, entry))
                m_entries.append(entry);
        }
    }
    m_indexAge.start();
}

bool DesktopAppLocator::readEntry(const QString &path, Entry &entry)
{
    // A link to a FIFO passes the walk's file filter: only a regular file is read.
    const FileRead read = readRegularFile(path, kMaxEntryBytes);
    if (!read.read())
        return false;
    bool inMain = false;
    bool hidden = false;
    QString type;
    // Only keys in the [Desktop Entry] group count; other groups, such as actions, are skipped. A
    // localised key such as Name[fr] does not equal "Name" and is ignored. When a key repeats, the
    // last value wins.
    for (const QByteArray &raw : read.bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=', or one that starts with it, carries no key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = unescapeString(value);
        else if (key == QLatin1String("StartupWMClass"))
            entry.wmClass = unescapeString(value);
        else if (key == QLatin1String("Exec"))
            entry.program = execProgram(value);
        else if (key == QLatin1String("Icon"))
            entry.icon = unescapeString(value);
        else if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    entry.path = path;
    // path is filled in even for a rejected entry; loadIndex simply does not keep it.
    return !hidden && type == QLatin1String("Application");
}

// The returned pointer points into m_entries. It stays valid only until the next rebuild in
// loadIndex clears that list. Each match pass scans the whole list, so a Name match anywhere beats
// any window-class match.
const DesktopAppLocator::Entry *DesktopAppLocator::findEntry(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    loadIndex();
    // The display name first, then the window class, then the program.
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    for (const Entry &e : m_entries)
        if (!e.wmClass.isEmpty() && e.wmClass == name)
            return &e;
    for (const Entry &e : m_entries)
        if (!e.program.isEmpty() && QFileInfo(e.program).fileName() == name)
            return &e;
    return nullptr;
}

QString DesktopAppLocator::executablePath(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};
    if (const auto pids = ProcessTable::instance().pidsOf(name)) {
        // Processes whose link cannot be read (readlink returns 0 or less, for example for another
        // user's process) are skipped. The first readable link gives the answer.
        for (pid_t pid : *pids) {
            char link[64];
            char buf[PATH_MAX + 1];
            snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
            // readlink does not NUL-terminate, so the text is taken by its length n. At most
            // PATH_MAX bytes are read.
            const ssize_t n = readlink(link, buf, PATH_MAX);
            if (n <= 0)
                continue;
            QString path = QString::fromUtf8(buf, n);
            // The kernel appends " (deleted)" to the link when the file was removed or replaced.
            // chop(10) takes off exactly those ten characters, leaving the former path.
            if (path.endsWith(QLatin1String(" (deleted)")))
                path.chop(10);
            return path;
        }
    }
    const Entry *e = findEntry(name);
    if (!e || e->program.isEmpty())
        return {};
    // An absolute program must be executable where it stands. A bare name is looked up through
    // PATH, and findExecutable returns "" when it is not found.
    if (QFileInfo(e->program).isAbsolute())
        return QFileInfo(e->program).isExecutable() ? e->program : QString();
    return QStandardPaths::findExecutable(e->program);
}

QString DesktopAppLocator::desktopEntryPath(const QString &name)
{
    const Entry *e = findEntry(name);
    return e ? e->path : QString();
}

QIcon DesktopAppLocator::icon(const QString &name)
{
    const Entry *e = findEntry(name);
    if (!e || e->icon.isEmpty())
        return {};
    // Read here from the bytes: a QIcon made from a path or a theme name opens
    // its files later, in pixmap(), and that open waits on a FIFO.
    const QImage image = QFileInfo(e->icon).isAbsolute() ? iconFileImage(e->icon, kAppIconPixels)
                                                         : themeIconImage(e->icon, kAppIconPixels);
    // An image that cannot be read gives a null QIcon, the same as having no entry at all.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

AppLocator &AppLocator::instance()
{
    if (g_override)
        return *g_override;
    static DesktopAppLocator real;
    return real;
}

void AppLocator::setInstance(AppLocator *locator)
{
    g_override = locator;
}

} // namespace platform
