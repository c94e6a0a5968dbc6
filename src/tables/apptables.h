#pragma once
// The application tables and the run state the areas share. One instance lives
// as long as the program (the application object owns it); the windows, the
// sampler, the list and the pause code all read and write this one, so a main
// window opened again, or the details window, sees what was learnt before.

#include <QHash>
#include <QString>
#include <QStringList>

namespace tables {

// The texts an application's state is stored, shown and compared as.
inline const QString Active = QStringLiteral("Active");
inline const QString Paused = QStringLiteral("😴 Paused");

class AppTables {
public:
    // app name -> "Active" / "😴 Paused"
    QHash<QString, QString> AppStateList;
    // app name -> CPU text; KeptKey(name) -> the text kept while it is paused
    QHash<QString, QString> AppCPUList;
    // app name -> process id as text
    QHash<QString, QString> AppPIDList;
    // The names of the last threaded refresh, and the list taken when the
    // window opened (the search's base).
    QStringList CurrentAppList;
    QStringList OriginalAppList;

    // Run state shared by sampling, the list and the windows.
    QStringList appsToCheck;
    qint64 currentAppIndexWin = 0;
    bool IsAnalyzing = false;
    bool IsSearchActive = false;
    bool IsAppMonitoringPaused = false;

    // The key of the CPU text kept while an application is paused.
    static QString KeptKey(const QString &name) { return name + QStringLiteral("_LastUsage"); }
    static bool IsKeptKey(const QString &key) { return key.endsWith(QLatin1String("_LastUsage")); }
    // The program's own name never becomes a row.
    static bool IsSelfName(const QString &name);

    bool IsPaused(const QString &name) const { return AppStateList.value(name) == Paused; }
    // Paused: the state says so and the CPU text of the moment is kept for the
    // resume.
    void MarkPaused(const QString &name);
    // Active again: the kept CPU text comes back. False when none was kept (the
    // caller measures one).
    bool MarkActive(const QString &name);
    // Forgets every application not in `running` (kept texts stay).
    void DropGoneApps(const QStringList &running);
    // Everything back to a program that has learnt nothing; for tests.
    void Clear();
};

// The program's one instance.
AppTables &Tables();

} // namespace tables
