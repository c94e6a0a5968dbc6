#include "tables/apptables.h"

#include <QSet>

namespace tables {

bool AppTables::IsSelfName(const QString &name)
{
    return name.toLower().contains(QLatin1String("quolvex"));
}

void AppTables::MarkPaused(const QString &name)
{
    AppStateList.insert(name, Paused);
    const auto cpu = AppCPUList.constFind(name);
    if (cpu != AppCPUList.constEnd())
        AppCPUList.insert(KeptKey(name), cpu.value());
}

bool AppTables::MarkActive(const QString &name)
{
    AppStateList.insert(name, Active);
    const QString key = KeptKey(name);
    if (!AppCPUList.contains(key))
        return false;
    AppCPUList.insert(name, AppCPUList.take(key));
    return true;
}

void AppTables::DropGoneApps(const QStringList &running)
{
    const QSet<QString> present(running.cbegin(), running.cend());
    const QStringList keys = AppStateList.keys();
    for (const QString &key : keys) {
        if (present.contains(key))
            continue;
        AppStateList.remove(key);
        AppCPUList.remove(key);
    }
}

void AppTables::Clear()
{
    *this = AppTables();
}

AppTables &Tables()
{
    static AppTables tables;
    return tables;
}

} // namespace tables
