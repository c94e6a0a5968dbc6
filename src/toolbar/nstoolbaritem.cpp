/*
 * Wraps native toolbar items: a plain item, a search item, an item group and a menu item.
 * Construct maps the class name to its Zol counterpart, creates the native item under the given
 * identifier or a fresh UUID, and can attach a delegate instance of a class built once. That
 * instance is registered in the item registry, so the class-level shared_ functions find the item
 * when the native side reports a click, a validation or a search text change, and the item calls
 * the handlers stored by its setters. Groups route their sub-items' events to the group's
 * handlers.
 */
#include "toolbar/nstoolbaritem.h"

#include "toolbar/delegateregistry.h"
#include "toolbar/platformclasses.h"

#include <algorithm>

namespace ZolToolbar {

using Runtime::Args;
using Runtime::Id;
using Runtime::send;
using Runtime::SEL;
using Runtime::Value;

namespace {
// Swaps the first "NS" found for "Zol", wherever it occurs: "NSToolbarItemGroup" becomes
// "ZolToolbarItemGroup", and a name without "NS" is returned unchanged.
QString nativeClassName(QString className)
{
    const int at = className.indexOf(QLatin1String("NS"));
    if (at >= 0)
        className.replace(at, 2, QStringLiteral("Zol"));
    return className;
}

// Plain alloc and init of a class found by name, used below for fresh menu items and mutable
// arrays.
Value newObject(const char *className)
{
    return send(send(Runtime::NSClassFromString(QString::fromLatin1(className)), "alloc"), "init");
}
} // namespace

// ---------------------------------------------------------------- NSToolbarItem

NSToolbarItem::NSToolbarItem(const QString &identifier) : NSToolbarItem(identifier, QStringLiteral("NSToolbarItem"), true) {}

// Only adopts the handle: no native item and no delegate instance are created.
NSToolbarItem::NSToolbarItem(Id obj, bool owned) : ZolBaseObject(obj, owned) {}

NSToolbarItem::NSToolbarItem(const QString &identifier, const QString &className, bool makeDelegate)
{
    Construct(identifier, className, makeDelegate);
}

void NSToolbarItem::Construct(const QString &identifier, const QString &className, bool makeDelegate)
{
    // An empty identifier gets a fresh UUID, and an empty class name means NSToolbarItem, which
    // nativeClassName turns into ZolToolbarItem.
    const QString id = identifier.isEmpty() ? UUID() : identifier;
    const QString name = nativeClassName(className.isEmpty() ? QStringLiteral("NSToolbarItem") : className);
    Value native = send(send(NSClassFromString(name), "alloc"), "initWithItemIdentifier:", id);
    Adopt(native);
    // Touches the registry so it exists before any delegate instance is registered or any
    // destructor releases an entry.
    mDelegateCache();
    // Subclasses needing their own delegate class pass false here and build it themselves after
    // Construct.
    if (makeDelegate)
        ΩMakeDelegateClass();
}

NSToolbarItem::~NSToolbarItem()
{
    // The item goes whole: its registry entry, its delegate object and (in the
    // base) its native item.
    mDelegateCache().Release(mdelegateClassObj, this);
}

DelegateRegistry<NSToolbarItem> &NSToolbarItem::mDelegateCache()
{
    // Heap-allocated once and never deleted, so releases from item destructors late in shutdown
    // still find it.
    static auto *cache = new DelegateRegistry<NSToolbarItem>;
    return *cache;
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::self()
{
    // Returns an owning pointer when a shared_ptr holds the item; otherwise the aliasing
    // constructor gives a pointer to this with no owner, which handlers must not keep past the
    // item's life.
    if (auto strong = weak_from_this().lock())
        return strong;
    // Not held by a shared owner: hand out a pointer that owns nothing.
    return std::shared_ptr<NSToolbarItem>(std::shared_ptr<NSToolbarItem>(), this);
}

void NSToolbarItem::ΩMakeDelegateClass()
{
    if (!mDelegateClass) {
        mDelegateClass = std::make_unique<ObjC::ObjCClass>(QStringLiteral("NSToolbarItemDelegateClass"), QStringLiteral("NSObject"), 0);
        mDelegateClass->AddProtocol(QStringLiteral("ZolToolbarItemDelegate"));
        mDelegateClass->AddMethod(QStringLiteral("itemClicked:"), &NSToolbarItem::shared_ItemClicked, QStringLiteral("v@:@"));
        mDelegateClass->AddMethod(QStringLiteral("validateItem:"), &NSToolbarItem::shared_validateItem, QStringLiteral("v@:@"));
    }
    // Each item gets its own instance, registered before setZolDelegate: so a callback arriving
    // right away already finds the item.
    mdelegateClassObj = mDelegateClass->CreateInstance();
    mDelegateCache().Insert(mdelegateClassObj, this);
    send(mObj, "setZolDelegate:", mdelegateClassObj);
}

Value NSToolbarItem::shared_ItemClicked(Id self, SEL, const Args &)
{
    // Notify finds the item registered for the receiving delegate instance and runs the click
    // handling on it.
    return mDelegateCache().Notify(self, [](auto &item) { item.ΩDelegateItemClicked(); });
}

Value NSToolbarItem::shared_validateItem(Id self, SEL, const Args &)
{
    return mDelegateCache().Notify(self, [](auto &item) { item.ΩDelegateValidateItem(); });
}

void NSToolbarItem::ΩDelegateItemClicked()
{
    if (!mButtonPressDelegate)
        return;
    // The handler is copied before the call so it can replace or clear itself through
    // SetButtonPressDelegate without destroying the function that is running.
    ItemDelegate call = mButtonPressDelegate;
    call(self());
}

void NSToolbarItem::ΩDelegateValidateItem()
{
    // The validate handler only runs while autovalidation is off, which SetControl arranges for
    // items with a custom view.
    if (AutoValidates() || !mValidateDelegate)
        return;
    ItemDelegate call = mValidateDelegate;
    call(self());
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::CloudSharingItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarCloudSharingItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::ColorsItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarShowColorsItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::FlexibleSpaceItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarFlexibleSpaceItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::FontsItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarShowFontsItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::PrintItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarPrintItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::SpaceItem()
{
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarSpaceItem"));
}

std::shared_ptr<NSToolbarItem> NSToolbarItem::ToggleSidebarItem()
{
    // Below "10.11" there is no toggle-sidebar item and the result is null.
    if (ZolSystem::Version() < "10.11")
        return nullptr;
    return std::make_shared<NSToolbarItem>(QStringLiteral("NSToolbarToggleSidebarItem"));
}

// Equality is by native handle: 0 for the same handle, -1 for anything else including null, so no
// ordering is defined.
int NSToolbarItem::Operator_Compare(const NSToolbarItem *other) const
{
    if (!other)
        return -1;
    return Handle() == other->Handle() ? 0 : -1;
}

void NSToolbarItem::SetButtonPressDelegate(ItemDelegate callable)
{
    mButtonPressDelegate = std::move(callable);
}

void NSToolbarItem::SetValidateDelegate(ItemDelegate callable)
{
    mValidateDelegate = std::move(callable);
}

void NSToolbarItem::SetControl(ToolbarItemContainer *container)
{
    // Only containers that are also QWidgets can supply a native view; anything else raises
    // UnsupportedOperationException.
    auto *widget = dynamic_cast<QWidget *>(container);
    if (!widget)
        throw UnsupportedOperationException(QStringLiteral("The control must be a ContainerControl or DesktopContainer"));
    Value view = Runtime::viewForWidget(widget);
    send(mObj, "setView:", view);
    mView = widget;
    // The widget is kept so SetEnabled can mirror the state onto it, and autovalidation is turned
    // off last so the validate handler is called for the custom view.
    SetAutoValidates(false);
}

void NSToolbarItem::SetIcon(const QPixmap &picture)
{
    // A null pixmap clears the image rather than raising.
    if (picture.isNull()) {
        SetIcon(static_cast<Id>(nullptr));
        return;
    }
    Value image = Runtime::imageFromPixmap(picture);
    SetIcon(image.object());
}

void NSToolbarItem::SetIcon(Id image)
{
    send(mObj, "setImage:", image);
}

void NSToolbarItem::SetIcon(const QString &symbolName, double variableValue, const QString &description)
{
    // The variable value is clamped to 0..1 first: 1.4 becomes 1.0 and -0.2 becomes 0.0.
    const double value = std::max(0.0, std::min(1.0, variableValue));
    Runtime::Class *imageClass = NSClassFromString(QStringLiteral("NSImage"));
    Value image;
    // Only "13" and later use the variable value; from "10.16" the symbol is loaded without it,
    // and below that symbolName is looked up as a named image.
    if (ZolSystem::Version() >= "13")
        image = send(imageClass, "imageWithSystemSymbolName:variableValue:accessibilityDescription:", symbolName, value, description);
    else if (ZolSystem::Version() >= "10.16")
        image = send(imageClass, "imageWithSystemSymbolName:accessibilityDescription:", symbolName, description);
    else
        image = send(imageClass, "imageNamed:", symbolName);
    SetIcon(image.object());
}

void NSToolbarItem::SetMenuFormRepresentation(const QList<std::shared_ptr<NSMenuItem>> &items)
{
    // The menu form gets a new menu item titled with the label at call time, so a later SetLabel
    // does not change that title.
    Value menuItem = newObject("NSMenuItem");
    send(menuItem, "setTitle:", Label());
    send(menuItem, "setSubmenu:", MenuOf(items));
    send(mObj, "setMenuFormRepresentation:", menuItem);
}

bool NSToolbarItem::AllowsDuplicatesInToolbar() const
{
    return send(mObj, "allowsDuplicatesInToolbar").toBool();
}

bool NSToolbarItem::AutoValidates() const
{
    return send(mObj, "autovalidates").toBool();
}

void NSToolbarItem::SetAutoValidates(bool value)
{
    // Setting the current value does nothing; turning autovalidation on also removes the native
    // view, detaching any control set by SetControl.
    if (value == AutoValidates())
        return;
    send(mObj, "setAutovalidates:", value);
    if (value)
        send(mObj, "setView:", nullptr);
}

bool NSToolbarItem::Bordered() const
{
    // Below "10.15" the border reads false and SetBordered is ignored.
    if (ZolSystem::Version() < "10.15")
        return false;
    return send(mObj, "isBordered").toBool();
}

void NSToolbarItem::SetBordered(bool value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setBordered:", value);
}

bool NSToolbarItem::Enabled() const
{
    return send(mObj, "isEnabled").toBool();
}

void NSToolbarItem::SetEnabled(bool value)
{
    send(mObj, "setZolEnabled:", value);
    // The state is also pushed to the view widget when it is a ToolbarItemContainer, keeping the
    // custom control in step with the item.
    if (auto *container = dynamic_cast<ToolbarItemContainer *>(mView.data()))
        container->SetEnabled(value);
}

QString NSToolbarItem::ItemIdentifier() const
{
    return send(mObj, "itemIdentifier").toString();
}

QString NSToolbarItem::Label() const
{
    return send(mObj, "label").toString();
}

void NSToolbarItem::SetLabel(const QString &value)
{
    send(mObj, "setLabel:", value);
}

bool NSToolbarItem::Navigational() const
{
    // Below "10.16" the item reads as not navigational and the setter is ignored.
    if (ZolSystem::Version() < "10.16")
        return false;
    return send(mObj, "isNavigational").toBool();
}

void NSToolbarItem::SetNavigational(bool value)
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setNavigational:", value);
}

QString NSToolbarItem::PaletteLabel() const
{
    return send(mObj, "paletteLabel").toString();
}

void NSToolbarItem::SetPaletteLabel(const QString &value)
{
    send(mObj, "setPaletteLabel:", value);
}

qint64 NSToolbarItem::Tag() const
{
    return send(mObj, "tag").toInt();
}

void NSToolbarItem::SetTag(qint64 value)
{
    send(mObj, "setTag:", value);
}

QString NSToolbarItem::Title() const
{
    // Below "10.15" the title reads empty and SetTitle is ignored.
    if (ZolSystem::Version() < "10.15")
        return QString();
    return send(mObj, "title").toString();
}

void NSToolbarItem::SetTitle(const QString &value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setTitle:", value);
}

QString NSToolbarItem::Tooltip() const
{
    return send(mObj, "toolTip").toString();
}

void NSToolbarItem::SetTooltip(const QString &value)
{
    send(mObj, "setToolTip:", value);
}

qint64 NSToolbarItem::VisibilityPriority() const
{
    return send(mObj, "visibilityPriority").toInt();
}

void NSToolbarItem::SetVisibilityPriority(qint64 value)
{
    send(mObj, "setVisibilityPriority:", value);
}

bool NSToolbarItem::Visible() const
{
    // Systems below "12" report every item as visible.
    if (ZolSystem::Version() < "12")
        return true;
    return send(mObj, "isVisible").toBool();
}

// ---------------------------------------------------------------- NSSearchToolbarItem

NSSearchToolbarItem::NSSearchToolbarItem(const QString &identifier) : NSToolbarItem(Hollow{})
{
    // Below "10.16" no native item is created at all; otherwise Construct runs without the base
    // delegate so the search delegate class is used instead.
    if (ZolSystem::Version() < "10.16")
        return;
    Construct(identifier, QStringLiteral("NSSearchToolbarItem"), false);
    ΩMakeDelegateClass();
}

NSSearchToolbarItem::NSSearchToolbarItem(Id obj, bool owned) : NSToolbarItem(obj, owned) {}

void NSSearchToolbarItem::ΩMakeDelegateClass()
{
    if (!mDelegateClass) {
        mDelegateClass = std::make_unique<ObjC::ObjCClass>(QStringLiteral("NSToolbarSearchItemDelegateClass"), QStringLiteral("NSObject"), 0);
        mDelegateClass->AddProtocol(QStringLiteral("ZolToolbarSearchItemDelegate"));
        mDelegateClass->AddMethod(QStringLiteral("itemClicked:"), &NSSearchToolbarItem::shared_ItemClicked, QStringLiteral("v@:@"));
        mDelegateClass->AddMethod(QStringLiteral("validateItem:"), &NSSearchToolbarItem::shared_validateItem, QStringLiteral("v@:@"));
        // Besides click and validation this class answers textChanged:, which reports the search
        // field's text.
        mDelegateClass->AddMethod(QStringLiteral("textChanged:"), &NSSearchToolbarItem::shared_textchanged, QStringLiteral("v@:@"));
    }
    mdelegateClassObj = mDelegateClass->CreateInstance();
    mDelegateCache().Insert(mdelegateClassObj, this);
    send(mObj, "setZolDelegate:", mdelegateClassObj);
}

Value NSSearchToolbarItem::shared_ItemClicked(Id self, SEL, const Args &)
{
    return mDelegateCache().Notify<NSSearchToolbarItem>(self, [](auto &item) { item.ΩDelegateItemClicked(); });
}

Value NSSearchToolbarItem::shared_validateItem(Id self, SEL, const Args &)
{
    return mDelegateCache().Notify<NSSearchToolbarItem>(self, [](auto &item) { item.ΩDelegateValidateItem(); });
}

Value NSSearchToolbarItem::shared_textchanged(Id self, SEL, const Args &args)
{
    // The new text is argument 0; a call with no arguments reports an empty string.
    return mDelegateCache().Notify<NSSearchToolbarItem>(
        self, [&](NSSearchToolbarItem &item) { item.ΩDelegateTextChanged(args.isEmpty() ? QString() : args[0].toString()); });
}

void NSSearchToolbarItem::ΩDelegateTextChanged(const QString &text)
{
    if (!mSearchTextDelegate)
        return;
    // Copied before the call like the click handler, and the pointer from self() is cast so the
    // handler receives the search item type.
    SearchTextChangedDelegate call = mSearchTextDelegate;
    call(std::static_pointer_cast<NSSearchToolbarItem>(self()), text);
}

void NSSearchToolbarItem::BeginSearch()
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "beginSearchInteraction");
}

void NSSearchToolbarItem::EndSearch()
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "endSearchInteraction");
}

void NSSearchToolbarItem::SetSearchFieldDelegate(SearchTextChangedDelegate callable)
{
    mSearchTextDelegate = std::move(callable);
}

double NSSearchToolbarItem::PreferredWidth() const
{
    if (ZolSystem::Version() < "10.16")
        return 0;
    return send(mObj, "preferredWidthForSearchField").toDouble();
}

void NSSearchToolbarItem::SetPreferredWidth(double value)
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setPreferredWidthForSearchField:", value);
}

bool NSSearchToolbarItem::ResignsFirstResponderOnCancel() const
{
    if (ZolSystem::Version() < "10.16")
        return false;
    return send(mObj, "resignsFirstResponderWithCancel").toBool();
}

void NSSearchToolbarItem::SetResignsFirstResponderOnCancel(bool value)
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setResignsFirstResponderWithCancel:", value);
}

Id NSSearchToolbarItem::SearchFieldHandle() const
{
    // Below "10.16" there is no search field and the handle is null.
    if (ZolSystem::Version() < "10.16")
        return nullptr;
    // The item keeps its field, so the pointer stays good while the item lives.
    return send(mObj, "searchField").object();
}

void NSSearchToolbarItem::SetSearchFieldHandle(Id field)
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setSearchField:", field);
}

bool NSSearchToolbarItem::SendsSearchStringImmediately() const
{
    // This and the three accessors below send to the search field rather than the item, so they
    // act on whatever field SearchFieldHandle returns.
    return send(SearchFieldHandle(), "sendsSearchStringImmediately").toBool();
}

void NSSearchToolbarItem::SetSendsSearchStringImmediately(bool value)
{
    send(SearchFieldHandle(), "setSendsSearchStringImmediately:", value);
}

bool NSSearchToolbarItem::SendsWholeSearchString() const
{
    return send(SearchFieldHandle(), "sendsWholeSearchString").toBool();
}

void NSSearchToolbarItem::SetSendsWholeSearchString(bool value)
{
    send(SearchFieldHandle(), "setSendsWholeSearchString:", value);
}

// ---------------------------------------------------------------- NSToolbarItemGroup

NSToolbarItemGroup::NSToolbarItemGroup(const QString &identifier)
    : NSToolbarItem(identifier, QStringLiteral("NSToolbarItemGroup"), true)
{
}

NSToolbarItemGroup::NSToolbarItemGroup(Id obj, bool owned) : NSToolbarItem(obj, owned) {}

void NSToolbarItemGroup::Add(const std::shared_ptr<NSToolbarItem> &item)
{
    Value current = send(mObj, "subitems");
    Value array = newObject("NSMutableArray");
    // The new native list is the current subitems plus this one; a null item raises before the
    // native group is changed.
    if (!item)
        throw NilObjectException(QStringLiteral("The item is nil"));
    send(array, "addObjectsFromArray:", current);
    send(array, "addObject:", item->Handle());
    send(mObj, "setSubitems:", array);
    mItems.append(item);
    // mItems records only items added here, and each one's click and validation are forwarded to
    // the group's ΩForwardClick and ΩForwardValidate.
    RouteItemEvents(*item, this, mAlive, &NSToolbarItemGroup::ΩForwardClick, &NSToolbarItemGroup::ΩForwardValidate);
}

void NSToolbarItemGroup::RemoveAt(qint64 index)
{
    if (index < 0 || index >= mItems.size())
        throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds").arg(index));
    const auto item = mItems.at(index);
    // The sub-item's handlers are cleared so it no longer reports to the group.
    item->SetButtonPressDelegate(nullptr);
    item->SetValidateDelegate(nullptr);
    mItems.removeAt(index);
    // The native subitems are rebuilt from mItems alone, so subitems set through SetSubItems but
    // never added here are dropped.
    Value array = newObject("NSMutableArray");
    for (const auto &sub : std::as_const(mItems))
        send(array, "addObject:", sub->Handle());
    send(mObj, "setSubitems:", array);
}

// Replaces only the native subitems: mItems and event routing are untouched, and a null item
// raises before the native list is replaced.
void NSToolbarItemGroup::SetSubItems(const QList<std::shared_ptr<NSToolbarItem>> &items)
{
    Value array = newObject("NSMutableArray");
    for (const auto &item : items) {
        if (!item)
            throw NilObjectException(QStringLiteral("The item is nil"));
        send(array, "addObject:", item->Handle());
    }
    send(mObj, "setSubitems:", array);
}

bool NSToolbarItemGroup::SelectedAt(qint64 index) const
{
    // Below "10.15" the selection accessors answer false, Automatic, -1 and SelectOne, and their
    // setters do nothing.
    if (ZolSystem::Version() < "10.15")
        return false;
    return send(mObj, "isSelectedAtIndex:", index).toBool();
}

void NSToolbarItemGroup::SetSelectedAt(qint64 index, bool value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setSelected:atIndex:", value, index);
}

NSToolbarItemGroup::ControlRepresentations NSToolbarItemGroup::ControlRepresentation() const
{
    if (ZolSystem::Version() < "10.15")
        return ControlRepresentations::Automatic;
    return static_cast<ControlRepresentations>(send(mObj, "controlRepresentation").toInt());
}

void NSToolbarItemGroup::SetControlRepresentation(ControlRepresentations value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setControlRepresentation:", static_cast<qint64>(value));
}

qint64 NSToolbarItemGroup::SelectedIndex() const
{
    if (ZolSystem::Version() < "10.15")
        return -1;
    return send(mObj, "selectedIndex").toInt();
}

void NSToolbarItemGroup::SetSelectedIndex(qint64 value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setSelectedIndex:", value);
}

NSToolbarItemGroup::SelectionModes NSToolbarItemGroup::SelectionMode() const
{
    if (ZolSystem::Version() < "10.15")
        return SelectionModes::SelectOne;
    return static_cast<SelectionModes>(send(mObj, "selectionMode").toInt());
}

void NSToolbarItemGroup::SetSelectionMode(SelectionModes value)
{
    if (ZolSystem::Version() >= "10.15")
        send(mObj, "setSelectionMode:", static_cast<qint64>(value));
}

void NSToolbarItemGroup::ΩForwardClick(const std::shared_ptr<NSToolbarItem> &subItem)
{
    if (!mButtonPressDelegate)
        return;
    // The group's handler receives the sub-item that was clicked, not the group.
    ItemDelegate call = mButtonPressDelegate;
    call(subItem);
}

void NSToolbarItemGroup::ΩForwardValidate(const std::shared_ptr<NSToolbarItem> &subItem)
{
    if (!mValidateDelegate)
        return;
    ItemDelegate call = mValidateDelegate;
    call(subItem);
}

// ---------------------------------------------------------------- NSMenuToolbarItem

NSMenuToolbarItem::NSMenuToolbarItem(const QString &identifier)
    : NSToolbarItem(identifier,
                    ZolSystem::Version() >= "10.16" ? QStringLiteral("NSMenuToolbarItem") : QStringLiteral("NSToolbarItem"), true)
{
    // From "10.16" the native menu toolbar item is used as is; older systems get a plain item with
    // a button view that carries the menu.
    if (ZolSystem::Version() >= "10.16")
        return;
    Value button = send(send(NSClassFromString(QStringLiteral("ZolToolbarOldMenuButton")), "alloc"), "initWithFrame:",
                        QRectF(0, 0, 32, 32));
    // The button is retained into mOldButtonObj, and the destructor sends the matching release.
    mOldButtonObj = send(button, "retain").object();
    send(mObj, "setView:", mOldButtonObj);
    send(mOldButtonObj, "setControlSize:", qint64(0));
    send(mOldButtonObj, "setBezelStyle:", qint64(2));
}

NSMenuToolbarItem::NSMenuToolbarItem(Id obj, bool owned) : NSToolbarItem(obj, owned) {}

NSMenuToolbarItem::~NSMenuToolbarItem()
{
    send(mOldButtonObj, "release");
}

void NSMenuToolbarItem::SetMenu(const QList<std::shared_ptr<NSMenuItem>> &items)
{
    // The menu is built the same way on every system, then attached to the item itself from
    // "10.16" and to the button below that.
    Value menu = MenuOf(items);
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setMenu:", menu);
    else
        send(mOldButtonObj, "setMenu:", menu);
}

bool NSMenuToolbarItem::ShowsIndicator() const
{
    // Older systems report the indicator as always shown, and the setter is ignored there.
    if (ZolSystem::Version() < "10.16")
        return true;
    return send(mObj, "showsIndicator").toBool();
}

void NSMenuToolbarItem::SetShowsIndicator(bool value)
{
    if (ZolSystem::Version() >= "10.16")
        send(mObj, "setShowsIndicator:", value);
}

} // namespace ZolToolbar
