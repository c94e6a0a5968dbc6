/*
 * Shared definitions for the platform class files: the IMPL and CLASSIMPL macros that add an
 * instance or class method as a lambda, small argument and cast helpers, and the struct each class
 * allocates for its instances. Each struct extends Object with the fields its methods read and
 * write. The Qt objects a struct creates (QMenu, QAction, QToolBar, widgets) are held in QPointer,
 * so code can test whether Qt has already deleted them, and destructors hand them to disposeQt.
 * ViewObj does this only when it owns its widget. The registration functions at the end each
 * define one family of classes, in the order their comment gives.
 */
#pragma once
// What the platform classes share between their files: the object layouts, the
// helpers that define methods, and the toolbar's presentation in Qt. Only the
// platform class files include this; everyone else goes through platformclasses.h.

#include "toolbar/platformclasses.h"

#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QWidget>

namespace ZolToolbar::Runtime::Platform {

// A method written in place: its body sees `self`, `_cmd` and the arguments `a`.
#define IMPL(cls, selector, ...)                                                                   \
    addMethod(cls, selector, [](Id self, SEL _cmd, const Args &a) -> Value {                      \
        Q_UNUSED(self);                                                                            \
        Q_UNUSED(_cmd);                                                                            \
        Q_UNUSED(a);                                                                               \
        __VA_ARGS__                                                                                \
    })
// Same as IMPL but registers a class-side method, so self is the class object; the alloc calls
// inside the factory methods rely on this.
#define CLASSIMPL(cls, selector, ...)                                                              \
    addClassMethod(cls, selector, [](Id self, SEL _cmd, const Args &a) -> Value {                 \
        Q_UNUSED(self);                                                                            \
        Q_UNUSED(_cmd);                                                                            \
        Q_UNUSED(a);                                                                               \
        __VA_ARGS__                                                                                \
    })

// A missing argument reads as a shared static nil Value instead of indexing past the end, so
// methods accept shorter argument lists; the returned reference stays valid because the nil is
// static.
inline const Value &arg(const Args &a, int i)
{
    static const Value nil;
    return i < a.size() ? a[i] : nil;
}

// Factory handed to defineClass, so each class allocates the struct that its methods later cast
// self to.
template <class T>
Object *make(Class *cls)
{
    return new T(cls);
}

// Unchecked cast: it is only correct when self is known to be a T, as inside that class's own
// methods; use as<T> where the object may belong to another class.
template <class T>
T *me(Id self)
{
    return static_cast<T *>(self);
}

// False for nil and for class objects, so only instances are checked against their class's
// selectors.
inline bool respondsTo(Id object, const char *selector)
{
    return object && !object->isClassObject()
        && class_respondsToSelector(object->isa(), sel_registerName(QString::fromLatin1(selector)));
}

// ---------------------------------------------------------------- Foundation

struct StringObj : Object {
    using Object::Object;
    QString text;
};

struct ArrayObj : Object {
    using Object::Object;
    QList<Value> items;
};

struct SetObj : Object {
    using Object::Object;
    QList<Value> items;
};

struct DictObj : Object {
    using Object::Object;
    QJsonObject json;
};

// Each instance gets a fresh random UUID when it is constructed.
struct UUIDObj : Object {
    using Object::Object;
    QUuid uuid = QUuid::createUuid();
};

struct ImageObj : Object {
    using Object::Object;
    QIcon icon;
    QString name;
    // -1 marks an image made without a variable value.
    double variableValue = -1;
    QString description;
};

// ---------------------------------------------------------------- AppKit

struct ViewObj : Object {
    using Object::Object;
    // The widget is disposed of only when owned is set; a wrapped widget that belongs elsewhere is
    // left alone.
    ~ViewObj() override
    {
        if (owned)
            disposeQt(widget);
    }
    QPointer<QWidget> widget;
    bool owned = false;
};

struct SearchFieldObj : ViewObj {
    using ViewObj::ViewObj;
    QPointer<Object> delegate;
    QPointer<Object> target;
    SEL action = nullptr;
    bool immediately = false;
    bool whole = false;
    QLineEdit *edit() const { return qobject_cast<QLineEdit *>(widget.data()); }
};

struct ButtonObj : ViewObj {
    using ViewObj::ViewObj;
    Value menu;
    qint64 controlSize = 0;
    qint64 bezelStyle = 0;
    QToolButton *button() const { return qobject_cast<QToolButton *>(widget.data()); }
};

struct MenuObj : Object {
    explicit MenuObj(Class *cls) : Object(cls), menu(new QMenu) {}
    ~MenuObj() override { disposeQt(menu); }
    QPointer<QMenu> menu;
    QList<Value> items;
    bool autoenables = true;
};

struct MenuItemObj : Object {
    explicit MenuItemObj(Class *cls);
    ~MenuItemObj() override { disposeQt(action); }
    // A QPointer because the QAction may already be gone, which is why every menu item method
    // tests it before use.
    QPointer<QAction> action;
    QString key;
    qint64 mask = 0;
    qint64 state = 0;
    qint64 tag = 0;
    bool alternate = false;
    Value image;
    Value submenu;
    Value view;
    QPointer<Object> target;
    SEL actionSel = nullptr;
    // Weak back-pointer set by NSMenu's addItem:; isHiddenOrHasHiddenAncestor walks upward through
    // it.
    QPointer<Object> parentMenu;
};

struct ToolbarObj;

struct ToolbarItemObj : Object {
    explicit ToolbarItemObj(Class *cls);
    ~ToolbarItemObj() override { disposeQt(action); }
    QString identifier;
    QPointer<QAction> action;
    QString label;
    QString paletteLabel;
    QString toolTip;
    QString title;
    Value image;
    Value view;
    Value menuForm;
    bool enabled = true;
    bool autovalidates = true;
    bool bordered = false;
    bool navigational = false;
    qint64 tag = 0;
    qint64 visibilityPriority = 0;
    QPointer<Object> target;
    SEL actionSel = nullptr;
    // Set when the item is inserted into a toolbar; cleared on removal only if it still points at
    // that toolbar.
    QPointer<Object> toolbar;
};

struct SearchItemObj : ToolbarItemObj {
    explicit SearchItemObj(Class *cls);
    double preferredWidth = 0;
    bool resignsOnCancel = false;
};

struct GroupObj : ToolbarItemObj {
    using ToolbarItemObj::ToolbarItemObj;
    QList<Value> subitems;
    qint64 controlRepresentation = 0;
    qint64 selectionMode = 0;
    QSet<qint64> selected;
};

struct MenuToolbarItemObj : ToolbarItemObj {
    using ToolbarItemObj::ToolbarItemObj;
    Value menu;
    bool showsIndicator = true;
};

struct WindowObj : Object {
    using Object::Object;
    QPointer<QWidget> widget;
    Value toolbar;
    qint64 toolbarStyle = 0;
};

struct ToolbarObj : Object {
    explicit ToolbarObj(Class *cls) : Object(cls), bar(new QToolBar) {}
    ~ToolbarObj() override;

    QString identifier;
    QPointer<Object> delegate;
    QList<Value> items;
    // Parallel to items: slots_[i] is the QAction in the QToolBar that shows items[i]. That is
    // either the item's own action or a QWidgetAction wrapping a holder widget, and null while the
    // item is not shown. Every insertion or removal must change both lists at the same index.
    QList<QPointer<QAction>> slots_; // what shows each item in the Qt toolbar
    QPointer<QToolBar> bar;
    qint64 displayMode = 0;
    bool baseline = true;
    bool customizable = false;
    bool extensionItems = false;
    bool autosaves = false;
    bool visible = true;
    bool populated = false;
    QString selected;
    QStringList centered;
    // A hidden identifier keeps its slot; applyItemLook hides the slot instead of removing it.
    QSet<QString> hidden; // hidden by the user in the customisation palette
    QPointer<Object> window;
    // Non-null while the palette dialog exists, so openPalette raises the open dialog instead of
    // building a second one.
    QPointer<QDialog> palette;

    // Linear search by object identity. It returns the first match, or -1 when the item is not in
    // this toolbar.
    int indexOf(Id item) const
    {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].object() == item)
                return i;
        return -1;
    }
};

// ---- Foundation helpers (platformfoundation.cpp)

// A new object of the named class, allocated and initialised.
Value newOf(const char *className);
Value arrayOf(const QList<Value> &items);
Value fromJson(const QJsonValue &v);
QJsonValue toJson(const Value &v);
bool sameValue(const Value &x, const Value &y);

// ---- the toolbar in Qt (platformtoolbar.cpp)

Value askDelegate(ToolbarObj *tb, const char *selector, const Args &args);
QStringList stringsOf(const Value &array);
bool isSpace(const QString &id);
bool showsLabels(const ToolbarObj *tb);
Qt::ToolButtonStyle buttonStyle(qint64 mode);
QWidget *viewWidget(const Value &view);
void present(ToolbarObj *tb, int i);
void unpresent(ToolbarObj *tb, int i);
void represent(ToolbarObj *tb, Id item);
ToolbarObj *toolbarOf(ToolbarItemObj *item);
void itemChanged(ToolbarItemObj *item);
void applySelection(ToolbarObj *tb);
void applyIconSize(ToolbarObj *tb, qint64 style);
void setVisible(ToolbarObj *tb, bool visible);

// The customisation palette (platformpalette.cpp).
void openPalette(ToolbarObj *tb, WindowObj *window);

// ---- registration, one family per file, called in this order

void registerFoundationClasses();  // NSObject .. NSProcessInfo
void registerImageClass();         // NSImage
void registerJSONClass();          // NSJSONSerialization
void registerViewClasses();        // NSView, NSSearchField, NSButton
void registerMenuClasses();        // NSMenu, NSMenuItem
void registerToolbarItemClasses(); // NSToolbarItem and its subclasses
void registerToolbarClass();       // NSToolbarDelegate, NSToolbar
void registerWindowClass();        // NSWindow

} // namespace ZolToolbar::Runtime::Platform
