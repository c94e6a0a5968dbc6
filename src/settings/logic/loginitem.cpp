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
        const QString failure = enable ? QStringLiteral("Failed to add Quolvex to login items.")
                                       : QStringLiteral("Failed to remove Quolvex from login items.");
        return failure + QLatin1Char('\n') + QString::fromStdString(e.what());
    }
}

} // namespace settingslogic
