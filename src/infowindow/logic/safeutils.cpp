/*
 * Decides whether the current user is an administrator: root passes outright; otherwise the user's
 * group names are checked for admin, sudo or wheel. IsUserAdmin passes the platform's answers to
 * DecideAdmin and turns any exception into false.
 */
#include "infowindow/logic/safeutils.h"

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

bool DecideAdmin(bool root, const std::optional<QStringList> &groupNames)
{
    return root || (groupNames && IsAdminGroupList(*groupNames));
}

bool IsUserAdmin()
{
    try {
        if (platform::runningAsRoot())
            return true;
        return DecideAdmin(false, platform::currentUserGroupNames());
    } catch (...) {
        return false;
    }
}

} // namespace SafeUtils
