/*
 * Writes and removes the XDG autostart entry that starts the program at login. Every path derives
 * from the writable generic config location and is empty when that location is unknown. The entry
 * text quotes the executable path as a single Exec argument and then applies the file's string
 * escapes. setAutostartEntry turns each failure into an IoError.
 */
#include "platform/autostart.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

IoError::IoError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

QString autostartFolderPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath(QStringLiteral("autostart"));
}

QString autostartEntryPath(const QString &fileName)
{
    const QString folder = autostartFolderPath();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(fileName);
}

bool autostartEntryExists(const QString &fileName)
{
    const QString path = autostartEntryPath(fileName);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString desktopExecArgument(const QString &arg)
{
    // These characters force quotes. An empty argument is quoted as well, so it survives as ""
    // instead of vanishing from the command line.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString out;
    if (needsQuotes)
        out += QLatin1Char('"');
    // Example: /opt/my app/run$1 holds a blank, so it becomes "/opt/my app/run\$1". A '%' is
    // doubled whether the argument is quoted or not, so 50% becomes 50%%.
    for (QChar c : arg) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                            || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    if (needsQuotes)
        out += QLatin1Char('"');
    return out;
}

QString desktopStringValue(const QString &value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString autostartEntryText(const QString &executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quolvex\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopStringValue(desktopExecArgument(executablePath)));
}

void setAutostartEntry(bool enable, const QString &executablePath, const QString &fileName)
{
    const QString path = autostartEntryPath(fileName);
    if (path.isEmpty())
        throw IoError(QStringLiteral("the user's configuration folder is unknown"));

    QString why;
    if (!enable) {
        // Disabling only removes the entry file; the autostart folder is left in place.
        if (!removeFile(path, &why))
            throw IoError(why);
        return;
    }

    // The text is ready before anything on disk changes.
    const QByteArray text = autostartEntryText(executablePath).toUtf8();
    const QString folder = autostartFolderPath();
    // The folder is created only when it is not already a directory. Its path matches the one
    // autostartEntryPath used above.
    if (!QFileInfo(folder).isDir() && !makeFolders(folder, &why))
        throw IoError(QStringLiteral("cannot create the folder %1: %2").arg(folder, why));
    if (!saveFileWhole(path, text, &why))
        throw IoError(why);
}

} // namespace platform
