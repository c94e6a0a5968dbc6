#pragma once
// The window that asks for the permission to read the desktop's applications.
// The list collection asks for it; the windows layer, above this area, installs
// what shows it.

#include <functional>

namespace applist {

// Shows the permission window without blocking (the open one when there is one).
void ShowUnactivatedAutomation();

// Tests watch the window being asked for through this hook.
std::function<void()> &UnactivatedAutomationHook();
// What shows the window, installed by the windows layer at start-up.
std::function<void()> &UnactivatedAutomationPresenter();

} // namespace applist
