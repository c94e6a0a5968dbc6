/*
 * Wraps the platform autostart calls for the settings logic, turning an IoError into a message to
 * show.
 */
#include "settings/logic/loginitem.h"

#include "platform/autostart.h"

namespace settingslogic {

bool loginItemExists()
{
    return platform::autostartEntryExists();
}

std::optional<QString> setLoginItem(bool enable, const QString &executablePath)
{
    try {
        platform::setAutostartEntry(enable, executablePath);
        return std::nullopt;
    } catch (const platform::IoError &e) {
        // The message names the action that failed, then the error's own text on the next line.
        const QString failure = enable ? QStringLiteral("Failed to add Quolvex to the applications started at login.")
                                       : QStringLiteral("Failed to remove Quolvex from the applications started at login.");
        return failure + QLatin1Char('\n') + QString::fromStdString(e.what());
    }
}

} // namespace settingslogic
