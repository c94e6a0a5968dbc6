// Menus and menu items, shown as a QMenu and its QActions.

#include "toolbar/platformobjects.h"

#include <QKeySequence>

namespace ZolToolbar::Runtime::Platform {

// Each menu item creates its own QAction, which its destructor hands to disposeQt.
MenuItemObj::MenuItemObj(Class *cls) : Object(cls), action(new QAction)
{
    // alive becomes null when this item is destroyed, so a trigger that arrives later returns
    // before touching its members.
    QPointer<Object> alive(this);
    QObject::connect(action, &QAction::triggered, action, [this, alive] {
        // The target's method runs inside guarded, labelled "menuItemAction", instead of directly
        // inside Qt's signal dispatch.
        guarded("menuItemAction", [&] {
            if (!alive)
                return;
            // The item is both kept in a Value for the length of the call and passed as the
            // action's single argument.
            Value keep(static_cast<Object *>(this));
            // Nothing is sent without both a target and a selector. target is a QPointer, so a
            // destroyed target reads as null.
            if (target && actionSel)
                msgSend(target, actionSel, {Value(static_cast<Object *>(this))});
        });
    });
}

namespace {

void registerMenuClass()
{
    // Each NSMenu instance is a MenuObj that creates its own QMenu.
    Class *menu = defineClass(QStringLiteral("NSMenu"), QStringLiteral("NSObject"), make<MenuObj>);
    // The title is set only while the QMenu still exists. The method returns self, as an
    // initialiser does.
    IMPL(menu, "initWithTitle:", {
        if (QMenu *m = me<MenuObj>(self)->menu)
            m->setTitle(arg(a, 0).toString());
        return Value(self);
    });
    // Anything that is not a menu item, nil included, raises NilObjectException. Otherwise the
    // item is recorded, its parentMenu points back at this menu, and its QAction is added to the
    // QMenu. Adding the same item again appends it again.
    IMPL(menu, "addItem:", {
        auto *m = me<MenuObj>(self);
        auto *item = as<MenuItemObj>(arg(a, 0).object());
        if (!item)
            throw NilObjectException(QStringLiteral("The menu item is nil"));
        m->items.append(arg(a, 0));
        item->parentMenu = m;
        if (m->menu && item->action)
            m->menu->addAction(item->action);
        return Value();
    });
    IMPL(menu, "numberOfItems", { return Value(qint64(me<MenuObj>(self)->items.size())); });
    // An out-of-range index returns nil instead of raising. Example: index 3 on three items gives
    // nil.
    IMPL(menu, "itemAtIndex:", {
        const auto &items = me<MenuObj>(self)->items;
        const qint64 i = arg(a, 0).toInt();
        return i >= 0 && i < items.size() ? items[i] : Value();
    });
    IMPL(menu, "autoenablesItems", { return Value(me<MenuObj>(self)->autoenables); });
    IMPL(menu, "setAutoenablesItems:", {
        me<MenuObj>(self)->autoenables = arg(a, 0).toBool();
        return Value();
    });
    // Reads as an empty string once the QMenu is gone.
    IMPL(menu, "title", {
        QMenu *m = me<MenuObj>(self)->menu;
        return Value(m ? m->title() : QString());
    });
}

void addMenuItemTitleAndVisibility(Class *mitem)
{
    // Makes a plain item through alloc and init, then marks its QAction as a separator, so
    // isSeparatorItem reports true.
    CLASSIMPL(mitem, "separatorItem", {
        Value item = send(send(self, "alloc"), "init");
        if (QAction *act = me<MenuItemObj>(item.object())->action)
            act->setSeparator(true);
        return item;
    });
    // The key goes through setKeyEquivalent:, so the Qt shortcut is built by the same code that
    // later changes use.
    IMPL(mitem, "initWithTitle:action:keyEquivalent:", {
        auto *m = me<MenuItemObj>(self);
        if (m->action)
            m->action->setText(arg(a, 0).toString());
        m->actionSel = NSSelectorFromString(arg(a, 1).toString());
        send(self, "setKeyEquivalent:", arg(a, 2));
        return Value(self);
    });
    IMPL(mitem, "title", {
        QAction *act = me<MenuItemObj>(self)->action;
        return Value(act ? act->text() : QString());
    });
    IMPL(mitem, "setTitle:", {
        if (QAction *act = me<MenuItemObj>(self)->action)
            act->setText(arg(a, 0).toString());
        return Value();
    });
    // These getters report false when the QAction no longer exists.
    IMPL(mitem, "isSeparatorItem", {
        QAction *act = me<MenuItemObj>(self)->action;
        return Value(act && act->isSeparator());
    });
    IMPL(mitem, "isEnabled", {
        QAction *act = me<MenuItemObj>(self)->action;
        return Value(act && act->isEnabled());
    });
    IMPL(mitem, "setEnabled:", {
        if (QAction *act = me<MenuItemObj>(self)->action)
            act->setEnabled(arg(a, 0).toBool());
        return Value();
    });
    IMPL(mitem, "isHidden", {
        QAction *act = me<MenuItemObj>(self)->action;
        return Value(act && !act->isVisible());
    });
    // Hiding maps onto QAction visibility, inverted.
    IMPL(mitem, "setHidden:", {
        if (QAction *act = me<MenuItemObj>(self)->action)
            act->setVisible(!arg(a, 0).toBool());
        return Value();
    });
    IMPL(mitem, "isHiddenOrHasHiddenAncestor", {
        // Hidden itself, or inside a submenu whose item is hidden.
        for (Object *o = self; o;) {
            // The walk stops at the first object that is not a menu item.
            auto *m = as<MenuItemObj>(o);
            if (!m)
                break;
            if (m->action && !m->action->isVisible())
                return Value(true);
            auto *parentMenu = as<MenuObj>(m->parentMenu.data());
            // Steps from the item to its menu, then to the item that owns that menu as a submenu,
            // which setSubmenu: stores in the weak slot "supermenuItem". A top-level menu has no
            // such item, which ends the loop. Example: an item inside submenu S of item P reports
            // true when P's action is hidden.
            o = parentMenu ? parentMenu->weakSlot("supermenuItem").data() : nullptr;
        }
        return Value(false);
    });
    IMPL(mitem, "isAlternate", { return Value(me<MenuItemObj>(self)->alternate); });
    IMPL(mitem, "setAlternate:", {
        me<MenuItemObj>(self)->alternate = arg(a, 0).toBool();
        return Value();
    });
}

void addMenuItemShortcut(Class *mitem)
{
    IMPL(mitem, "keyEquivalent", { return Value(me<MenuItemObj>(self)->key); });
    // Both setters store their value and then rebuild the shortcut, so the key and the mask may be
    // set in either order.
    IMPL(mitem, "setKeyEquivalent:", {
        auto *m = me<MenuItemObj>(self);
        m->key = arg(a, 0).toString();
        send(self, "zolApplyShortcut");
        return Value();
    });
    IMPL(mitem, "keyEquivalentModifierMask", { return Value(me<MenuItemObj>(self)->mask); });
    IMPL(mitem, "setKeyEquivalentModifierMask:", {
        me<MenuItemObj>(self)->mask = arg(a, 0).toInt();
        send(self, "zolApplyShortcut");
        return Value();
    });
    // Builds a text shortcut from the mask bits and the upper-cased key. Example: mask 0x100000 |
    // 0x20000 with key "s" yields "Ctrl+Shift+S". Bits the code does not test are ignored.
    IMPL(mitem, "zolApplyShortcut", {
        auto *m = me<MenuItemObj>(self);
        if (!m->action)
            return Value();
        if (m->key.isEmpty()) {
            // An empty key clears the shortcut whatever the mask holds.
            m->action->setShortcut(QKeySequence());
            return Value();
        }
        QStringList parts;
        if (m->mask & 0x100000)
            parts << QStringLiteral("Ctrl");
        if (m->mask & 0x40000)
            parts << QStringLiteral("Meta");
        if (m->mask & 0x80000)
            parts << QStringLiteral("Alt");
        if (m->mask & 0x20000)
            parts << QStringLiteral("Shift");
        parts << m->key.toUpper();
        m->action->setShortcut(QKeySequence(parts.join(QLatin1Char('+'))));
        return Value();
    });
}

void addMenuItemContents(Class *mitem)
{
    IMPL(mitem, "state", { return Value(me<MenuItemObj>(self)->state); });
    IMPL(mitem, "setState:", {
        auto *m = me<MenuItemObj>(self);
        m->state = arg(a, 0).toInt();
        if (m->action) {
            // Any nonzero state makes the action checkable and checked, and zero makes it plain.
            // Example: state 2 shows the same checkmark as state 1.
            m->action->setCheckable(m->state != 0);
            m->action->setChecked(m->state != 0);
        }
        return Value();
    });
    IMPL(mitem, "tag", { return Value(me<MenuItemObj>(self)->tag); });
    IMPL(mitem, "setTag:", {
        me<MenuItemObj>(self)->tag = arg(a, 0).toInt();
        return Value();
    });
    IMPL(mitem, "image", { return me<MenuItemObj>(self)->image; });
    // The Value is stored as given; anything that is not an image clears the action's icon.
    IMPL(mitem, "setImage:", {
        auto *m = me<MenuItemObj>(self);
        m->image = arg(a, 0);
        auto *img = as<ImageObj>(m->image.object());
        if (m->action)
            m->action->setIcon(img ? img->icon : QIcon());
        return Value();
    });
    IMPL(mitem, "view", { return me<MenuItemObj>(self)->view; });
    IMPL(mitem, "setView:", {
        me<MenuItemObj>(self)->view = arg(a, 0);
        return Value();
    });
    IMPL(mitem, "submenu", { return me<MenuItemObj>(self)->submenu; });
    // Records this item on the submenu as "supermenuItem" for the hidden-ancestor walk, then
    // attaches the submenu's QMenu to the action. A nil or non-menu argument detaches any QMenu.
    IMPL(mitem, "setSubmenu:", {
        auto *m = me<MenuItemObj>(self);
        m->submenu = arg(a, 0);
        auto *sub = as<MenuObj>(m->submenu.object());
        if (sub)
            sub->setWeakSlot("supermenuItem", self);
        if (m->action)
            m->action->setMenu(sub ? sub->menu.data() : nullptr);
        return Value();
    });
    IMPL(mitem, "target", { return Value(me<MenuItemObj>(self)->target.data()); });
    // target is kept as a QPointer, so setting it does not keep the target alive.
    IMPL(mitem, "setTarget:", {
        me<MenuItemObj>(self)->target = arg(a, 0).object();
        return Value();
    });
    IMPL(mitem, "setAction:", {
        me<MenuItemObj>(self)->actionSel = NSSelectorFromString(arg(a, 0).toString());
        return Value();
    });
    // Set by NSMenu's addItem:; nil until the item is added to a menu.
    IMPL(mitem, "menu", { return Value(me<MenuItemObj>(self)->parentMenu.data()); });
}

} // namespace

void registerMenuClasses()
{
    registerMenuClass();
    // All three groups of methods below are added to this one NSMenuItem class.
    Class *mitem = defineClass(QStringLiteral("NSMenuItem"), QStringLiteral("NSObject"), make<MenuItemObj>);
    addMenuItemTitleAndVisibility(mitem);
    addMenuItemShortcut(mitem);
    addMenuItemContents(mitem);
}

} // namespace ZolToolbar::Runtime::Platform
