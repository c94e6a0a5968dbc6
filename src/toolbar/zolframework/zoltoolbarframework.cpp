// The toolbar framework, a library the program loads at run time. It supplies
// the toolbar, item, menu item and old menu button classes and the delegate
// protocols; its items hand clicks, validations, text changes and menu choices
// to the delegate object given with setZolDelegate:. It registers its classes
// with the program's object runtime when it is loaded.

#include "toolbar/objcruntime.h"

namespace {

using namespace ZolToolbar::Runtime;

const Value &arg(const Args &a, int i)
{
    static const Value nil;
    return i < a.size() ? a[i] : nil;
}

Object *delegateOf(Id self)
{
    return self->weakSlot("zolDelegate").data();
}

// Sends a callback to the item's delegate when it answers it.
void tellDelegate(Id self, const char *selector, const Value &argument)
{
    Object *delegate = delegateOf(self);
    if (delegate && send(delegate, "respondsToSelector:", selector).toBool())
        send(delegate, selector, argument);
}

// The framework's item classes, in the order they are defined; each item
// initialiser calls its own superclass's.
enum ItemKind { Plain, Search, Group, MenuItemKind, KindCount };
Class *g_itemClasses[KindCount] = {};

template <int K>
Value initItem(Id self, SEL cmd, const Args &a)
{
    Value result = msgSendSuper(g_itemClasses[K], self, cmd, a);
    send(self, "setTarget:", self);
    send(self, "setAction:", "zolItemClicked:");
    if constexpr (K == Search) {
        Value field = send(self, "searchField");
        send(field, "setDelegate:", self);
    }
    return result;
}

Value setZolDelegate(Id self, SEL, const Args &a)
{
    self->setWeakSlot("zolDelegate", arg(a, 0).object());
    return Value();
}

Value zolDelegate(Id self, SEL, const Args &)
{
    return Value(delegateOf(self));
}

Value setZolEnabled(Id self, SEL, const Args &a)
{
    send(self, "setEnabled:", arg(a, 0).toBool());
    return Value();
}

Value zolItemClicked(Id self, SEL, const Args &)
{
    tellDelegate(self, "itemClicked:", Value(self));
    return Value();
}

Value validate(Id self, SEL, const Args &)
{
    tellDelegate(self, "validateItem:", Value(self));
    return Value();
}

// The search field tells its item of every change; the item passes the whole
// text on, the empty text included.
Value controlTextDidChange(Id self, SEL, const Args &a)
{
    const QString text = send(arg(a, 0), "stringValue").toString();
    tellDelegate(self, "textChanged:", Value(text));
    return Value();
}

Value setSearchField(Id self, SEL cmd, const Args &a)
{
    msgSendSuper(g_itemClasses[Search], self, cmd, a);
    send(arg(a, 0), "setDelegate:", self);
    return Value();
}

template <int K>
Class *defineItemClass(const char *name, const char *superName)
{
    Class *cls = defineClass(QString::fromLatin1(name), QString::fromLatin1(superName));
    g_itemClasses[K] = cls;
    addMethod(cls, "initWithItemIdentifier:", &initItem<K>);
    addMethod(cls, "setZolDelegate:", &setZolDelegate, "v@:@");
    addMethod(cls, "zolDelegate", &zolDelegate);
    addMethod(cls, "setZolEnabled:", &setZolEnabled, "v@:B");
    addMethod(cls, "zolItemClicked:", &zolItemClicked, "v@:@");
    addMethod(cls, "validate", &validate, "v@:");
    return cls;
}

Value initMenuItem(Id self, SEL, const Args &a)
{
    Value result = send(self, "initWithTitle:action:keyEquivalent:", arg(a, 0), "zolItemSelected:", arg(a, 1));
    send(self, "setTarget:", self);
    return result;
}

Value zolItemSelected(Id self, SEL, const Args &)
{
    tellDelegate(self, "itemSelected:", Value(self));
    return Value();
}

void registerFramework()
{
    objc_registerProtocol(QStringLiteral("ZolToolbarItemDelegate"), {QStringLiteral("itemClicked:"), QStringLiteral("validateItem:")});
    objc_registerProtocol(QStringLiteral("ZolToolbarSearchItemDelegate"),
                          {QStringLiteral("itemClicked:"), QStringLiteral("validateItem:"), QStringLiteral("textChanged:")});
    objc_registerProtocol(QStringLiteral("ZolMenuItemDelegate"), {QStringLiteral("itemSelected:")});

    defineClass(QStringLiteral("ZolToolbar"), QStringLiteral("NSToolbar"));

    defineItemClass<Plain>("ZolToolbarItem", "NSToolbarItem");
    Class *search = defineItemClass<Search>("ZolSearchToolbarItem", "NSSearchToolbarItem");
    addMethod(search, "controlTextDidChange:", &controlTextDidChange, "v@:@");
    addMethod(search, "setSearchField:", &setSearchField, "v@:@");
    defineItemClass<Group>("ZolToolbarItemGroup", "NSToolbarItemGroup");
    defineItemClass<MenuItemKind>("ZolMenuToolbarItem", "NSMenuToolbarItem");

    Class *menuItem = defineClass(QStringLiteral("ZolMenuItem"), QStringLiteral("NSMenuItem"));
    addMethod(menuItem, "initWithTitle:keyEquivalent:", &initMenuItem);
    addMethod(menuItem, "setZolDelegate:", &setZolDelegate, "v@:@");
    addMethod(menuItem, "zolDelegate", &zolDelegate);
    addMethod(menuItem, "zolItemSelected:", &zolItemSelected, "v@:@");

    defineClass(QStringLiteral("ZolToolbarOldMenuButton"), QStringLiteral("NSButton"));
}

struct Registration {
    Registration()
    {
        try {
            registerFramework();
        } catch (...) {
            // A class that exists already means the framework was registered by
            // an earlier load; nothing more to do.
        }
    }
} registration;

} // namespace
