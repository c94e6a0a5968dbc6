/*
 * Routes each address to the installed opener when one is set, else to QDesktopServices.
 */
#include "platform/urlopener.h"

#include <QDesktopServices>

namespace platform {

namespace {
UrlOpenerFn &opener()
{
    static UrlOpenerFn fn;
    return fn;
}
} // namespace

bool openUrl(const QUrl &url)
{
    // An empty function falls through.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpenerFn fn)
{
    opener() = std::move(fn);
}

} // namespace platform
