#pragma once
// A menu item of the toolbar layer: title, key equivalent written as text
// ("cmd-shift-S"), state, submenu and a selection callback.

#include "toolbar/objcclass.h"
#include "toolbar/zolbase.h"

#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>

namespace ZolToolbar {

class NSMenuItem : public ZolBaseObject, public std::enable_shared_from_this<NSMenuItem> {
public:
    // Called with a new wrapper of the chosen item (not the wrapper that was built).
    using MenuSelectionDelegate = std::function<void(const std::shared_ptr<NSMenuItem> &)>;
    enum class States : qint64 { Mixed = -1, Off = 0, On = 1 };

    NSMenuItem(const QString &title, MenuSelectionDelegate callback);
    // Wraps an existing native menu item, with no selection class of its own.
    NSMenuItem(Runtime::Id obj, bool owned);
    ~NSMenuItem() override;

    static std::shared_ptr<NSMenuItem> Separator();

    void SetDelegate(MenuSelectionDelegate callback);
    // A new submenu holding the items, in order; an absent item raises NilObjectException.
    void setSubmenu(const QList<std::shared_ptr<NSMenuItem>> &items);

    bool Alternate() const;
    void SetAlternate(bool value);
    bool Enabled() const;
    void SetEnabled(bool value);
    bool Hidden() const;
    void SetHidden(bool value);
    bool HiddenOrHasHiddenAncestor() const;
    // Write-only; a null picture raises NilObjectException.
    void SetImage(const QPixmap &picture);
    QString KeyEquivalent() const;
    void SetKeyEquivalent(const QString &text);
    States State() const;
    void SetState(States value);
    qint64 Tag() const;
    void SetTag(qint64 value);
    QString Title() const;
    void SetTitle(const QString &value);
    Runtime::Id View() const;
    void SetView(Runtime::Id view);

private:
    void ΩMakeDelegateClass();
    void ΩDelegateItemSelected(Runtime::Id sender);
    static Runtime::Value shared_itemSelected(Runtime::Id self, Runtime::SEL cmd, const Runtime::Args &args);

    std::unique_ptr<ObjC::ObjCClass> mDelegateClass;
    Runtime::Id mDelegateClassObj = nullptr;
    MenuSelectionDelegate mMenuSelectionDelegate;
};

} // namespace ZolToolbar
