#pragma once
// The user's login item: an autostart entry that starts this executable when
// the user logs in. Adding and removing are idempotent.

#include <QString>
#include <optional>

namespace settingslogic {

bool loginItemExists();

// Adds (enable) or removes the login item for the executable at that path.
// Returns the message to show when it fails, nullopt when it worked.
std::optional<QString> setLoginItem(bool enable, const QString &executablePath);

} // namespace settingslogic
