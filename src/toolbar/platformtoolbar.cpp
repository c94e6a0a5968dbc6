// The toolbar: its items shown in a QToolBar, the delegate's questions, and its
// saved configuration.

#include "toolbar/platformobjects.h"

#include "framework/debuglog.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QWidgetAction>

#include <algorithm>

namespace ZolToolbar::Runtime::Platform {

// ---- delegate questions: asked only when answered, and never raising

Value askDelegate(ToolbarObj *tb, const char *selector, const Args &args)
{
    // Stays nil when the delegate is gone or does not implement the selector. The call runs inside
    // guarded under the selector's name, and answer is assigned only when the send returns.
    Value answer;
    Id delegate = tb->delegate.data();
    if (!respondsTo(delegate, selector))
        return answer;
    guarded(selector, [&] { answer = msgSend(delegate, sel_registerName(QString::fromLatin1(selector)), args); });
    return answer;
}

// Anything that is not an array gives an empty list; each element is converted with toString.
QStringList stringsOf(const Value &array)
{
    QStringList out;
    if (auto *arr = as<ArrayObj>(array.object()))
        for (const Value &v : arr->items)
            out.append(v.toString());
    return out;
}

// ---- how an item looks in the Qt toolbar

bool isSpace(const QString &id)
{
    return id == QLatin1String("NSToolbarSpaceItem") || id == QLatin1String("NSToolbarFlexibleSpaceItem");
}

bool showsLabels(const ToolbarObj *tb)
{
    // Labels are hidden only in display mode 2, the mode buttonStyle shows as icons only.
    return tb->displayMode != 2;
}

// Mode 2 shows icons only and mode 3 text only. Any other value, the default 0 included, puts the
// text under the icon.
Qt::ToolButtonStyle buttonStyle(qint64 mode)
{
    switch (mode) {
    case 2:
        return Qt::ToolButtonIconOnly;
    case 3:
        return Qt::ToolButtonTextOnly;
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

QWidget *viewWidget(const Value &view)
{
    auto *v = as<ViewObj>(view.object());
    return v ? v->widget.data() : nullptr;
}

QStringList selectableIdentifiers(ToolbarObj *tb);

// Pushes the item's state onto its QAction. When a toolbar is known and the item has a slot there,
// it also updates that slot.
void applyItemLook(ToolbarObj *tb, ToolbarItemObj *item)
{
    if (!item->action)
        return;
    QAction *act = item->action;
    act->setText(item->label);
    // The tooltip falls back to the label.
    act->setToolTip(item->toolTip.isEmpty() ? item->label : item->toolTip);
    auto *image = as<ImageObj>(item->image.object());
    act->setIcon(image ? image->icon : QIcon());
    act->setEnabled(item->enabled);
    if (!tb)
        return;
    const int i = tb->indexOf(item);
    // Stops here when the item is not in this toolbar or is not currently shown.
    if (i < 0 || i >= tb->slots_.size() || !tb->slots_[i])
        return;
    QAction *slot = tb->slots_[i];
    // Hiding only hides the slot; it stays in slots_ and in the bar.
    slot->setVisible(!tb->hidden.contains(item->identifier));
    // A slot equal to the action means a plain button. Otherwise the slot is a QWidgetAction
    // holding a holder widget.
    if (slot == act) {
        // The QToolButton is the one the QToolBar created for the action. Borderless items use
        // auto-raise, and a menu item with a menu opens it as soon as it is pressed.
        if (auto *button = qobject_cast<QToolButton *>(tb->bar ? tb->bar->widgetForAction(act) : nullptr)) {
            button->setAutoRaise(!item->bordered);
            if (auto *m = as<MenuToolbarItemObj>(item); m && m->menu.object())
                button->setPopupMode(QToolButton::InstantPopup);
        }
        // Only an item the delegate reports as selectable shows as selected.
        const bool isSelected = !tb->selected.isEmpty() && tb->selected == item->identifier
                                && selectableIdentifiers(tb).contains(item->identifier);
        // Checkable only while selected, so an unselected item does not toggle its own check state
        // when clicked.
        act->setCheckable(isSelected);
        act->setChecked(isSelected);
    } else if (auto *holder = qobject_cast<QWidgetAction *>(slot)->defaultWidget()) {
        // The caption is found by the object name makeHolder gives it.
        if (auto *caption = holder->findChild<QLabel *>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly)) {
            caption->setText(item->label);
            // The caption shows only when the toolbar shows labels and the label is not empty.
            caption->setVisible(showsLabels(tb) && !item->label.isEmpty());
        }
        holder->setEnabled(item->enabled);
        holder->setToolTip(item->toolTip);
    }
}

QWidget *makeHolder(ToolbarObj *tb, ToolbarItemObj *item)
{
    // Space items get an empty widget: fixed at 24 pixels, or expanding to fill the free width.
    auto *holder = new QWidget;
    if (item->identifier == QLatin1String("NSToolbarSpaceItem")) {
        holder->setFixedWidth(24);
        return holder;
    }
    if (item->identifier == QLatin1String("NSToolbarFlexibleSpaceItem")) {
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return holder;
    }
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    // A group without its own view shows one icon-only button per subitem, sharing that subitem's
    // action. Subitems without an action are skipped.
    if (auto *group = as<GroupObj>(item); group && !viewWidget(item->view)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (const Value &sub : group->subitems) {
            auto *subItem = as<ToolbarItemObj>(sub.object());
            if (!subItem || !subItem->action)
                continue;
            auto *button = new QToolButton(holder);
            button->setDefaultAction(subItem->action);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            row->addWidget(button);
        }
        layout->addLayout(row);
    } else if (QWidget *view = viewWidget(item->view)) {
        // The item's view is reparented into the holder; unpresent takes it back out before the
        // holder is disposed of.
        view->setParent(holder);
        layout->addWidget(view, 0, Qt::AlignHCenter);
        view->show();
    }
    // Named "caption" so applyItemLook can find it later.
    auto *caption = new QLabel(holder);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption);
    Q_UNUSED(tb);
    return holder;
}

bool needsHolder(ToolbarItemObj *item)
{
    // Spaces, items with a view, and groups need a holder widget; every other item shows its own
    // QAction.
    return isSpace(item->identifier) || viewWidget(item->view) || as<GroupObj>(item);
}

// Shows items[i] in the QToolBar and records the slot. slots_ must already have an entry at i.
void present(ToolbarObj *tb, int i)
{
    auto *item = as<ToolbarItemObj>(tb->items[i].object());
    // Inserting before the next item's slot keeps the Qt order in step with items. A null before,
    // for the last item, makes insertAction append.
    QAction *before = i + 1 < tb->slots_.size() ? tb->slots_[i + 1].data() : nullptr;
    QAction *slot = nullptr;
    if (item && tb->bar) {
        if (needsHolder(item)) {
            auto *wa = new QWidgetAction(tb->bar);
            wa->setDefaultWidget(makeHolder(tb, item));
            slot = wa;
        } else {
            // A plain item's own QAction goes into the bar directly.
            slot = item->action;
        }
        tb->bar->insertAction(before, slot);
    }
    // The slot stays null when there is no item or the QToolBar is gone.
    tb->slots_[i] = slot;
    if (item)
        applyItemLook(tb, item);
}

void unpresent(ToolbarObj *tb, int i)
{
    // The slot entry is cleared first, so the toolbar never refers to a slot that is being taken
    // down.
    QAction *slot = tb->slots_[i];
    tb->slots_[i] = nullptr;
    if (!slot)
        return;
    if (tb->bar)
        tb->bar->removeAction(slot);
    auto *item = as<ToolbarItemObj>(tb->items[i].object());
    // An item's own QAction is only removed from the bar, never disposed of, because the item
    // still owns it.
    if (item && slot == item->action)
        return;
    // Take the item's own view out before the holder goes: the view is the item's.
    if (QWidget *view = item ? viewWidget(item->view) : nullptr) {
        view->hide();
        view->setParent(nullptr);
    }
    // The holder is disposed of together with its QWidgetAction.
    disposeQt(slot);
}

void represent(ToolbarObj *tb, Id item)
{
    // Rebuilds an item's slot at its current index; an item that is not in the toolbar is ignored.
    const int i = tb->indexOf(item);
    if (i < 0)
        return;
    unpresent(tb, i);
    present(tb, i);
}

ToolbarObj *toolbarOf(ToolbarItemObj *item)
{
    return as<ToolbarObj>(item->toolbar.data());
}

void itemChanged(ToolbarItemObj *item)
{
    // For an item outside any toolbar, toolbarOf gives null and only the QAction is updated.
    applyItemLook(toolbarOf(item), item);
}

QStringList selectableIdentifiers(ToolbarObj *tb)
{
    // Asked again on every call, so the delegate's current answer is used each time.
    return stringsOf(askDelegate(tb, "toolbarSelectableItemIdentifiers:", {Value(tb)}));
}

// Re-applies the look of every item. It is called after changes to selection, hidden identifiers
// and display mode.
void applySelection(ToolbarObj *tb)
{
    for (const Value &v : tb->items)
        if (auto *item = as<ToolbarItemObj>(v.object()))
            applyItemLook(tb, item);
}

void insertItem(ToolbarObj *tb, const Value &item, qint64 index)
{
    auto *obj = as<ToolbarItemObj>(item.object());
    if (!obj)
        return;
    // An out-of-range index is clamped. Example: 10 with three items gives 3, an append, and -2
    // gives 0. Non-items were ignored above.
    index = std::clamp<qint64>(index, 0, tb->items.size());
    tb->items.insert(index, item);
    // slots_ gets a null entry at the same index before present runs, as present requires.
    tb->slots_.insert(index, nullptr);
    obj->toolbar = tb;
    present(tb, int(index));
    // A new item is validated at once, as the visible ones are.
    guarded("validate", [&] { send(obj, "validate"); });
}

// The caller must pass a valid index. unpresent runs before takeAt because it reads items[index].
void removeItem(ToolbarObj *tb, int index)
{
    unpresent(tb, index);
    Value item = tb->items.takeAt(index);
    tb->slots_.removeAt(index);
    // The back-pointer is cleared only if it still refers to this toolbar.
    if (auto *obj = as<ToolbarItemObj>(item.object()); obj && obj->toolbar == tb)
        obj->toolbar = nullptr;
}

ToolbarObj::~ToolbarObj()
{
    // Every slot is taken down before the bar is disposed of, so item views are reparented out and
    // item actions survive.
    for (int i = 0; i < items.size(); ++i)
        unpresent(this, i);
    for (const Value &v : items)
        if (auto *obj = as<ToolbarItemObj>(v.object()); obj && obj->toolbar == this)
            obj->toolbar = nullptr;
    if (palette)
        palette->close();
    disposeQt(bar);
}

void applyIconSize(ToolbarObj *tb, qint64 style)
{
    if (!tb || !tb->bar)
        return;
    // Style 4 gives 16 pixels, styles 1 and 2 give 32, and every other value gives 24.
    const int size = style == 4 ? 16 : (style == 1 || style == 2) ? 32 : 24;
    tb->bar->setIconSize(QSize(size, size));
}

void setVisible(ToolbarObj *tb, bool visible)
{
    tb->visible = visible;
    // The flag is always stored, but the bar is shown or hidden only once it has a parent widget.
    if (tb->bar && tb->bar->parentWidget())
        tb->bar->setVisible(visible);
}

namespace {

void addToolbarContents(Class *tbar)
{
    // Also sets up the bar: named after the identifier, fixed in place, no context menu, and a
    // button style from the current display mode.
    IMPL(tbar, "initWithIdentifier:", {
        auto *t = me<ToolbarObj>(self);
        t->identifier = arg(a, 0).toString();
        if (t->bar) {
            t->bar->setObjectName(t->identifier);
            t->bar->setMovable(false);
            t->bar->setFloatable(false);
            t->bar->setToolButtonStyle(buttonStyle(t->displayMode));
            t->bar->setContextMenuPolicy(Qt::PreventContextMenu);
        }
        return Value(self);
    });
    IMPL(tbar, "identifier", { return Value(me<ToolbarObj>(self)->identifier); });
    IMPL(tbar, "delegate", { return Value(me<ToolbarObj>(self)->delegate.data()); });
    IMPL(tbar, "setDelegate:", {
        me<ToolbarObj>(self)->delegate = arg(a, 0).object();
        return Value();
    });
    IMPL(tbar, "items", { return arrayOf(me<ToolbarObj>(self)->items); });
    // Each item is asked isVisible through a message send.
    IMPL(tbar, "visibleItems", {
        QList<Value> out;
        for (const Value &v : me<ToolbarObj>(self)->items)
            if (send(v, "isVisible").toBool())
                out.append(v);
        return arrayOf(out);
    });
    IMPL(tbar, "insertItemWithItemIdentifier:atIndex:", {
        // The delegate is asked for the item now, inside the insertion.
        auto *t = me<ToolbarObj>(self);
        const QString id = arg(a, 0).toString();
        Value item = askDelegate(t, "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", {Value(self), Value(id), Value(true)});
        if (item.isNil() && (isSpace(id) || id.startsWith(QLatin1String("NSToolbar")))) {
            item = send(send(NSClassFromString(QStringLiteral("NSToolbarItem")), "alloc"), "initWithItemIdentifier:", id);
        }
        if (!as<ToolbarItemObj>(item.object())) {
            framework::DebugLog(QStringLiteral("⚠️ Toolbar: aucun élément pour l'identifiant %1").arg(id));
            return Value();
        }
        insertItem(t, item, arg(a, 1).toInt());
        return Value();
    });
    // An index outside 0 to count minus 1 raises OutOfBoundsException.
    IMPL(tbar, "removeItemAtIndex:", {
        auto *t = me<ToolbarObj>(self);
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= t->items.size())
            throw OutOfBoundsException(QStringLiteral("removeItemAtIndex: index %1 beyond bounds").arg(i));
        removeItem(t, int(i));
        return Value();
    });
    // Iterates over a copy of items, so validation that changes the toolbar does not disturb the
    // loop. Hidden items are skipped, and each validate runs inside its own guarded call.
    IMPL(tbar, "validateVisibleItems", {
        auto *t = me<ToolbarObj>(self);
        const QList<Value> items = t->items;
        for (const Value &v : items)
            if (!t->hidden.contains(v.object() ? me<ToolbarItemObj>(v.object())->identifier : QString()))
                guarded("validate", [&] { send(v, "validate"); });
        return Value();
    });
}

void addToolbarAppearance(Class *tbar)
{
    IMPL(tbar, "displayMode", { return Value(me<ToolbarObj>(self)->displayMode); });
    // Updates the button style and re-applies every look, since caption visibility depends on the
    // display mode.
    IMPL(tbar, "setDisplayMode:", {
        auto *t = me<ToolbarObj>(self);
        t->displayMode = arg(a, 0).toInt();
        if (t->bar)
            t->bar->setToolButtonStyle(buttonStyle(t->displayMode));
        applySelection(t);
        return Value();
    });
    IMPL(tbar, "showsBaselineSeparator", { return Value(me<ToolbarObj>(self)->baseline); });
    // Turning the separator off removes the bar's border through a style sheet; turning it on
    // clears the style sheet.
    IMPL(tbar, "setShowsBaselineSeparator:", {
        auto *t = me<ToolbarObj>(self);
        t->baseline = arg(a, 0).toBool();
        if (t->bar)
            t->bar->setStyleSheet(t->baseline ? QString() : QStringLiteral("QToolBar { border: none; }"));
        return Value();
    });
    IMPL(tbar, "allowsUserCustomization", { return Value(me<ToolbarObj>(self)->customizable); });
    IMPL(tbar, "setAllowsUserCustomization:", {
        me<ToolbarObj>(self)->customizable = arg(a, 0).toBool();
        return Value();
    });
    IMPL(tbar, "allowsExtensionItems", { return Value(me<ToolbarObj>(self)->extensionItems); });
    IMPL(tbar, "setAllowsExtensionItems:", {
        me<ToolbarObj>(self)->extensionItems = arg(a, 0).toBool();
        return Value();
    });
    IMPL(tbar, "autosavesConfiguration", { return Value(me<ToolbarObj>(self)->autosaves); });
    IMPL(tbar, "setAutosavesConfiguration:", {
        me<ToolbarObj>(self)->autosaves = arg(a, 0).toBool();
        return Value();
    });
    IMPL(tbar, "selectedItemIdentifier", { return Value(me<ToolbarObj>(self)->selected); });
    // The identifier is stored as given; applyItemLook shows it selected only if the delegate
    // lists it as selectable.
    IMPL(tbar, "setSelectedItemIdentifier:", {
        auto *t = me<ToolbarObj>(self);
        t->selected = arg(a, 0).toString();
        applySelection(t);
        return Value();
    });
    IMPL(tbar, "isVisible", { return Value(me<ToolbarObj>(self)->visible); });
    IMPL(tbar, "setVisible:", {
        setVisible(me<ToolbarObj>(self), arg(a, 0).toBool());
        return Value();
    });
    // True only while the dialog exists and is visible.
    IMPL(tbar, "customizationPaletteIsRunning", {
        QDialog *p = me<ToolbarObj>(self)->palette;
        return Value(p && p->isVisible());
    });
    IMPL(tbar, "runCustomizationPalette:", {
        openPalette(me<ToolbarObj>(self), as<WindowObj>(arg(a, 0).object()));
        return Value();
    });
    // The list is built as an array first and returned as an NSSet.
    IMPL(tbar, "centeredItemIdentifiers", {
        Value list = arrayOf({});
        for (const QString &id : me<ToolbarObj>(self)->centered)
            send(list, "addObject:", id);
        return send(NSClassFromString(QStringLiteral("NSSet")), "setWithArray:", list);
    });
    IMPL(tbar, "setCenteredItemIdentifiers:", {
        auto *t = me<ToolbarObj>(self);
        t->centered.clear();
        Value all = send(arg(a, 0), "allObjects");
        for (const QString &id : stringsOf(all))
            t->centered.append(id);
        return Value();
    });
}

void addToolbarConfiguration(Class *tbar)
{
    // Lists the identifiers of items that are not hidden, in toolbar order. TB Size Mode is always
    // written as 1.
    IMPL(tbar, "configurationDictionary", {
        auto *t = me<ToolbarObj>(self);
        QJsonArray ids;
        for (const Value &v : t->items)
            if (auto *i = as<ToolbarItemObj>(v.object()); i && !t->hidden.contains(i->identifier))
                ids.append(i->identifier);
        Value dict = newOf("NSMutableDictionary");
        me<DictObj>(dict.object())->json = QJsonObject{{QStringLiteral("TB Display Mode"), double(t->displayMode)},
                                                      {QStringLiteral("TB Is Shown"), t->visible ? 1 : 0},
                                                      {QStringLiteral("TB Item Identifiers"), ids},
                                                      {QStringLiteral("TB Size Mode"), 1}};
        return dict;
    });
    // Each key is applied only when present. The display mode goes through setDisplayMode:, so the
    // bar's style follows. Items whose identifiers are missing from the list become hidden; the
    // order of items does not change and no items are inserted. Example: items A, B, C with the
    // list [C, A] hide B.
    IMPL(tbar, "setConfigurationFromDictionary:", {
        auto *t = me<ToolbarObj>(self);
        auto *dict = as<DictObj>(arg(a, 0).object());
        if (!dict)
            return Value();
        const QJsonObject &json = dict->json;
        if (json.contains(QStringLiteral("TB Display Mode")))
            send(self, "setDisplayMode:", qint64(json.value(QStringLiteral("TB Display Mode")).toDouble()));
        if (json.contains(QStringLiteral("TB Is Shown")))
            setVisible(t, json.value(QStringLiteral("TB Is Shown")).toVariant().toBool());
        if (json.value(QStringLiteral("TB Item Identifiers")).isArray()) {
            QSet<QString> shown;
            for (const QJsonValue &v : json.value(QStringLiteral("TB Item Identifiers")).toArray())
                shown.insert(v.toString());
            t->hidden.clear();
            for (const Value &v : t->items)
                if (auto *i = as<ToolbarItemObj>(v.object()); i && !shown.contains(i->identifier))
                    t->hidden.insert(i->identifier);
            applySelection(t);
        }
        return Value();
    });
    // A click selects only a selectable item and otherwise leaves the selection as it is, but
    // looks are re-applied either way.
    IMPL(tbar, "zolItemClicked:", {
        // A click on a selectable item selects it.
        auto *t = me<ToolbarObj>(self);
        auto *item = as<ToolbarItemObj>(arg(a, 0).object());
        if (item && selectableIdentifiers(t).contains(item->identifier))
            t->selected = item->identifier;
        applySelection(t);
        return Value();
    });
}

} // namespace

void registerToolbarClass()
{
    // Registers the six delegate selectors that the toolbar code asks through askDelegate.
    objc_registerProtocol(QStringLiteral("NSToolbarDelegate"),
                          {QStringLiteral("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"),
                           QStringLiteral("toolbarAllowedItemIdentifiers:"), QStringLiteral("toolbarDefaultItemIdentifiers:"),
                           QStringLiteral("toolbarSelectableItemIdentifiers:"), QStringLiteral("toolbarImmovableItemIdentifiers:"),
                           QStringLiteral("toolbar:itemIdentifier:canBeInsertedAtIndex:")});
    Class *tbar = defineClass(QStringLiteral("NSToolbar"), QStringLiteral("NSObject"), make<ToolbarObj>);
    addToolbarContents(tbar);
    addToolbarAppearance(tbar);
    addToolbarConfiguration(tbar);
}

} // namespace ZolToolbar::Runtime::Platform

namespace ZolToolbar::Runtime {

using namespace Platform;

QToolBar *qtToolbarOf(Id toolbar)
{
    // Null for anything that is not a toolbar, or once its QToolBar is gone.
    auto *t = as<ToolbarObj>(toolbar);
    return t ? t->bar.data() : nullptr;
}

} // namespace ZolToolbar::Runtime
