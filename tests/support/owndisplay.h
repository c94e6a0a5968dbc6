#pragma once
// An X server of the test's own (Xvfb), so that no other test's clients or
// window manager share its display.

#include <sys/types.h>

namespace testsupport {

// Starts the server and points DISPLAY at it. Returns its pid, 0 when none
// could be started (DISPLAY is then left alone).
pid_t startOwnDisplay();
void stopOwnDisplay(pid_t server);

} // namespace testsupport
