#pragma once
// The batch analysis pass: one process-table read at its first step, then one
// application per step, each step arming the next one.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace tables {
class AppTables;
}

namespace monitor {

struct AnalyzePass {
    tables::AppTables &tables;
    // app name -> when it was last analysed, and the least time between two.
    QHash<QString, QDateTime> &lastAnalysis;
    qint64 delayS = 10;
    std::function<void()> readBatch;    // the whole process table into the tables
    std::function<void()> passEnded;    // the rows and the footer, once the names are done
    std::function<void()> scheduleNext; // the next step, a moment later
};

// One step; the caller has checked the guards. The analysing flag is up while
// the step runs (passEnded included).
void AnalyzeStep(AnalyzePass &pass);

} // namespace monitor
