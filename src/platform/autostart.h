#pragma once
// Starting the program at login: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/Quolvex.desktop, else ~/.config/autostart).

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

QString autostartFolderPath();
QString autostartEntryPath();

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
void setAutostartEntry(bool enable, const QString &executablePath);

} // namespace platform
