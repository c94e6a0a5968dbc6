#pragma once

#include "control/sleepexceptions.h"

#include <QString>
#include <QStringList>

namespace control {

inline constexpr double kSmartSleepThresholdS = 300.0;

// Seconds since 1970 that advance with the monotonic clock (the virtual clock
// in tests), so a clock change does not stretch or cut a sleep countdown.
double SmartSleepNow();

} // namespace control
