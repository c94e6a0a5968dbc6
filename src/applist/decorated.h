#pragma once
// The decorated list builder (glyph before the name, raw CPU text or a coloured
// dot) and the batch sampler over the whole process table with process ids.
// Neither is on a live path of the program.

#include <QList>
#include <QStringList>

namespace platform {
class ProcessTable;
}
namespace tables {
class AppTables;
}

namespace applist {

// Rows ("⏸ name" / "⏵ name", state, CPU text or coloured dot) of the names,
// without the excluded applications and the program itself.
QList<QStringList> DecoratedRows(const QStringList &names, const tables::AppTables &tables,
                                 const QStringList &excluded, bool coloured);

// The whole process table into the state, CPU and process id tables (the
// program itself left out); the kept CPU texts stay.
void ReadBatchWithIds(platform::ProcessTable &table, tables::AppTables &tables);

} // namespace applist
