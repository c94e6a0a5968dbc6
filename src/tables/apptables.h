#pragma once
// The application tables and the run state the areas share. One instance lives
// as long as the program (the application object owns it); the windows, the
// sampler, the list and the pause code all read and write this one, so a main
// window opened again, or the details window, sees what was learnt before.

#include <QHash>
#include <QList>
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
    // One measurement of an application: its state and CPU text.
    void Record(const QString &name, const QString &state, const QString &cpu);
    // Paused: the state says so and the CPU text of the moment is kept for the
    // resume.
    void MarkPaused(const QString &name);
    // Active again: the kept CPU text comes back. False when none was kept (the
    // caller measures one).
    bool MarkActive(const QString &name);
    // Active again with nothing measured: the CPU text and the kept one are
    // forgotten until the next measurement.
    void MarkActiveUnmeasured(const QString &name);
    // Forgets every application not in `running` (kept texts stay).
    void DropGoneApps(const QStringList &running);
    // Forgets the applications of `previous` that `fresh` no longer lists
    // (entries of names never listed, and kept texts, stay).
    void DropDeparted(const QStringList &previous, const QStringList &fresh);

    // One reading of the whole process table, per process name.
    struct Reading {
        QString name;
        QString state;
        QString cpu;
        qint64 pid = 0;
    };
    // The state and CPU tables become the readings; every CPU text is also
    // kept (the texts kept before are dropped).
    void LoadReadingsKeepingEach(const QList<Reading> &readings);
    // The state, CPU and process id tables become the readings; the texts
    // kept before stay, since a resume restores them.
    void LoadReadingsWithIds(const QList<Reading> &readings);
    // Everything back to a program that has learnt nothing; for tests.
    void Clear();
};

// The program's one instance.
AppTables &Tables();

} // namespace tables
