#include "apphost/apphost.h"

AppHost::AppHost()
{
    // The program makes one; a second one (another instance's store in a
    // test) leaves app() to the first.
    if (!s_app)
        s_app = this;
}

AppHost::~AppHost()
{
    if (s_app == this)
        s_app = nullptr;
}

QString AppHost::WebBaseUrl()
{
    QString base = qEnvironmentVariable("QUOLVEX_WEB_BASE");
    if (base.isEmpty())
        base = QStringLiteral("https://www.quolvex.app");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
