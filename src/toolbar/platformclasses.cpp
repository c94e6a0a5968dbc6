// Registers the platform classes, one family per file (platform*.cpp), in the
// order their superclasses need.

#include "toolbar/platformobjects.h"

namespace ZolToolbar::Runtime {

using namespace Platform;

void registerPlatformClasses()
{
    registerFoundationClasses();
    registerImageClass();
    registerJSONClass();
    registerViewClasses();
    registerMenuClasses();
    registerToolbarItemClasses();
    registerToolbarClass();
    registerWindowClass();
}

QAction *qtActionOf(Id object)
{
    if (auto *i = as<ToolbarItemObj>(object))
        return i->action;
    if (auto *m = as<MenuItemObj>(object))
        return m->action;
    return nullptr;
}

} // namespace ZolToolbar::Runtime
