#pragma once
// The applications Smart Sleep never pauses: those that work for the user while
// in the background (mail, calendar, messaging, calls, music and video).

#include <QString>
#include <QStringList>

namespace control {

// Their process names, compared whole and without regard to case (process
// names are mostly lower case).
const QStringList &SmartSleepExceptions();
bool IsSmartSleepException(const QString &name);

} // namespace control
