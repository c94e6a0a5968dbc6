// Toolbar items: the plain item, the search item, the group and the menu item.

#include "toolbar/platformobjects.h"

#include <algorithm>

namespace ZolToolbar::Runtime::Platform {

// Each item owns a QAction, and the item's click handling hangs off that action's triggered
// signal. Toolbar code can therefore show the item wherever the action is placed.
ToolbarItemObj::ToolbarItemObj(Class *cls) : Object(cls), action(new QAction)
{
    // The lambda captures both the raw this and a QPointer to it. The QPointer becomes null once
    // the item is destroyed, so the handler tests it before touching any member through this.
    QPointer<Object> alive(this);
    QObject::connect(action, &QAction::triggered, action, [this, alive] {
        guarded("itemClicked:", [&] {
            if (!alive)
                return;
            // keep is never read. It exists only for its lifetime, which spans both the target
            // call and the toolbar notification below.
            Value keep(static_cast<Object *>(this));
            // The target's action runs first, with the item as its only argument, and only when
            // both a target and a selector are set. After that, the owning toolbar, if there is
            // one, gets zolItemClicked: with the same item.
            if (target && actionSel)
                msgSend(target, actionSel, {Value(static_cast<Object *>(this))});
            if (auto *tb = toolbarOf(this))
                send(tb, "zolItemClicked:", static_cast<Object *>(this));
        });
    });
}

SearchItemObj::SearchItemObj(Class *cls) : ToolbarItemObj(cls)
{
    // The search item starts with a fresh NSSearchField as its view, built through alloc and then
    // init. That init creates the QLineEdit that later setters and focus calls act on.
    view = send(send(NSClassFromString(QStringLiteral("NSSearchField")), "alloc"), "init");
}

namespace {

void registerToolbarItemClass()
{
    // NSToolbarItem derives from NSObject, and its instances are ToolbarItemObj. In each IMPL
    // below, self is the receiver and a holds the arguments, read with arg(a, n).
    Class *item = defineClass(QStringLiteral("NSToolbarItem"), QStringLiteral("NSObject"), make<ToolbarItemObj>);
    IMPL(item, "initWithItemIdentifier:", {
        me<ToolbarItemObj>(self)->identifier = arg(a, 0).toString();
        return Value(self);
    });
    IMPL(item, "itemIdentifier", { return Value(me<ToolbarItemObj>(self)->identifier); });
    IMPL(item, "toolbar", { return Value(me<ToolbarItemObj>(self)->toolbar.data()); });
    IMPL(item, "label", { return Value(me<ToolbarItemObj>(self)->label); });
    // Only setters whose values the toolbar may display call itemChanged: label, toolTip, image,
    // enabled and bordered. setPaletteLabel:, setTitle:, setTag: and similar setters only store
    // the value.
    IMPL(item, "setLabel:", {
        auto *i = me<ToolbarItemObj>(self);
        i->label = arg(a, 0).toString();
        itemChanged(i);
        return Value();
    });
    IMPL(item, "paletteLabel", { return Value(me<ToolbarItemObj>(self)->paletteLabel); });
    IMPL(item, "setPaletteLabel:", {
        me<ToolbarItemObj>(self)->paletteLabel = arg(a, 0).toString();
        return Value();
    });
    IMPL(item, "toolTip", { return Value(me<ToolbarItemObj>(self)->toolTip); });
    IMPL(item, "setToolTip:", {
        auto *i = me<ToolbarItemObj>(self);
        i->toolTip = arg(a, 0).toString();
        itemChanged(i);
        return Value();
    });
    IMPL(item, "title", { return Value(me<ToolbarItemObj>(self)->title); });
    IMPL(item, "setTitle:", {
        me<ToolbarItemObj>(self)->title = arg(a, 0).toString();
        return Value();
    });
    IMPL(item, "image", { return me<ToolbarItemObj>(self)->image; });
    IMPL(item, "setImage:", {
        auto *i = me<ToolbarItemObj>(self);
        i->image = arg(a, 0);
        itemChanged(i);
        return Value();
    });
    IMPL(item, "isEnabled", { return Value(me<ToolbarItemObj>(self)->enabled); });
    // The enabled flag also goes straight to the view's widget. This happens only when the view is
    // a ViewObj that still has a widget; a custom view of another kind only gets itemChanged.
    IMPL(item, "setEnabled:", {
        auto *i = me<ToolbarItemObj>(self);
        i->enabled = arg(a, 0).toBool();
        if (auto *v = as<ViewObj>(i->view.object()); v && v->widget)
            v->widget->setEnabled(i->enabled);
        itemChanged(i);
        return Value();
    });
    IMPL(item, "autovalidates", { return Value(me<ToolbarItemObj>(self)->autovalidates); });
    IMPL(item, "setAutovalidates:", {
        me<ToolbarItemObj>(self)->autovalidates = arg(a, 0).toBool();
        return Value();
    });
    IMPL(item, "isBordered", { return Value(me<ToolbarItemObj>(self)->bordered); });
    IMPL(item, "setBordered:", {
        auto *i = me<ToolbarItemObj>(self);
        i->bordered = arg(a, 0).toBool();
        itemChanged(i);
        return Value();
    });
    IMPL(item, "isNavigational", { return Value(me<ToolbarItemObj>(self)->navigational); });
    IMPL(item, "setNavigational:", {
        me<ToolbarItemObj>(self)->navigational = arg(a, 0).toBool();
        return Value();
    });
    IMPL(item, "tag", { return Value(me<ToolbarItemObj>(self)->tag); });
    IMPL(item, "setTag:", {
        me<ToolbarItemObj>(self)->tag = arg(a, 0).toInt();
        return Value();
    });
    IMPL(item, "visibilityPriority", { return Value(me<ToolbarItemObj>(self)->visibilityPriority); });
    // The sign of the priority picks the QAction priority. For example, 5 gives HighPriority, -3
    // gives LowPriority and 0 gives NormalPriority; the magnitude is stored but otherwise unused
    // here.
    IMPL(item, "setVisibilityPriority:", {
        auto *i = me<ToolbarItemObj>(self);
        i->visibilityPriority = arg(a, 0).toInt();
        if (i->action)
            i->action->setPriority(i->visibilityPriority > 0 ? QAction::HighPriority
                                   : i->visibilityPriority < 0 ? QAction::LowPriority
                                                               : QAction::NormalPriority);
        return Value();
    });
    // This answers false for every item, whatever its state.
    IMPL(item, "allowsDuplicatesInToolbar", { return Value(false); });
    IMPL(item, "view", { return me<ToolbarItemObj>(self)->view; });
    // Setting the object already held does nothing. Otherwise, if the item sits in a toolbar, its
    // slot is unpresented before the swap and presented again after it, so the slot is rebuilt
    // around the new view. An item outside any toolbar (index -1) just stores the new view.
    IMPL(item, "setView:", {
        auto *i = me<ToolbarItemObj>(self);
        if (i->view.object() == arg(a, 0).object())
            return Value();
        ToolbarObj *tb = toolbarOf(i);
        const int index = tb ? tb->indexOf(self) : -1;
        if (index >= 0)
            unpresent(tb, index);
        i->view = arg(a, 0);
        if (index >= 0)
            present(tb, index);
        return Value();
    });
    IMPL(item, "menuFormRepresentation", { return me<ToolbarItemObj>(self)->menuForm; });
    IMPL(item, "setMenuFormRepresentation:", {
        me<ToolbarItemObj>(self)->menuForm = arg(a, 0);
        return Value();
    });
    IMPL(item, "target", { return Value(me<ToolbarItemObj>(self)->target.data()); });
    IMPL(item, "setTarget:", {
        me<ToolbarItemObj>(self)->target = arg(a, 0).object();
        return Value();
    });
    // The selector is kept as a selector and converted to and from its string form at this
    // boundary.
    IMPL(item, "action", { return Value(NSStringFromSelector(me<ToolbarItemObj>(self)->actionSel)); });
    IMPL(item, "setAction:", {
        me<ToolbarItemObj>(self)->actionSel = NSSelectorFromString(arg(a, 0).toString());
        return Value();
    });
    // Validation does nothing here and returns an empty Value.
    IMPL(item, "validate", { return Value(); });
    // Every link in the chain must hold for true: the item has a toolbar index, the toolbar has a
    // bar, the slot action exists and is visible, and the bar's widget for that action is visible
    // relative to the bar. Any missing link yields false; tb is dereferenced only after a
    // non-negative index has shown it exists.
    IMPL(item, "isVisible", {
        auto *i = me<ToolbarItemObj>(self);
        ToolbarObj *tb = toolbarOf(i);
        const int index = tb ? tb->indexOf(self) : -1;
        if (index < 0 || !tb->bar || !tb->slots_[index] || !tb->slots_[index]->isVisible())
            return Value(false);
        QWidget *w = tb->bar->widgetForAction(tb->slots_[index]);
        return Value(w && w->isVisibleTo(tb->bar));
    });
}

void registerSearchToolbarItemClass()
{
    // NSSearchToolbarItem adds nothing but search-field accessors on top of NSToolbarItem. Its
    // searchField is simply the item's view.
    Class *search = defineClass(QStringLiteral("NSSearchToolbarItem"), QStringLiteral("NSToolbarItem"), make<SearchItemObj>);
    IMPL(search, "searchField", { return me<SearchItemObj>(self)->view; });
    // This routes through setView: so that replacing the field inside a toolbar goes through the
    // same unpresent and present sequence.
    IMPL(search, "setSearchField:", {
        send(self, "setView:", arg(a, 0));
        return Value();
    });
    IMPL(search, "preferredWidthForSearchField", { return Value(me<SearchItemObj>(self)->preferredWidth); });
    // The width is always stored, but it is applied only when it is positive and the view has a
    // widget. For example, 180.7 becomes setFixedWidth(180) by truncation; 0 or a negative value
    // leaves the widget's width unchanged.
    IMPL(search, "setPreferredWidthForSearchField:", {
        auto *s = me<SearchItemObj>(self);
        s->preferredWidth = arg(a, 0).toDouble();
        if (QWidget *w = viewWidget(s->view); w && s->preferredWidth > 0)
            w->setFixedWidth(int(s->preferredWidth));
        return Value();
    });
    // This flag is only stored and read back; nothing in this code acts on it.
    IMPL(search, "resignsFirstResponderWithCancel", { return Value(me<SearchItemObj>(self)->resignsOnCancel); });
    IMPL(search, "setResignsFirstResponderWithCancel:", {
        me<SearchItemObj>(self)->resignsOnCancel = arg(a, 0).toBool();
        return Value();
    });
    // Beginning and ending a search interaction map to giving and clearing keyboard focus on the
    // field's widget. Both do nothing when there is no widget.
    IMPL(search, "beginSearchInteraction", {
        if (QWidget *w = viewWidget(me<SearchItemObj>(self)->view))
            w->setFocus(Qt::OtherFocusReason);
        return Value();
    });
    IMPL(search, "endSearchInteraction", {
        if (QWidget *w = viewWidget(me<SearchItemObj>(self)->view))
            w->clearFocus();
        return Value();
    });
}

void registerToolbarItemGroupClass()
{
    Class *group = defineClass(QStringLiteral("NSToolbarItemGroup"), QStringLiteral("NSToolbarItem"), make<GroupObj>);
    IMPL(group, "subitems", { return arrayOf(me<GroupObj>(self)->subitems); });
    // An argument that is not an array, or is null, leaves the group with no subitems. If the
    // group is in a toolbar, represent then rebuilds its presentation from the new list.
    IMPL(group, "setSubitems:", {
        auto *g = me<GroupObj>(self);
        auto *arr = as<ArrayObj>(arg(a, 0).object());
        g->subitems = arr ? arr->items : QList<Value>();
        if (ToolbarObj *tb = toolbarOf(g))
            represent(tb, self);
        return Value();
    });
    IMPL(group, "isSelectedAtIndex:", { return Value(me<GroupObj>(self)->selected.contains(arg(a, 0).toInt())); });
    // The first argument is the selected flag and the second is the index. In mode 0 the set is
    // cleared first, so one index remains; in mode 2 nothing is ever added; any other mode
    // accumulates. For example, with {1} selected, selecting 3 gives {3} in mode 0 and {1,3} in
    // mode 1. Deselecting removes the index in every mode.
    IMPL(group, "setSelected:atIndex:", {
        auto *g = me<GroupObj>(self);
        const qint64 i = arg(a, 1).toInt();
        if (arg(a, 0).toBool()) {
            if (g->selectionMode == 0)
                g->selected.clear();
            if (g->selectionMode != 2)
                g->selected.insert(i);
        } else {
            g->selected.remove(i);
        }
        return Value();
    });
    // This returns the lowest selected index, or -1 when none is selected. For example, {4,2}
    // gives 2.
    IMPL(group, "selectedIndex", {
        const auto &sel = me<GroupObj>(self)->selected;
        return Value(sel.isEmpty() ? qint64(-1) : *std::min_element(sel.cbegin(), sel.cend()));
    });
    // The selection is replaced by the single given index. A negative index, or mode 2, leaves the
    // selection empty.
    IMPL(group, "setSelectedIndex:", {
        auto *g = me<GroupObj>(self);
        g->selected.clear();
        if (arg(a, 0).toInt() >= 0 && g->selectionMode != 2)
            g->selected.insert(arg(a, 0).toInt());
        return Value();
    });
    IMPL(group, "selectionMode", { return Value(me<GroupObj>(self)->selectionMode); });
    // Changing the mode does not trim a selection that was made under the previous mode.
    IMPL(group, "setSelectionMode:", {
        me<GroupObj>(self)->selectionMode = arg(a, 0).toInt();
        return Value();
    });
    // The representation value is stored only; no widget is changed here.
    IMPL(group, "controlRepresentation", { return Value(me<GroupObj>(self)->controlRepresentation); });
    IMPL(group, "setControlRepresentation:", {
        me<GroupObj>(self)->controlRepresentation = arg(a, 0).toInt();
        return Value();
    });
}

void registerMenuToolbarItemClass()
{
    Class *mtitem = defineClass(QStringLiteral("NSMenuToolbarItem"), QStringLiteral("NSToolbarItem"), make<MenuToolbarItemObj>);
    IMPL(mtitem, "menu", { return me<MenuToolbarItemObj>(self)->menu; });
    // The Qt menu of a MenuObj is attached to the item's QAction. Any value that is not a menu
    // detaches the current menu, and itemChanged reports the change either way.
    IMPL(mtitem, "setMenu:", {
        auto *m = me<MenuToolbarItemObj>(self);
        m->menu = arg(a, 0);
        auto *menuObj = as<MenuObj>(m->menu.object());
        if (m->action)
            m->action->setMenu(menuObj ? menuObj->menu.data() : nullptr);
        itemChanged(m);
        return Value();
    });
    // The indicator flag is stored only.
    IMPL(mtitem, "showsIndicator", { return Value(me<MenuToolbarItemObj>(self)->showsIndicator); });
    IMPL(mtitem, "setShowsIndicator:", {
        me<MenuToolbarItemObj>(self)->showsIndicator = arg(a, 0).toBool();
        return Value();
    });
}

} // namespace

// The base NSToolbarItem class is defined before the three classes that name it as their
// superclass.
void registerToolbarItemClasses()
{
    registerToolbarItemClass();
    registerSearchToolbarItemClass();
    registerToolbarItemGroupClass();
    registerMenuToolbarItemClass();
}

} // namespace ZolToolbar::Runtime::Platform
