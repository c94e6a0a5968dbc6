// Least body until the permission window exists: it only tells the hook.

#include "applist/automationpermission.h"

namespace applist {

std::function<void()> &UnactivatedAutomationHook()
{
    static std::function<void()> hook;
    return hook;
}

void ShowUnactivatedAutomation()
{
    if (UnactivatedAutomationHook())
        UnactivatedAutomationHook()();
}

} // namespace applist
