/*
 * Builds and sends the desktop notification for an application that Smart Sleep paused.
 * SmartSleepNotification only assembles the Notify method call, with the application's display
 * name escaped when the server reads the body as markup. SendSmartSleepNotification checks the
 * session bus, asks the server for its capabilities with a blocking call, and then sends the
 * notification without waiting for the server's answer.
 */
#include "monitor/notice.h"

#include "framework/debuglog.h"
#include "framework/displayname.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusReply>
#include <QVariantMap>

namespace monitor {

namespace {
// The notification server's bus name, object path and interface. The Notify call and the
// GetCapabilities call both use them.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

QDBusMessage SmartSleepNotification(const QString &name, bool bodyMarkup)
{
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString shown = framework::DisplayName(name);
    // Escaping turns characters such as < and & into entities, so a name like "a<b" shows as typed
    // instead of being read as a tag. A plain-text server would show those entities literally,
    // which is why escaping depends on bodyMarkup.
    const QString shownName = bodyMarkup ? shown.toHtmlEscaped() : shown;
    // The arguments go in the order Notify takes them. replaces_id 0 asks for a new notification
    // rather than replacing one. expire_timeout -1 leaves the display time to the server.
    msg << QStringLiteral("Quolvex")                                          // app_name
        << quint32(0)                                                         // replaces_id
        << QString()                                                          // app_icon
        << QStringLiteral("Smart Sleep Mode")                                 // summary
        << (QStringLiteral("💤 ") + shownName + QStringLiteral(" was paused to save resources.")) // body
        << QStringList()                                                      // actions
        << QVariantMap()                                                      // hints
        << qint32(-1);                                                        // expire_timeout
    return msg;
}

void SendSmartSleepNotification(const QString &name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the notification is dropped after the error is logged; nothing is
    // retried.
    if (!bus.isConnected()) {
        framework::DebugLog(QStringLiteral("Erreur en envoyant la notification : ") + bus.lastError().message());
        return;
    }
    // Servers that read the body as markup get the name escaped; the answer to
    // the notification itself is not awaited.
    const QDBusMessage caps = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // The capability query waits at most 1000 ms. On a timeout or an error the reply is invalid,
    // markup stays false, and the name is sent unescaped.
    const QDBusReply<QStringList> reply = bus.call(caps, QDBus::Block, 1000);
    const bool markup = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
    bus.send(SmartSleepNotification(name, markup));
}

} // namespace monitor
