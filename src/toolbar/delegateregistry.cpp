/*
 * Builds a native menu from wrapper items by message sends alone.
 */
#include "toolbar/delegateregistry.h"

#include "toolbar/errors.h"
#include "toolbar/nsmenuitem.h"

namespace ZolToolbar {

Runtime::Value MenuOf(const QList<std::shared_ptr<NSMenuItem>> &items)
{
    Runtime::Value menu = Runtime::send(Runtime::send(Runtime::NSClassFromString(QStringLiteral("NSMenu")), "alloc"), "init");
    Runtime::send(menu, "setAutoenablesItems:", false);
    for (const auto &item : items) {
        // The check runs as each item is reached, so items before a nil one are already added to a
        // menu that is never returned.
        if (!item)
            throw NilObjectException(QStringLiteral("The menu item is nil"));
        Runtime::send(menu, "addItem:", item->Handle());
    }
    return menu;
}

} // namespace ZolToolbar
