#pragma once
// The groups of the user the program runs as.

#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

// The names of the user's groups (primary and supplementary), nullopt when the
// system cannot tell.
std::optional<QStringList> currentUserGroupNames();
// True when the program runs as root.
bool runningAsRoot();

// Tests replace where the group names come from (nullptr: the system).
using GroupSource = std::function<std::optional<QStringList>()>;
void setGroupSource(GroupSource source);

} // namespace platform
