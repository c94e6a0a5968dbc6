#pragma once
// The desktop notification that announces an application paused by Smart Sleep.

#include <QDBusMessage>
#include <QString>

namespace monitor {

// The freedesktop Notify call; the name travels as data, escaped for servers
// that read the body as markup.
QDBusMessage SmartSleepNotification(const QString &name, bool bodyMarkup);

// Sends it on the session bus, asking first whether the server reads markup.
void SendSmartSleepNotification(const QString &name);

} // namespace monitor
