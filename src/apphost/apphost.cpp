#include "apphost/apphost.h"

AppHost::AppHost()
{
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
