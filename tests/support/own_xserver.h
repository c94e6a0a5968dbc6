#pragma once
// An X server (Xvfb) of the test's own on a display it picks itself.

#include <string>
#include <sys/types.h>

namespace testsupport {

// Starts Xvfb and returns its pid once it takes connections, with its display
// name (":N") in display; 0 when none could be started. Started outside the
// namespaces: a server started inside would take the live servers it cannot
// see for stale ones.
pid_t startOwnXServer(std::string &display);

} // namespace testsupport
