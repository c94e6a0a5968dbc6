/*
 * Wraps one native toolbar and acts as its delegate. Construction loads the framework, creates the
 * native toolbar and gives it a delegate instance of a class built once for all toolbars. That
 * instance is registered against the toolbar, so the class-level shared_ functions can route each
 * native question to it. Added items live in mItems in toolbar order and in mItemsLookup by
 * identifier. The delegate answers come from the event handlers and fall back to mItems, while
 * reads such as items() and VisibleItems() ask the native toolbar and return fresh wrappers.
 */
#include "toolbar/nstoolbar.h"

#include "toolbar/platformclasses.h"

#include <QWidget>

namespace ZolToolbar {

using Runtime::Args;
using Runtime::Id;
using Runtime::send;
using Runtime::SEL;
using Runtime::Value;

// Built by the first delegate-backed toolbar and reused by every later one; each toolbar only
// creates its own instance of it.
ObjC::ObjCClass *NSToolbar::mDelegateClass = nullptr;

namespace {
// Turns a widget into its native window, raising NilObjectException on a null widget before
// anything is sent to the window.
Id windowHandle(QWidget *window)
{
    if (!window)
        throw NilObjectException(QStringLiteral("The window is nil"));
    return Runtime::nativeWindow(window);
}

} // namespace

// The registry is heap-allocated on the first call and never deleted here, so it outlives any
// toolbar whose destructor releases its entry late in shutdown.
DelegateRegistry<NSToolbar> &NSToolbar::mDelegateCache()
{
    static auto *cache = new DelegateRegistry<NSToolbar>;
    return *cache;
}

// ---------------------------------------------------------------- construction

NSToolbar::NSToolbar()
{
    Construct(QString());
}

NSToolbar::NSToolbar(const QString &identifier)
{
    Construct(identifier);
}

NSToolbar::NSToolbar(Id obj, bool owned) : ZolBaseObject(obj, owned) {}

void NSToolbar::Construct(const QString &identifier)
{
    LoadLibrary();
    // An empty identifier is replaced by a fresh UUID, so every toolbar built this way has a
    // non-empty identifier, which RunCustomizationPalette requires.
    const QString id = identifier.isEmpty() ? UUID() : identifier;
    // Allocates the ZolToolbar class by name rather than the plain system toolbar; LoadLibrary
    // runs first so that class can be found.
    Value native = send(send(NSClassFromString(QStringLiteral("ZolToolbar")), "alloc"), "initWithIdentifier:", id);
    Adopt(native);
    mItemsLookup.clear();
    // The delegate comes last because ΩMakeDelegateClass sends setDelegate: to mObj, which Adopt
    // has just set.
    ΩMakeDelegateClass();
}

NSToolbar::~NSToolbar()
{
    // Dropping the registry entry means a later native callback on the delegate instance finds no
    // toolbar and gets the nil or false answer.
    mDelegateCache().Release(mDelegateClassObj, this);
}

void NSToolbar::ΩMakeDelegateClass()
{
    if (!mDelegateClass) {
        mDelegateClass = new ObjC::ObjCClass(QStringLiteral("NSToolbarDelegateObj"), QStringLiteral("NSObject"), 0);
        mDelegateClass->AddProtocol(QStringLiteral("NSToolbarDelegate"));
        mDelegateClass->AddMethod(QStringLiteral("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"), &NSToolbar::shared_getItem,
                                  QStringLiteral("@@:@@@"));
        mDelegateClass->AddMethod(QStringLiteral("toolbarAllowedItemIdentifiers:"), &NSToolbar::shared_allowedItems, QStringLiteral("@@:@"));
        mDelegateClass->AddMethod(QStringLiteral("toolbarDefaultItemIdentifiers:"), &NSToolbar::shared_defaultItems, QStringLiteral("@@:@"));
        // The immovable-items and insertion-check methods are only added when ZolSystem::Version()
        // is at least "13", so on older systems the delegate class lacks them.
        if (ZolSystem::Version() >= "13") {
            mDelegateClass->AddMethod(QStringLiteral("toolbarImmovableItemIdentifiers:"), &NSToolbar::shared_immovableItems,
                                      QStringLiteral("@@:@"));
            mDelegateClass->AddMethod(QStringLiteral("toolbar:itemIdentifier:canBeInsertedAtIndex:"), &NSToolbar::shared_canBeInserted,
                                      QStringLiteral("B@:@@@"));
        }
        mDelegateClass->AddMethod(QStringLiteral("toolbarSelectableItemIdentifiers:"), &NSToolbar::shared_selectableItems,
                                  QStringLiteral("@@:@"));
    }
    // Each toolbar gets its own instance, and registering it maps the instance back to this
    // toolbar, which is how the shared_ functions find their receiver.
    mDelegateClassObj = mDelegateClass->CreateInstance();
    send(mObj, "setDelegate:", mDelegateClassObj);
    mDelegateCache().Insert(mDelegateClassObj, this);
}

// ---------------------------------------------------------------- items

void NSToolbar::Bind(const ItemPtr &item)
{
    // Routes the item's press and validate callbacks through ΩItemButtonPressed and ΩItemValidate,
    // which forward them to the ItemPressed and ItemValidate events.
    RouteItemEvents(*item, this, mAlive, &NSToolbar::ΩItemButtonPressed, &NSToolbar::ΩItemValidate);
}

void NSToolbar::AddItem(const ItemPtr &item)
{
    if (!item)
        throw NilObjectException(QStringLiteral("The item is nil"));
    // An item with no native handle is skipped silently, leaving mItems, the lookup and the native
    // toolbar unchanged.
    if (!item->Handle())
        return;
    // Listed before the native insertion: the delegate is asked for the item
    // while it is being inserted, and finds it here.
    mItems.append(item);
    // After the append, Count() - 1 is the new item's index: with two items already present
    // Count() is 3, so the item is inserted at index 2, the end.
    send(mObj, "insertItemWithItemIdentifier:atIndex:", item->ItemIdentifier(), qint64(Count() - 1));
    // The lookup holds only a weak reference, so ItemWithIdentifier returns null once every owner
    // has let go; a second item with the same identifier replaces the earlier entry.
    mItemsLookup.insert(item->ItemIdentifier(), item);
    Bind(item);
}

void NSToolbar::AddItemAt(qint64 index, const ItemPtr &item)
{
    // Same guards as AddItem: an absent item or one without a native item
    // would leave the list and the native toolbar out of step.
    if (!item)
        throw NilObjectException(QStringLiteral("The item is nil"));
    if (!item->Handle())
        return;
    // index may equal the size, which appends: with 3 items, 3 is accepted and 4 raises.
    if (index < 0 || index > mItems.size())
        throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds").arg(index));
    // mItems is updated before the native insert for the same reason as in AddItem.
    mItems.insert(index, item);
    send(mObj, "insertItemWithItemIdentifier:atIndex:", item->ItemIdentifier(), index);
    mItemsLookup.insert(item->ItemIdentifier(), item);
    Bind(item);
}

void NSToolbar::RemoveItemAt(qint64 index)
{
    if (index < 0 || index >= mItems.size())
        throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds").arg(index));
    // The native item is removed first; the wrapper's handlers are then cleared so a late click or
    // validation on it no longer reaches this toolbar.
    send(mObj, "removeItemAtIndex:", index);
    const ItemPtr item = mItems.at(index);
    item->SetButtonPressDelegate(nullptr);
    item->SetValidateDelegate(nullptr);
    const QString identifier = item->ItemIdentifier();
    mItems.removeAt(index);
    // The lookup entry goes by identifier, which also removes the entry of any other item that was
    // added under the same identifier.
    mItemsLookup.remove(identifier);
}

void NSToolbar::RemoveAll()
{
    // Index 0 is removed each time and the rest shift down, so the loop ends with mItems empty;
    // the lookup is then cleared of any leftovers.
    while (Count() > 0)
        RemoveItemAt(0);
    mItemsLookup.clear();
}

NSToolbar::ItemPtr NSToolbar::ItemWithIdentifier(const QString &identifier) const
{
    // value() yields an empty weak pointer for an unknown identifier, so the result is null both
    // for unknown and for expired items.
    return mItemsLookup.value(identifier).lock();
}

NSToolbar::ItemPtr NSToolbar::ItemAt(qint64 index) const
{
    if (index < 0 || index >= mItems.size())
        throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds").arg(index));
    return mItems.at(index);
}

NSToolbar::ItemPtr NSToolbar::Wrap(Id native, bool byKind) const
{
    const QString name = Runtime::NSStringFromClass(Runtime::object_getClass(native));
    // The wrapper type is chosen by native class name, accepting the system name or its
    // Zol-prefixed counterpart; any other class, or byKind false, gets a plain NSToolbarItem.
    if (byKind) {
        if (name == QLatin1String("NSToolbarItem") || name == QLatin1String("ZolToolbarItem"))
            return std::make_shared<NSToolbarItem>(native, true);
        if (name == QLatin1String("NSMenuToolbarItem") || name == QLatin1String("ZolMenuToolbarItem"))
            return std::make_shared<NSMenuToolbarItem>(native, true);
        if (name == QLatin1String("NSSearchToolbarItem") || name == QLatin1String("ZolSearchToolbarItem"))
            return std::make_shared<NSSearchToolbarItem>(native, true);
        if (name == QLatin1String("NSToolbarItemGroup") || name == QLatin1String("ZolToolbarItemGroup"))
            return std::make_shared<NSToolbarItemGroup>(native, true);
    }
    return std::make_shared<NSToolbarItem>(native, true);
}

QList<NSToolbar::ItemPtr> NSToolbar::items()
{
    QList<ItemPtr> out;
    // Reads the native toolbar's current items, including any the user added by customization, and
    // wraps each anew; these wrappers are not the objects in mItems and carry no routed events.
    Value array = send(mObj, "items");
    const qint64 count = send(array, "count").toInt();
    for (qint64 i = 0; i < count; ++i) {
        Value native = send(array, "objectAtIndex:", i);
        out.append(Wrap(native.object(), true));
    }
    return out;
}

QList<NSToolbar::ItemPtr> NSToolbar::VisibleItems()
{
    QList<ItemPtr> out;
    Value array = send(mObj, "visibleItems");
    const qint64 count = send(array, "count").toInt();
    for (qint64 i = 0; i < count; ++i) {
        Value native = send(array, "objectAtIndex:", i);
        // Visible items are wrapped without looking at their class, so every element is a plain
        // NSToolbarItem.
        out.append(Wrap(native.object(), false));
    }
    return out;
}

qint64 NSToolbar::IndexOf(const QString &identifier)
{
    // Searches the native order rather than mItems and returns the first match or -1; each call
    // builds a full new set of wrappers.
    const QList<ItemPtr> all = items();
    for (qint64 i = 0; i < all.size(); ++i)
        if (all[i]->ItemIdentifier() == identifier)
            return i;
    return -1;
}

QStringList NSToolbar::ItemIdentifiers()
{
    QStringList out;
    for (const ItemPtr &item : items())
        out.append(item->ItemIdentifier());
    return out;
}

void NSToolbar::Attach(QWidget *window)
{
    Id handle = windowHandle(window);
    send(handle, "setToolbar:", mObj);
    // Validation runs right after the toolbar is placed, so item states are checked as soon as the
    // window has it.
    send(mObj, "validateVisibleItems");
}

void NSToolbar::RunCustomizationPalette(QWidget *window)
{
    Id handle = windowHandle(window);
    // The window is checked first, so a null window raises NilObjectException even when the
    // identifier is also empty.
    if (Identifier().isEmpty())
        throw RuntimeException(QStringLiteral("NSToolbars must have an identifier to be customizable"), 0);
    send(mObj, "runCustomizationPalette:", handle);
}

void NSToolbar::ValidateVisibleItems()
{
    send(mObj, "validateVisibleItems");
}

std::optional<QStringList> NSToolbar::CenteredItemIdentifiers() const
{
    // Below "13" the answer is std::nullopt, which callers can tell apart from an empty list.
    if (ZolSystem::Version() < "13")
        return std::nullopt;
    Value set = send(mObj, "centeredItemIdentifiers");
    // The native value is a set, so the list order follows allObjects, not the order given to
    // SetCenteredItemIdentifiers, and duplicates do not survive the round trip.
    Value all = send(set, "allObjects");
    QStringList out;
    const qint64 count = send(all, "count").toInt();
    for (qint64 i = 0; i < count; ++i)
        out.append(send(all, "objectAtIndex:", i).toString());
    return out;
}

void NSToolbar::SetCenteredItemIdentifiers(const QStringList &identifiers)
{
    if (ZolSystem::Version() < "13")
        return;
    Value array = send(send(NSClassFromString(QStringLiteral("NSMutableArray")), "alloc"), "init");
    for (const QString &id : identifiers)
        send(array, "addObject:", id);
    // Building an NSSet drops duplicate identifiers; below "13" the whole call does nothing.
    Value set = send(NSClassFromString(QStringLiteral("NSSet")), "setWithArray:", array);
    send(mObj, "setCenteredItemIdentifiers:", set);
}

// ---------------------------------------------------------------- properties

bool NSToolbar::AllowsExtensionItems() const
{
    return send(mObj, "allowsExtensionItems").toBool();
}

void NSToolbar::SetAllowsExtensionItems(bool value)
{
    send(mObj, "setAllowsExtensionItems:", value);
}

bool NSToolbar::AllowsUserCustomizaton() const
{
    return send(mObj, "allowsUserCustomization").toBool();
}

void NSToolbar::SetAllowsUserCustomizaton(bool value)
{
    send(mObj, "setAllowsUserCustomization:", value);
}

bool NSToolbar::AutosavesConfiguration() const
{
    return send(mObj, "autosavesConfiguration").toBool();
}

void NSToolbar::SetAutosavesConfiguration(bool value)
{
    send(mObj, "setAutosavesConfiguration:", value);
}

QString NSToolbar::Configuration() const
{
    Value dict = send(mObj, "configurationDictionary");
    // Serializes the configuration dictionary to JSON and decodes the bytes as text; no error
    // object is requested, so failure shows only in the returned text.
    Value data = send(NSClassFromString(QStringLiteral("NSJSONSerialization")), "dataWithJSONObject:options:error:", dict, qint64(1), nullptr);
    Value text = send(send(NSClassFromString(QStringLiteral("NSString")), "alloc"), "initWithData:encoding:", data, qint64(4));
    return text.toString();
}

void NSToolbar::SetConfiguration(const QString &json)
{
    Value text = Runtime::makeString(json);
    Value data = send(text, "dataUsingEncoding:", qint64(4));
    Value object = send(NSClassFromString(QStringLiteral("NSJSONSerialization")), "JSONObjectWithData:options:error:", data, qint64(0), nullptr);
    // Text that does not parse gives nil, and the configuration is then left as it was instead of
    // being cleared.
    if (!object.isNil())
        send(mObj, "setConfigurationFromDictionary:", object);
}

bool NSToolbar::CustomizationPaletteIsRunning() const
{
    return send(mObj, "customizationPaletteIsRunning").toBool();
}

NSToolbar::DisplayModes NSToolbar::DisplayMode() const
{
    return static_cast<DisplayModes>(send(mObj, "displayMode").toInt());
}

void NSToolbar::SetDisplayMode(DisplayModes value)
{
    send(mObj, "setDisplayMode:", static_cast<qint64>(value));
}

QString NSToolbar::Identifier() const
{
    return send(mObj, "identifier").toString();
}

QString NSToolbar::SelectedItemIdentifier() const
{
    return send(mObj, "selectedItemIdentifier").toString();
}

void NSToolbar::SetSelectedItemIdentifier(const QString &value)
{
    send(mObj, "setSelectedItemIdentifier:", value);
}

bool NSToolbar::ShowsBaselineSeparator() const
{
    return send(mObj, "showsBaselineSeparator").toBool();
}

void NSToolbar::SetShowsBaselineSeparator(bool value)
{
    send(mObj, "setShowsBaselineSeparator:", value);
}

bool NSToolbar::Visible() const
{
    return send(mObj, "isVisible").toBool();
}

void NSToolbar::SetVisible(bool value)
{
    send(mObj, "setVisible:", value);
}

// ---------------------------------------------------------------- delegate

Value NSToolbar::ListAnswer(const QStringList &texts)
{
    // Builds the native array for a delegate answer in list order; an empty list yields an empty
    // array, not nil.
    Value array = send(send(Runtime::NSClassFromString(QStringLiteral("NSMutableArray")), "alloc"), "init");
    for (const QString &text : texts) {
        Value string = Runtime::makeString(text);
        send(array, "addObject:", string);
    }
    return array;
}

// The added items' identifiers in toolbar order, used as the allowed and default answer when no
// handler gives one.
QStringList NSToolbar::ΩAllIdentifiers() const
{
    QStringList out;
    for (const ItemPtr &item : mItems)
        out.append(item->ItemIdentifier());
    return out;
}

Value NSToolbar::ΩDelegateAllowedItems()
{
    IdentifierList answer;
    if (AllowedItemIdentifiers)
        answer = AllowedItemIdentifiers(*this);
    // A handler returning std::nullopt falls back to every added identifier, while an empty list
    // is sent as is and the toolbar offers nothing.
    return ListAnswer(answer ? *answer : ΩAllIdentifiers());
}

Value NSToolbar::ΩDelegateDefaultItems()
{
    IdentifierList answer;
    if (DefaultItemIdentifiers)
        answer = DefaultItemIdentifiers(*this);
    return ListAnswer(answer ? *answer : ΩAllIdentifiers());
}

Value NSToolbar::ΩDelegateImmovableItems()
{
    IdentifierList answer;
    if (ImmovableItemIdentifiers)
        answer = ImmovableItemIdentifiers(*this);
    // Unlike allowed and default, the fallback here is an empty list: no item is immovable unless
    // a handler says so.
    return ListAnswer(answer ? *answer : QStringList());
}

bool NSToolbar::ΩDelegateItemCanBeInserted(const QString &identifier, qint64 index)
{
    // With no handler, every insertion is refused.
    if (!ItemCanBeInsertedAtIndex)
        return false;
    return ItemCanBeInsertedAtIndex(*this, identifier, index);
}

Value NSToolbar::ΩDelegateItemForIdentifier(const QString &identifier, bool flag)
{
    Q_UNUSED(flag);
    // The will-be-inserted flag is ignored; the first added item with a matching identifier hands
    // back its native object, and an unknown identifier answers nil.
    for (const ItemPtr &item : mItems)
        if (item->ItemIdentifier() == identifier)
            return Value(item->Handle());
    return Value();
}

Value NSToolbar::ΩDelegateSelectableItems()
{
    try {
        QStringList selectable;
        for (const ItemPtr &item : mItems) {
            const QString identifier = item->ItemIdentifier();
            const QString special = ΩSpecialItemFromIdentifier(identifier);
            // Space and flexible-space items are never selectable, even with IsSelectable set; the
            // kind comes from ΩSpecialItemFromIdentifier, whose answer is cached per identifier.
            if (item->IsSelectable && special != QLatin1String("SpaceItem") && special != QLatin1String("FlexibleSpaceItem"))
                selectable.append(identifier);
        }
        return ListAnswer(selectable);
    } catch (...) {
        return Value();
    }
}

bool NSToolbar::ΩDelegateValidateItem(Id item)
{
    // The native item is wrapped without being matched to an added item, so the answer is just its
    // native enabled state.
    NSToolbarItem wrapper(item, true);
    return wrapper.Enabled();
}

void NSToolbar::ΩItemButtonPressed(const ItemPtr &item)
{
    if (ItemPressed)
        ItemPressed(*this, item);
}

void NSToolbar::ΩItemValidate(const ItemPtr &item)
{
    if (ItemValidate)
        ItemValidate(*this, item);
}

bool NSToolbar::ΩMatchIdentifier(const ItemPtr &item, const QString &identifier)
{
    // Rejects a null item, which ToggleSidebarItem returns on systems below "10.11".
    if (!item || item->Operator_Compare(nullptr) == 0)
        return false;
    return item->ItemIdentifier() == identifier;
}

QString NSToolbar::ΩSpecialItemFromIdentifier(const QString &identifier)
{
    // Answers are cached per identifier, the empty answer for ordinary identifiers included, so
    // the probe items below are built only on the first lookup of each identifier.
    static auto *specialItems = new QHash<QString, QString>;
    auto it = specialItems->constFind(identifier);
    if (it != specialItems->constEnd())
        return it.value();
    using Maker = std::shared_ptr<NSToolbarItem> (*)();
    static const QList<QPair<QString, Maker>> table = {
        {QStringLiteral("CloudSharingItem"), &NSToolbarItem::CloudSharingItem},
        {QStringLiteral("ColorsItem"), &NSToolbarItem::ColorsItem},
        {QStringLiteral("FlexibleSpaceItem"), &NSToolbarItem::FlexibleSpaceItem},
        {QStringLiteral("FontsItem"), &NSToolbarItem::FontsItem},
        {QStringLiteral("SpaceItem"), &NSToolbarItem::SpaceItem},
        {QStringLiteral("ToggleSidebarItem"), &NSToolbarItem::ToggleSidebarItem},
    };
    QString answer;
    for (const auto &[name, make] : table) {
        // Each maker builds a fresh system item whose identifier is compared with the one asked
        // about; the first match names the kind, e.g. the flexible space item's identifier gives
        // "FlexibleSpaceItem".
        if (ΩMatchIdentifier(make(), identifier)) {
            answer = name;
            break;
        }
    }
    specialItems->insert(identifier, answer);
    return answer;
}

// Each class-level function finds its toolbar by the receiving instance and
// answers nil or false for an instance without a live toolbar.
Value NSToolbar::shared_getItem(Id self, SEL, const Args &args)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    if (!toolbar)
        return Value();
    // The toolbar is the first argument of the native call, so the identifier is argument 1 and
    // the will-be-inserted flag argument 2.
    return toolbar->ΩDelegateItemForIdentifier(args.value(1).toString(), args.value(2).toBool());
}

Value NSToolbar::shared_allowedItems(Id self, SEL, const Args &)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    return toolbar ? toolbar->ΩDelegateAllowedItems() : Value();
}

Value NSToolbar::shared_defaultItems(Id self, SEL, const Args &)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    return toolbar ? toolbar->ΩDelegateDefaultItems() : Value();
}

Value NSToolbar::shared_immovableItems(Id self, SEL, const Args &)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    return toolbar ? toolbar->ΩDelegateImmovableItems() : Value();
}

Value NSToolbar::shared_canBeInserted(Id self, SEL, const Args &args)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    if (!toolbar)
        return Value(false);
    // Arguments 1 and 2 are the identifier and the index; an instance with no live toolbar refuses
    // the insertion.
    return Value(toolbar->ΩDelegateItemCanBeInserted(args.value(1).toString(), args.value(2).toInt()));
}

Value NSToolbar::shared_selectableItems(Id self, SEL, const Args &)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    return toolbar ? toolbar->ΩDelegateSelectableItems() : Value();
}

Value NSToolbar::shared_itemValidation(Id self, SEL, const Args &args)
{
    NSToolbar *toolbar = mDelegateCache().Find(self);
    if (!toolbar)
        return Value(false);
    // The item to validate is argument 0 here.
    return Value(toolbar->ΩDelegateValidateItem(args.value(0).object()));
}

// ---------------------------------------------------------------- item's toolbar

std::shared_ptr<NSToolbar> NSToolbarItem::Toolbar() const
{
    Value toolbar = send(mObj, "toolbar");
    if (toolbar.isNil())
        return nullptr;
    // The toolbar is wrapped with the handle-only constructor, so the result has no delegate,
    // events or item list, and each call makes a new wrapper.
    return std::make_shared<NSToolbar>(toolbar.object(), true);
}

} // namespace ZolToolbar
