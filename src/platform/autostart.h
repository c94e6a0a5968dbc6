#pragma once
// Starting the program at login: XDG autostart entries in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart). The user's login item
// is Quolvex.desktop; another mechanism keeps a file of its own there.

#include <QString>
#include <stdexcept>

namespace platform {

// A file operation that failed; what() carries the system's message.
class IoError : public std::runtime_error {
public:
    IoError(const QString &message, int code = 0);
    int code() const { return m_code; }

private:
    int m_code;
};

// The file of the user's login item.
inline const QString kLoginItemFileName = QStringLiteral("Quolvex.desktop");

QString autostartFolderPath();
QString autostartEntryPath(const QString &fileName = kLoginItemFileName);
// Whether that entry file is there.
bool autostartEntryExists(const QString &fileName = kLoginItemFileName);

// One argument of an Exec line, quoted as the Desktop Entry rules ask: inside
// double quotes when it holds a reserved character, with ", `, $ and \ escaped,
// and "%" doubled. The result is the argument as the Exec key's value holds it
// before the string escapes of the file.
QString desktopExecArgument(const QString &arg);
// A value of a string key as the file holds it: \, line ends, tabs and
// carriage returns escaped.
QString desktopStringValue(const QString &value);

// The whole entry for the executable at that path.
QString autostartEntryText(const QString &executablePath);

// true: writes the entry, replacing any earlier one whole (creates the folder);
// false: deletes it when present. Throws IoError on failure.
void setAutostartEntry(bool enable, const QString &executablePath,
                       const QString &fileName = kLoginItemFileName);

} // namespace platform
