#pragma once
// Opens a web address in the user's browser. Tests install a recorder.

#include <QUrl>
#include <functional>

namespace platform {

using UrlOpenerFn = std::function<bool(const QUrl &)>;

// Opens the address; false when no browser took it.
bool openUrl(const QUrl &url);
// Replaces the opener (nullptr: back to the desktop's).
void setUrlOpener(UrlOpenerFn opener);

} // namespace platform
