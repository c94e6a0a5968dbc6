/*
 * Keeps the state and CPU tables in step for each application; while an application is paused, its
 * CPU text also sits in the CPU table under its kept key, so a resume can bring it back. The two
 * loaders replace whole tables from one reading of the process table: one rebuilds every kept
 * text, the other keeps the old ones. Tables() hands out the single shared instance.
 */
#include "tables/apptables.h"

#include <QList>
#include <QSet>

namespace tables {

bool AppTables::IsSelfName(const QString &name)
{
    // Matches anywhere in the name and ignores case, so any process whose name merely contains the
    // text counts as the program itself.
    return name.toLower().contains(QLatin1String("quolvex"));
}

void AppTables::Record(const QString &name, const QString &state, const QString &cpu)
{
    AppStateList.insert(name, state);
    AppCPUList.insert(name, cpu);
}

void AppTables::MarkPaused(const QString &name)
{
    AppStateList.insert(name, Paused);
    const auto cpu = AppCPUList.constFind(name);
    if (cpu == AppCPUList.constEnd())
        return;
    // A copy: the insert may move the table's storage, and the found text with it.
    const QString text = cpu.value();
    AppCPUList.insert(KeptKey(name), text);
}

bool AppTables::MarkActive(const QString &name)
{
    AppStateList.insert(name, Active);
    const QString key = KeptKey(name);
    if (!AppCPUList.contains(key))
        return false;
    // take both removes the kept entry and moves its text under the plain name, so a second
    // MarkActive finds nothing kept and returns false.
    AppCPUList.insert(name, AppCPUList.take(key));
    return true;
}

void AppTables::MarkActiveUnmeasured(const QString &name)
{
    AppStateList.insert(name, Active);
    AppCPUList.remove(name);
    AppCPUList.remove(KeptKey(name));
}

void AppTables::DropGoneApps(const QStringList &running)
{
    const QSet<QString> present(running.cbegin(), running.cend());
    // Loops over a copy of the keys because entries are removed inside the loop; kept texts
    // survive, since their keys are never in the state table.
    const QStringList keys = AppStateList.keys();
    for (const QString &key : keys) {
        if (present.contains(key))
            continue;
        AppStateList.remove(key);
        AppCPUList.remove(key);
    }
}

void AppTables::DropDeparted(const QStringList &previous, const QStringList &fresh)
{
    const QSet<QString> listed(fresh.cbegin(), fresh.cend());
    for (const QString &name : previous) {
        if (listed.contains(name))
            continue;
        AppStateList.remove(name);
        AppCPUList.remove(name);
    }
}

void AppTables::LoadReadingsKeepingEach(const QList<Reading> &readings)
{
    AppCPUList.clear();
    AppStateList.clear();
    for (const Reading &r : readings) {
        AppStateList.insert(r.name, r.state);
        AppCPUList.insert(r.name, r.cpu);
        AppCPUList.insert(KeptKey(r.name), r.cpu);
    }
}

void AppTables::LoadReadingsWithIds(const QList<Reading> &readings)
{
    AppPIDList.clear();
    AppStateList.clear();
    // Removes every CPU entry except the kept ones, so a paused application still resumes with its
    // old text.
    AppCPUList.removeIf([](const QHash<QString, QString>::iterator it) { return !IsKeptKey(it.key()); });
    for (const Reading &r : readings) {
        AppPIDList.insert(r.name, QString::number(r.pid));
        AppCPUList.insert(r.name, r.cpu);
        AppStateList.insert(r.name, r.state);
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
