#pragma once
// Toolbar items of the toolbar layer: the plain item, the search field item, the
// item group and the menu item. Each owns one native item of the toolbar
// framework and a delegate object through which clicks, validations and text
// changes come back to the wrapper.
//
// Wrappers are shared objects (std::make_shared): the toolbar keeps the items it
// shows, windows keep the ones they need; an item goes, with its native item,
// when the last owner lets go.

#include "toolbar/delegateregistry.h"
#include "toolbar/nsmenuitem.h"
#include "toolbar/objcclass.h"
#include "toolbar/zolbase.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ZolToolbar {

class NSToolbar;

// A control that can serve as an item's view: a QWidget that also implements
// this interface.
class ToolbarItemContainer {
public:
    virtual ~ToolbarItemContainer() = default;
    virtual void SetEnabled(bool value) = 0;
};

class NSToolbarItem : public ZolBaseObject, public std::enable_shared_from_this<NSToolbarItem> {
public:
    using ItemDelegate = std::function<void(const std::shared_ptr<NSToolbarItem> &)>;

    // A new plain item; an empty identifier becomes a fresh UUID.
    explicit NSToolbarItem(const QString &identifier = QString());
    // Wraps an existing native item: no delegate object, nothing reported back.
    NSToolbarItem(Runtime::Id obj, bool owned);
    ~NSToolbarItem() override;

    static std::shared_ptr<NSToolbarItem> CloudSharingItem();
    static std::shared_ptr<NSToolbarItem> ColorsItem();
    static std::shared_ptr<NSToolbarItem> FlexibleSpaceItem();
    static std::shared_ptr<NSToolbarItem> FontsItem();
    static std::shared_ptr<NSToolbarItem> PrintItem();
    static std::shared_ptr<NSToolbarItem> SpaceItem();
    static std::shared_ptr<NSToolbarItem> ToggleSidebarItem(); // nil below 10.11

    // 0 when both wrap the same native item, else -1 (also against nil).
    int Operator_Compare(const NSToolbarItem *other) const;

    void SetButtonPressDelegate(ItemDelegate callable);
    void SetValidateDelegate(ItemDelegate callable);
    // The container must be a QWidget implementing ToolbarItemContainer.
    void SetControl(ToolbarItemContainer *container);

    void SetIcon(const QPixmap &picture);
    void SetIcon(Runtime::Id image);
    void SetIcon(const QString &symbolName, double variableValue, const QString &description);

    void SetMenuFormRepresentation(const QList<std::shared_ptr<NSMenuItem>> &items);

    bool AllowsDuplicatesInToolbar() const;
    bool AutoValidates() const;
    void SetAutoValidates(bool value);
    bool Bordered() const;
    void SetBordered(bool value);
    Runtime::Id ButtonHandle() const { return mOldButtonObj; }
    bool Enabled() const;
    void SetEnabled(bool value);
    bool IsSelectable = false;
    QString ItemIdentifier() const;
    QString Label() const;
    void SetLabel(const QString &value);
    bool Navigational() const;
    void SetNavigational(bool value);
    bool OnDefaultToolbar() const { return mOnDefaultToolbar; }
    void SetOnDefaultToolbar(bool value) { mOnDefaultToolbar = value; }
    QString PaletteLabel() const;
    void SetPaletteLabel(const QString &value);
    qint64 Tag() const;
    void SetTag(qint64 value);
    QString Title() const;
    void SetTitle(const QString &value);
    bool Toggles() const { return mToggles; }
    void SetToggles(bool value) { mToggles = value; }
    QString Tooltip() const;
    void SetTooltip(const QString &value);
    qint64 VisibilityPriority() const;
    void SetVisibilityPriority(qint64 value);
    bool Visible() const;

    // A new wrapper of the toolbar that shows the item, or nil.
    std::shared_ptr<NSToolbar> Toolbar() const;

protected:
    struct Hollow {};
    // An item with no native object at all.
    explicit NSToolbarItem(Hollow) {}
    // Makes the native item of `className` ("NS" turned into "Zol"); with
    // makeDelegate the plain item's delegate object is installed.
    NSToolbarItem(const QString &identifier, const QString &className, bool makeDelegate);

    std::shared_ptr<NSToolbarItem> self();
    static DelegateRegistry<NSToolbarItem> &mDelegateCache();

    ItemDelegate mButtonPressDelegate;
    std::unique_ptr<ObjC::ObjCClass> mDelegateClass;
    Runtime::Id mdelegateClassObj = nullptr;
    Runtime::Id mOldButtonObj = nullptr;
    ItemDelegate mValidateDelegate;

    void ΩDelegateItemClicked();
    void ΩDelegateValidateItem();
    void Construct(const QString &identifier, const QString &className, bool makeDelegate);

private:
    void ΩMakeDelegateClass();
    static Runtime::Value shared_ItemClicked(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_validateItem(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);

    bool mOnDefaultToolbar = true;
    bool mToggles = false;
    QPointer<QWidget> mView;
};

class NSSearchToolbarItem : public NSToolbarItem {
public:
    using SearchTextChangedDelegate = std::function<void(const std::shared_ptr<NSSearchToolbarItem> &, const QString &)>;

    // Below 10.16 the item is hollow: no native item (Handle is nil).
    explicit NSSearchToolbarItem(const QString &identifier = QString());
    NSSearchToolbarItem(Runtime::Id obj, bool owned);

    void BeginSearch();
    void EndSearch();
    void SetSearchFieldDelegate(SearchTextChangedDelegate callable);

    double PreferredWidth() const;
    void SetPreferredWidth(double value);
    bool ResignsFirstResponderOnCancel() const;
    void SetResignsFirstResponderOnCancel(bool value);
    Runtime::Id SearchFieldHandle() const;
    void SetSearchFieldHandle(Runtime::Id field);
    bool SendsSearchStringImmediately() const;
    void SetSendsSearchStringImmediately(bool value);
    bool SendsWholeSearchString() const;
    void SetSendsWholeSearchString(bool value);

private:
    void ΩMakeDelegateClass();
    void ΩDelegateTextChanged(const QString &text);
    static Runtime::Value shared_ItemClicked(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_validateItem(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_textchanged(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);

    SearchTextChangedDelegate mSearchTextDelegate;
};

class NSToolbarItemGroup : public NSToolbarItem {
public:
    enum class ControlRepresentations : qint64 { Automatic = 0, Expanded = 1, Collapsed = 2 };
    enum class SelectionModes : qint64 { SelectOne = 0, SelectAny = 1, Momentary = 2 };

    explicit NSToolbarItemGroup(const QString &identifier = QString());
    NSToolbarItemGroup(Runtime::Id obj, bool owned);

    void Add(const std::shared_ptr<NSToolbarItem> &item);
    void RemoveAt(qint64 index);
    bool SelectedAt(qint64 index) const;
    void SetSelectedAt(qint64 index, bool value);
    void SetSubItems(const QList<std::shared_ptr<NSToolbarItem>> &items);

    ControlRepresentations ControlRepresentation() const;
    void SetControlRepresentation(ControlRepresentations value);
    qint64 SelectedIndex() const;
    void SetSelectedIndex(qint64 value);
    SelectionModes SelectionMode() const;
    void SetSelectionMode(SelectionModes value);

protected:
    QList<std::shared_ptr<NSToolbarItem>> mItems;

private:
    void ΩForwardClick(const std::shared_ptr<NSToolbarItem> &subItem);
    void ΩForwardValidate(const std::shared_ptr<NSToolbarItem> &subItem);
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

class NSMenuToolbarItem : public NSToolbarItem {
public:
    explicit NSMenuToolbarItem(const QString &identifier = QString());
    NSMenuToolbarItem(Runtime::Id obj, bool owned);
    ~NSMenuToolbarItem() override;

    void SetMenu(const QList<std::shared_ptr<NSMenuItem>> &items);
    bool ShowsIndicator() const;
    void SetShowsIndicator(bool value);
};

} // namespace ZolToolbar
