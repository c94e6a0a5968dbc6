/*
 * Decides whether the current user counts as an administrator: running as root is enough,
 * otherwise any group named admin, sudo or wheel, in any letter case, is; an exception answers
 * false.
 */
#include "app/safeutils.h"

#include "platform/admin.h"

namespace SafeUtils {

bool IsAdminGroupList(const QStringList &groupNames)
{
    for (const QString &name : groupNames) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("admin") || lower == QLatin1String("sudo") || lower == QLatin1String("wheel"))
            return true;
    }
    return false;
}

bool IsUserAdmin()
{
    try {
        if (platform::runningAsRoot())
            return true;
        const std::optional<QStringList> groups = platform::currentUserGroupNames();
        return groups && IsAdminGroupList(*groups);
    } catch (...) {
        return false;
    }
}

} // namespace SafeUtils
