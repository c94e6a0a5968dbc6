#pragma once
// Reading CPU figures: one application's stored CPU text as a number, and the
// whole process table summed per process name.

#include <QHash>
#include <QString>
#include <optional>

namespace platform {
class ProcessTable;
}

namespace monitor {

// The number in the CPU text stored under name; 0 without an entry or when the
// text holds no finite number. Adds no entry.
double CpuFigure(const QHash<QString, QString> &cpus, const QString &name);

// Every process of the user, its recent CPU summed per process name and
// printed as awk prints a number, followed by "%". nullopt when the process
// table cannot be read.
std::optional<QHash<QString, QString>> CpuByProcessName(platform::ProcessTable &table);

} // namespace monitor
