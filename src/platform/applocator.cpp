#include "applocator.h"

namespace platform {

namespace {

class NoAppLocator : public AppLocator {
public:
    QString executablePath(const QString &) override { return {}; }
    QString desktopEntryPath(const QString &) override { return {}; }
    QIcon icon(const QString &) override { return {}; }
};

AppLocator *g_override = nullptr;

} // namespace

AppLocator &AppLocator::instance()
{
    if (g_override)
        return *g_override;
    static NoAppLocator real;
    return real;
}

void AppLocator::setInstance(AppLocator *locator)
{
    g_override = locator;
}

} // namespace platform
