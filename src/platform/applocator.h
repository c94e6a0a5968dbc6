#pragma once
// Where an application lives on disk and what its icon is: its executable from
// /proc/PID/exe of its running processes, else the desktop entry (XDG data
// dirs, applications/) whose Name=, StartupWMClass= or Exec base name equals
// the application name.

#include <QIcon>
#include <QString>

namespace platform {

class AppLocator {
public:
    virtual ~AppLocator() = default;

    static AppLocator &instance();
    static void setInstance(AppLocator *locator); // nullptr restores the real one

    // The application's executable path: /proc/PID/exe of the first of its
    // running processes that can be read, else the program the desktop entry
    // starts (resolved through PATH). "" when nothing is found.
    virtual QString executablePath(const QString &name) = 0;

    // The desktop entry file that describes the application, "" when none.
    virtual QString desktopEntryPath(const QString &name) = 0;

    // The application's icon from its desktop entry's Icon= (a theme name or a
    // path), read from a regular file only; a null QIcon when none is known
    // or none can be read.
    virtual QIcon icon(const QString &name) = 0;
};

} // namespace platform
