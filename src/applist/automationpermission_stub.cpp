// The list collection's way to the permission window: the hook tests watch,
// then the presenter the windows layer installed.

#include "applist/automationpermission.h"

namespace applist {

std::function<void()> &UnactivatedAutomationHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &UnactivatedAutomationPresenter()
{
    static std::function<void()> presenter;
    return presenter;
}

void ShowUnactivatedAutomation()
{
    if (UnactivatedAutomationHook())
        UnactivatedAutomationHook()();
    if (UnactivatedAutomationPresenter())
        UnactivatedAutomationPresenter()();
}

} // namespace applist
