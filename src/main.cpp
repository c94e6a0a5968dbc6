#include "app/quolvex.h"

#include <QTimer>

int main(int argc, char **argv)
{
    Quolvex app(argc, argv);
    QTimer::singleShot(0, &app, [&app] { app.Event_Opening(); });
    return app.exec();
}
