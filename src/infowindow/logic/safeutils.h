#pragma once
// The administrator test in front of the details window.

#include <QStringList>
#include <optional>

namespace SafeUtils {

// True when the user belongs to an administrators' group ("admin", "sudo" or
// "wheel", the whole name, any letter case) or is root. False on every failure.
bool IsUserAdmin();

// The rule on a list of group names.
bool IsAdminGroupList(const QStringList &groupNames);
// The whole decision: root, or the groups (nullopt: unknown) pass the rule.
bool DecideAdmin(bool root, const std::optional<QStringList> &groupNames);

} // namespace SafeUtils
