#pragma once

#include "control/sleepexceptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tables {
class AppTables;
}

namespace control {

inline constexpr double kSmartSleepThresholdS = 300.0;

// Seconds since 1970 that advance with the monotonic clock (the virtual clock
// in tests), so a clock change does not stretch or cut a sleep countdown.
double SmartSleepNow();

class PauseHost;
// One Smart Sleep step over the current list: the clocks of the applications
// in the background run, and one left alone for the threshold is paused.
// Excluded applications are left alone.
// `enabled` is the stored "SmartSleepEnabled" value (only a true boolean
// enables it); sleepTracking holds each clock's start.
void UpdateSmartSleep(PauseHost &host, tables::AppTables &tables, const QVariant &enabled,
                      QHash<QString, double> &sleepTracking);

} // namespace control
