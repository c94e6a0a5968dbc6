#pragma once
// One application per tick: whether it is stopped and how much CPU its
// processes use, read from the process table into the state and CPU tables.

#include "tables/apptables.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {
class ProcessTable;
}

namespace monitor {

inline const QString &kActive = tables::Active;
inline const QString &kPaused = tables::Paused;

// Measures one application into the tables: "😴 Paused" and "0%" when its first
// process is stopped; otherwise "Active" and the CPU text of its processes.
void MeasureApp(const QString &name, platform::ProcessTable &table, tables::AppTables &tables);

enum class StepOutcome {
    Held,     // monitoring paused in the background: nothing done
    Ended,    // cursor past the last name: the pass is over
    Skipped,  // blank name or the program's own: the tick is used up
    Measured, // one application measured
};

// One tick of a sampling pass over apps at the cursor index.
StepOutcome SampleStep(const QStringList &apps, qint64 &index, bool monitoringPaused, const QString &ownExecutableName,
                       platform::ProcessTable &table, tables::AppTables &tables);

// One tick of the program's pass: the tables' own names and cursor.
StepOutcome SampleNext(platform::ProcessTable &table, tables::AppTables &tables);

// A new pass over apps from the first name.
void BeginPass(tables::AppTables &tables, const QStringList &apps);

// The file name of the running program's executable.
QString OwnExecutableName();

} // namespace monitor
