#include "app/quolvex.h"
#include "platform/singleinstance.h"

#include <QTimer>

int main(int argc, char **argv)
{
    Quolvex app(argc, argv);

    // A second launch brings the running program's main window back and ends.
    platform::SingleInstance single;
    if (single.sendReopen())
        return 0;
    single.listen();
    QObject::connect(&single, &platform::SingleInstance::reopenRequested, &app, [&app] {
        app.Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
    });

    app.InstallPlatformHooks();
    QTimer::singleShot(0, &app, [&app] { app.Event_Opening(); });
    return app.exec();
}
