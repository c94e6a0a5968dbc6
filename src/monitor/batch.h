#pragma once
// The whole process table at once into the state and CPU tables.

#include "platform/processtable.h"

#include <QList>
#include <QString>
#include <optional>

namespace tables {
class AppTables;
}

namespace monitor {

// The CPU figure as ps prints it, ".0" added to a whole number.
QString BatchCpuFigure(double percent);

// Replaces both tables with one entry per process name (the last process of
// a name decides), the CPU text also kept for a resume. False, and both tables
// untouched, when the table could not be read.
bool FillFromProcessUsage(const std::optional<QList<platform::ProcessUsage>> &usage, tables::AppTables &tables);

// The batch pass of the analysis: the process table read into the tables,
// logged either way.
void ReadBatch(platform::ProcessTable &table, tables::AppTables &tables);

} // namespace monitor
