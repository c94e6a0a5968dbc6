#pragma once
// A window's toolbar. It owns one native toolbar of the toolbar framework, keeps
// the items added to it in toolbar order, finds them by identifier, and answers
// the toolbar's delegate questions through its events, falling back to the
// added items when the window does not answer.

#include "toolbar/delegateregistry.h"
#include "toolbar/nstoolbaritem.h"
#include "toolbar/objcclass.h"
#include "toolbar/zolbase.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ZolToolbar {

class NSToolbar : public ZolBaseObject {
public:
    enum class DisplayModes : qint64 { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };
    using ItemPtr = std::shared_ptr<NSToolbarItem>;
    // A list answer: std::nullopt is "no answer" (the default applies), which
    // differs from an empty list.
    using IdentifierList = std::optional<QStringList>;

    // ---- events; each handler receives the toolbar first
    std::function<IdentifierList(NSToolbar &)> AllowedItemIdentifiers;
    std::function<IdentifierList(NSToolbar &)> DefaultItemIdentifiers;
    std::function<IdentifierList(NSToolbar &)> ImmovableItemIdentifiers;
    std::function<bool(NSToolbar &, const QString &identifier, qint64 index)> ItemCanBeInsertedAtIndex;
    std::function<void(NSToolbar &, const ItemPtr &item)> ItemPressed;
    std::function<void(NSToolbar &, const ItemPtr &item)> ItemValidate;

    // Loads the toolbar framework (raising when it cannot) and makes the native
    // toolbar with a fresh UUID identifier, or the given one when not empty.
    NSToolbar();
    explicit NSToolbar(const QString &identifier);
    // Wraps an existing native toolbar: no delegate, no events, no item list.
    NSToolbar(Runtime::Id obj, bool owned);
    ~NSToolbar() override;

    void AddItem(const ItemPtr &item);
    void AddItemAt(qint64 index, const ItemPtr &item);
    void Attach(QWidget *window);
    std::optional<QStringList> CenteredItemIdentifiers() const;
    void SetCenteredItemIdentifiers(const QStringList &identifiers);
    qint64 IndexOf(const QString &identifier);
    ItemPtr ItemAt(qint64 index) const;
    QStringList ItemIdentifiers();
    QList<ItemPtr> items();
    ItemPtr ItemWithIdentifier(const QString &identifier) const;
    void RemoveAll();
    void RemoveItemAt(qint64 index);
    void RunCustomizationPalette(QWidget *window);
    void ValidateVisibleItems();
    QList<ItemPtr> VisibleItems();

    bool AllowsExtensionItems() const;
    void SetAllowsExtensionItems(bool value);
    bool AllowsUserCustomizaton() const;
    void SetAllowsUserCustomizaton(bool value);
    bool AutosavesConfiguration() const;
    void SetAutosavesConfiguration(bool value);
    QString Configuration() const;
    void SetConfiguration(const QString &json);
    qint64 Count() const { return mItems.size(); }
    bool CustomizationPaletteIsRunning() const;
    DisplayModes DisplayMode() const;
    void SetDisplayMode(DisplayModes value);
    QString Identifier() const;
    QString SelectedItemIdentifier() const;
    void SetSelectedItemIdentifier(const QString &value);
    bool ShowsBaselineSeparator() const;
    void SetShowsBaselineSeparator(bool value);
    bool Visible() const;
    void SetVisible(bool value);

private:
    void Construct(const QString &identifier);
    void ΩMakeDelegateClass();
    Runtime::Value ΩDelegateAllowedItems();
    Runtime::Value ΩDelegateDefaultItems();
    Runtime::Value ΩDelegateImmovableItems();
    bool ΩDelegateItemCanBeInserted(const QString &identifier, qint64 index);
    Runtime::Value ΩDelegateItemForIdentifier(const QString &identifier, bool flag);
    Runtime::Value ΩDelegateSelectableItems();
    bool ΩDelegateValidateItem(Runtime::Id item);
    void ΩItemButtonPressed(const ItemPtr &item);
    void ΩItemValidate(const ItemPtr &item);
    QStringList ΩAllIdentifiers() const;
    static bool ΩMatchIdentifier(const ItemPtr &item, const QString &identifier);
    static QString ΩSpecialItemFromIdentifier(const QString &identifier);
    static Runtime::Value ListAnswer(const QStringList &texts);
    ItemPtr Wrap(Runtime::Id native, bool byKind) const;
    void Bind(const ItemPtr &item);

    static Runtime::Value shared_getItem(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_allowedItems(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_defaultItems(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_immovableItems(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_canBeInserted(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_selectableItems(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);
    static Runtime::Value shared_itemValidation(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);

    QList<ItemPtr> mItems;
    QHash<QString, std::weak_ptr<NSToolbarItem>> mItemsLookup;
    Runtime::Id mDelegateClassObj = nullptr;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);

    // Delegate instance -> toolbar; an entry goes with its toolbar.
    static DelegateRegistry<NSToolbar> &mDelegateCache();
    static ObjC::ObjCClass *mDelegateClass;
};

} // namespace ZolToolbar
