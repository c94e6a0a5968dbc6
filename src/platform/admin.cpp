/*
 * Reports the groups of the user the program runs as, and whether it runs as root.
 * currentUserGroupNames asks a replaceable source kept in a function-local static. While
 * setGroupSource has set that source, it is used in place of the getgroups/getgrgid_r query.
 */
#include "platform/admin.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
GroupSource &source()
{
    static GroupSource s;
    return s;
}

std::optional<QStringList> systemGroupNames()
{
    // A call with size 0 only counts the supplementary groups; the second call fills them in.
    int count = ::getgroups(0, nullptr);
    if (count < 0)
        return std::nullopt;
    std::vector<gid_t> gids(static_cast<size_t>(count) + 1);
    count = ::getgroups(count, gids.data());
    if (count < 0)
        return std::nullopt;
    gids.resize(static_cast<size_t>(count));
    // The effective group is appended, because the supplementary list need not contain it.
    gids.push_back(::getegid());

    QStringList names;
    std::vector<char> buf(16384);
    for (gid_t gid : gids) {
        struct group gr;
        struct group *found = nullptr;
        // A gid whose lookup fails or finds no group is left out. Each name is kept once, in the
        // order first seen.
        if (::getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) != 0 || !found)
            continue;
        const QString name = QString::fromLocal8Bit(found->gr_name);
        if (!names.contains(name))
            names << name;
    }
    return names;
}
} // namespace

std::optional<QStringList> currentUserGroupNames()
{
    // An empty std::function tests false, so setGroupSource(nullptr) brings back the system query.
    if (source())
        return source()();
    return systemGroupNames();
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

void setGroupSource(GroupSource s)
{
    source() = std::move(s);
}

} // namespace platform
