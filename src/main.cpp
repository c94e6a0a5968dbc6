#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "platform/resumewatcher.h"
#include "platform/singleinstance.h"

#include <QTimer>

int main(int argc, char **argv)
{
    // Before anything starts a thread: whatever ends this process, what it
    // stopped is continued. A second launch's watcher has nothing to continue.
    const bool watched = platform::resumewatcher::start(argc, argv);

    Quolvex app(argc, argv);
    if (!watched)
        framework::DebugLog(QStringLiteral("⚠️ Surveillant de reprise non démarré : un arrêt brutal laisserait les applications en pause"));

    // A second launch brings the running program's main window back and ends,
    // even when the running one is too busy to answer in time.
    platform::SingleInstance single;
    switch (single.claim()) {
    case platform::SingleInstance::Claim::Taken:
        single.sendReopen();
        return 0;
    case platform::SingleInstance::Claim::First:
        single.listen();
        break;
    case platform::SingleInstance::Claim::Unavailable:
        framework::DebugLog(QStringLiteral("⚠️ Instance unique non garantie : aucun dossier privé"));
        break;
    }
    QObject::connect(&single, &platform::SingleInstance::reopenRequested, &app, [&app] {
        app.Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
    });

    app.InstallPlatformHooks();
    QTimer::singleShot(0, &app, [&app] { app.Event_Opening(); });
    return app.exec();
}
