#pragma once
// The window that asks for the permission to read the desktop's applications.

#include <functional>

namespace applist {

// Shows the permission window without blocking (the open one when there is one).
void ShowUnactivatedAutomation();

// Tests watch the window being asked for through this hook.
std::function<void()> &UnactivatedAutomationHook();

} // namespace applist
