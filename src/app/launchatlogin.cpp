// Starting the program at login through an autostart entry, and the preference
// about moving the program into the applications folder. Nothing calls either yet.

#include "app/quolvex.h"
#include "platform/autostart.h"

// The launch agent has an entry of its own: removing it never touches the
// login item that the settings window keeps.
void Quolvex::EnableLaunchAtLogin(bool enable)
{
    platform::setAutostartEntry(enable, QCoreApplication::applicationFilePath(),
                                QStringLiteral("quolvex.launcher.desktop"));
}

void Quolvex::CheckIfShouldMoveToApplications()
{
    if (!AppPreferences)
        AppPreferences = QVariantMap();
    const QString key = QStringLiteral("UserDeclinedMoveToApplications");
    if (AppPreferences->contains(key))
        [[maybe_unused]] const bool declined = GetPrefBool(key, false);
}
