#pragma once

#include <QString>
#include <QStringList>

namespace control {

// The applications Smart Sleep never pauses, compared whole and without regard
// to case (process names are mostly lower case).
const QStringList &SmartSleepExceptions();
bool IsSmartSleepException(const QString &name);

inline constexpr double kSmartSleepThresholdS = 300.0;

// Seconds since 1970 that advance with the monotonic clock (the virtual clock
// in tests), so a clock change does not stretch or cut a sleep countdown.
double SmartSleepNow();

} // namespace control
