#pragma once
// The whole process table at once into the state and CPU tables.

#include "platform/processtable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace monitor {

// The CPU figure as ps prints it, ".0" added to a whole number.
QString BatchCpuFigure(double percent);

// Replaces both tables with one entry per process name (the last process of
// a name decides), the CPU text also under name + "_LastUsage". False, and
// both tables untouched, when the table could not be read.
bool FillFromProcessUsage(const std::optional<QList<platform::ProcessUsage>> &usage,
                          QHash<QString, QString> &states, QHash<QString, QString> &cpus);

} // namespace monitor
