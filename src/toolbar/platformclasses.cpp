#include "toolbar/platformclasses.h"

#include "framework/debuglog.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QWidgetAction>

#include <cmath>

namespace ZolToolbar::Runtime {

namespace {

#define IMPL(cls, selector, ...)                                                                   \
    addMethod(cls, selector, [](Id self, SEL _cmd, const Args &a) -> Value {                      \
        Q_UNUSED(self);                                                                            \
        Q_UNUSED(_cmd);                                                                            \
        Q_UNUSED(a);                                                                               \
        __VA_ARGS__                                                                                \
    })
#define CLASSIMPL(cls, selector, ...)                                                              \
    addClassMethod(cls, selector, [](Id self, SEL _cmd, const Args &a) -> Value {                 \
        Q_UNUSED(self);                                                                            \
        Q_UNUSED(_cmd);                                                                            \
        Q_UNUSED(a);                                                                               \
        __VA_ARGS__                                                                                \
    })

const Value &arg(const Args &a, int i)
{
    static const Value nil;
    return i < a.size() ? a[i] : nil;
}

template <class T>
Object *make(Class *cls)
{
    return new T(cls);
}

template <class T>
T *me(Id self)
{
    return static_cast<T *>(self);
}

bool respondsTo(Id object, const char *selector)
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

struct UUIDObj : Object {
    using Object::Object;
    QUuid uuid = QUuid::createUuid();
};

struct ImageObj : Object {
    using Object::Object;
    QIcon icon;
    QString name;
    double variableValue = -1;
    QString description;
};

int g_version[3] = {14, 0, 0};

Value newOf(const char *className)
{
    return send(send(NSClassFromString(QString::fromLatin1(className)), "alloc"), "init");
}

Value arrayOf(const QList<Value> &items)
{
    Value array = newOf("NSMutableArray");
    me<ArrayObj>(array.object())->items = items;
    return array;
}

Value fromJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return Value(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return Value(qint64(d));
        return Value(d);
    }
    case QJsonValue::String:
        return Value(v.toString());
    case QJsonValue::Array: {
        QList<Value> items;
        for (const QJsonValue &e : v.toArray())
            items.append(fromJson(e));
        return arrayOf(items);
    }
    case QJsonValue::Object: {
        Value dict = newOf("NSMutableDictionary");
        me<DictObj>(dict.object())->json = v.toObject();
        return dict;
    }
    default:
        return Value();
    }
}

QJsonValue toJson(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Bool:
        return v.toBool();
    case Value::Kind::Int:
        return double(v.toInt());
    case Value::Kind::Double:
        return v.toDouble();
    case Value::Kind::String:
        return v.toString();
    case Value::Kind::Object:
        if (auto *d = as<DictObj>(v.object()))
            return d->json;
        if (auto *arr = as<ArrayObj>(v.object())) {
            QJsonArray out;
            for (const Value &e : arr->items)
                out.append(toJson(e));
            return out;
        }
        if (auto *s = as<StringObj>(v.object()))
            return s->text;
        return QJsonValue();
    default:
        return QJsonValue();
    }
}

bool sameValue(const Value &x, const Value &y)
{
    if (x.kind() == Value::Kind::Object || y.kind() == Value::Kind::Object) {
        if (as<StringObj>(x.object()) || as<StringObj>(y.object()) || x.kind() == Value::Kind::String
            || y.kind() == Value::Kind::String)
            return x.toString() == y.toString();
        return x.object() == y.object();
    }
    if (x.kind() == Value::Kind::String || y.kind() == Value::Kind::String)
        return x.kind() == y.kind() && x.toString() == y.toString();
    return x.kind() == y.kind() && x.toDouble() == y.toDouble();
}

void registerFoundation()
{
    Class *root = defineClass(QStringLiteral("NSObject"), QString());
    CLASSIMPL(root, "alloc", {
        Class *cls = static_cast<Class *>(self);
        return Value::adopt(cls->factory ? cls->factory(cls) : new Object(cls));
    });
    CLASSIMPL(root, "new", { return send(send(self, "alloc"), "init"); });
    CLASSIMPL(root, "class", { return Value(self); });
    CLASSIMPL(root, "respondsToSelector:", {
        // A question about the class object itself.
        return Value(class_getClassMethod(static_cast<Class *>(self), NSSelectorFromString(arg(a, 0).toString())) != nullptr);
    });
    CLASSIMPL(root, "instancesRespondToSelector:", {
        return Value(class_respondsToSelector(static_cast<Class *>(self), NSSelectorFromString(arg(a, 0).toString())));
    });
    CLASSIMPL(root, "conformsToProtocol:", {
        return Value(class_conformsToProtocol(static_cast<Class *>(self), objc_getProtocol(arg(a, 0).toString())));
    });
    IMPL(root, "init", { return Value(self); });
    IMPL(root, "retain", {
        self->retain();
        return Value(self);
    });
    IMPL(root, "release", {
        self->release();
        return Value();
    });
    IMPL(root, "retainCount", { return Value(qint64(self->retainCount())); });
    IMPL(root, "class", { return Value(self->isa()); });
    IMPL(root, "respondsToSelector:", {
        return Value(class_respondsToSelector(self->isa(), NSSelectorFromString(arg(a, 0).toString())));
    });
    IMPL(root, "conformsToProtocol:", {
        return Value(class_conformsToProtocol(self->isa(), objc_getProtocol(arg(a, 0).toString())));
    });
    IMPL(root, "isKindOfClass:", {
        Class *target = static_cast<Class *>(arg(a, 0).object());
        for (Class *c = self->isa(); c; c = c->superclass)
            if (c == target)
                return Value(true);
        return Value(false);
    });

    Class *str = defineClass(QStringLiteral("NSString"), QStringLiteral("NSObject"), make<StringObj>);
    CLASSIMPL(str, "stringWithString:", {
        Value s = send(self, "alloc");
        me<StringObj>(s.object())->text = arg(a, 0).toString();
        return s;
    });
    IMPL(str, "initWithString:", {
        me<StringObj>(self)->text = arg(a, 0).toString();
        return Value(self);
    });
    IMPL(str, "initWithData:encoding:", {
        // Only UTF-8 (4) is spoken here; other encodings give nil, as bytes that
        // do not decode would.
        if (arg(a, 1).toInt() != 4)
            return Value();
        me<StringObj>(self)->text = QString::fromUtf8(arg(a, 0).toData());
        return Value(self);
    });
    IMPL(str, "dataUsingEncoding:", {
        if (arg(a, 0).toInt() != 4)
            return Value();
        return Value(me<StringObj>(self)->text.toUtf8());
    });
    IMPL(str, "length", { return Value(qint64(me<StringObj>(self)->text.size())); });
    IMPL(str, "isEqualToString:", { return Value(me<StringObj>(self)->text == arg(a, 0).toString()); });

    Class *arr = defineClass(QStringLiteral("NSArray"), QStringLiteral("NSObject"), make<ArrayObj>);
    CLASSIMPL(arr, "array", { return send(send(self, "alloc"), "init"); });
    CLASSIMPL(arr, "arrayWithArray:", {
        Value out = send(send(self, "alloc"), "init");
        if (auto *src = as<ArrayObj>(arg(a, 0).object()))
            me<ArrayObj>(out.object())->items = src->items;
        return out;
    });
    IMPL(arr, "count", { return Value(qint64(me<ArrayObj>(self)->items.size())); });
    IMPL(arr, "objectAtIndex:", {
        const auto &items = me<ArrayObj>(self)->items;
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= items.size())
            throw OutOfBoundsException(QStringLiteral("index %1 beyond bounds [0 .. %2]").arg(i).arg(items.size() - 1));
        return items[i];
    });
    Class *marr = defineClass(QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"));
    IMPL(marr, "addObject:", {
        if (arg(a, 0).isNil())
            throw NilObjectException(QStringLiteral("object cannot be nil"));
        me<ArrayObj>(self)->items.append(arg(a, 0));
        return Value();
    });
    IMPL(marr, "addObjectsFromArray:", {
        if (auto *src = as<ArrayObj>(arg(a, 0).object()))
            me<ArrayObj>(self)->items.append(QList<Value>(src->items));
        return Value();
    });
    IMPL(marr, "removeObjectAtIndex:", {
        auto &items = me<ArrayObj>(self)->items;
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= items.size())
            throw OutOfBoundsException(QStringLiteral("index %1 beyond bounds").arg(i));
        items.removeAt(i);
        return Value();
    });

    Class *set = defineClass(QStringLiteral("NSSet"), QStringLiteral("NSObject"), make<SetObj>);
    CLASSIMPL(set, "setWithArray:", {
        Value out = send(send(self, "alloc"), "init");
        auto &items = me<SetObj>(out.object())->items;
        if (auto *src = as<ArrayObj>(arg(a, 0).object())) {
            for (const Value &v : src->items) {
                const bool seen = std::any_of(items.cbegin(), items.cend(), [&](const Value &e) { return sameValue(e, v); });
                if (!seen)
                    items.append(v);
            }
        }
        return out;
    });
    IMPL(set, "count", { return Value(qint64(me<SetObj>(self)->items.size())); });
    IMPL(set, "allObjects", { return arrayOf(me<SetObj>(self)->items); });

    Class *dict = defineClass(QStringLiteral("NSDictionary"), QStringLiteral("NSObject"), make<DictObj>);
    defineClass(QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"));
    IMPL(dict, "count", { return Value(qint64(me<DictObj>(self)->json.size())); });
    IMPL(dict, "objectForKey:", { return fromJson(me<DictObj>(self)->json.value(arg(a, 0).toString())); });

    Class *uuid = defineClass(QStringLiteral("NSUUID"), QStringLiteral("NSObject"), make<UUIDObj>);
    CLASSIMPL(uuid, "UUID", { return send(send(self, "alloc"), "init"); });
    IMPL(uuid, "UUIDString", { return Value(me<UUIDObj>(self)->uuid.toString(QUuid::WithoutBraces).toUpper()); });

    Class *pinfo = defineClass(QStringLiteral("NSProcessInfo"), QStringLiteral("NSObject"));
    CLASSIMPL(pinfo, "processInfo", {
        static Object *shared = nullptr;
        if (!shared) {
            Value created = send(self, "alloc");
            shared = created.object();
            shared->retain(); // kept for the life of the process
        }
        return Value(shared);
    });
    IMPL(pinfo, "operatingSystemVersion", {
        return Value::structure({double(g_version[0]), double(g_version[1]), double(g_version[2])});
    });
    IMPL(pinfo, "operatingSystemVersionString", {
        return Value(QStringLiteral("Version %1.%2.%3").arg(g_version[0]).arg(g_version[1]).arg(g_version[2]));
    });

    Class *img = defineClass(QStringLiteral("NSImage"), QStringLiteral("NSObject"), make<ImageObj>);
    CLASSIMPL(img, "imageWithSystemSymbolName:accessibilityDescription:", {
        const QIcon icon = symbolIcon(arg(a, 0).toString());
        if (icon.isNull())
            return Value();
        Value image = send(self, "alloc");
        auto *o = me<ImageObj>(image.object());
        o->icon = icon;
        o->name = arg(a, 0).toString();
        o->description = arg(a, 1).toString();
        return image;
    });
    CLASSIMPL(img, "imageWithSystemSymbolName:variableValue:accessibilityDescription:", {
        Value image = send(self, "imageWithSystemSymbolName:accessibilityDescription:", arg(a, 0), arg(a, 2));
        if (auto *o = as<ImageObj>(image.object()))
            o->variableValue = arg(a, 1).toDouble();
        return image;
    });
    CLASSIMPL(img, "imageNamed:", {
        // Named images are the application's own: the icon theme, or a resource
        // of that name.
        const QString name = arg(a, 0).toString();
        QIcon icon;
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            icon = QIcon::fromTheme(name);
        for (const QString &path : {QStringLiteral(":/%1").arg(name), QStringLiteral(":/%1.png").arg(name),
                                    QStringLiteral(":/%1.svg").arg(name), QStringLiteral(":/images/%1.png").arg(name)}) {
            if (icon.isNull() && !name.isEmpty() && QFile::exists(path))
                icon = QIcon(path);
        }
        if (icon.isNull())
            return Value();
        Value image = send(self, "alloc");
        me<ImageObj>(image.object())->icon = icon;
        me<ImageObj>(image.object())->name = name;
        return image;
    });
    IMPL(img, "name", { return Value(me<ImageObj>(self)->name); });
    IMPL(img, "accessibilityDescription", { return Value(me<ImageObj>(self)->description); });
    IMPL(img, "symbolVariableValue", { return Value(me<ImageObj>(self)->variableValue); });

    Class *json = defineClass(QStringLiteral("NSJSONSerialization"), QStringLiteral("NSObject"));
    CLASSIMPL(json, "dataWithJSONObject:options:error:", {
        const QJsonValue v = toJson(arg(a, 0));
        const auto format = (arg(a, 1).toInt() & 1) ? QJsonDocument::Indented : QJsonDocument::Compact;
        if (v.isObject())
            return Value(QJsonDocument(v.toObject()).toJson(format));
        if (v.isArray())
            return Value(QJsonDocument(v.toArray()).toJson(format));
        return Value();
    });
    CLASSIMPL(json, "JSONObjectWithData:options:error:", {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(arg(a, 0).toData(), &err);
        if (err.error != QJsonParseError::NoError)
            return Value();
        if (doc.isObject())
            return fromJson(doc.object());
        if (doc.isArray())
            return fromJson(doc.array());
        return Value();
    });
}

// ---------------------------------------------------------------- AppKit

struct ViewObj : Object {
    using Object::Object;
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
    QSet<QString> hidden; // hidden by the user in the customisation palette
    QPointer<Object> window;
    QPointer<QDialog> palette;

    int indexOf(Id item) const
    {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].object() == item)
                return i;
        return -1;
    }
};

// ---- delegate questions: asked only when answered, and never raising

Value askDelegate(ToolbarObj *tb, const char *selector, const Args &args)
{
    Value answer;
    Id delegate = tb->delegate.data();
    if (!respondsTo(delegate, selector))
        return answer;
    guarded(selector, [&] { answer = msgSend(delegate, sel_registerName(QString::fromLatin1(selector)), args); });
    return answer;
}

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
    return tb->displayMode != 2;
}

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

void applyItemLook(ToolbarObj *tb, ToolbarItemObj *item)
{
    if (!item->action)
        return;
    QAction *act = item->action;
    act->setText(item->label);
    act->setToolTip(item->toolTip.isEmpty() ? item->label : item->toolTip);
    auto *image = as<ImageObj>(item->image.object());
    act->setIcon(image ? image->icon : QIcon());
    act->setEnabled(item->enabled);
    if (!tb)
        return;
    const int i = tb->indexOf(item);
    if (i < 0 || i >= tb->slots_.size() || !tb->slots_[i])
        return;
    QAction *slot = tb->slots_[i];
    slot->setVisible(!tb->hidden.contains(item->identifier));
    if (slot == act) {
        if (auto *button = qobject_cast<QToolButton *>(tb->bar ? tb->bar->widgetForAction(act) : nullptr)) {
            button->setAutoRaise(!item->bordered);
            if (auto *m = as<MenuToolbarItemObj>(item); m && m->menu.object())
                button->setPopupMode(QToolButton::InstantPopup);
        }
        // Only an item the delegate reports as selectable shows as selected.
        const bool isSelected = !tb->selected.isEmpty() && tb->selected == item->identifier
                                && selectableIdentifiers(tb).contains(item->identifier);
        act->setCheckable(isSelected);
        act->setChecked(isSelected);
    } else if (auto *holder = qobject_cast<QWidgetAction *>(slot)->defaultWidget()) {
        if (auto *caption = holder->findChild<QLabel *>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly)) {
            caption->setText(item->label);
            caption->setVisible(showsLabels(tb) && !item->label.isEmpty());
        }
        holder->setEnabled(item->enabled);
        holder->setToolTip(item->toolTip);
    }
}

QWidget *makeHolder(ToolbarObj *tb, ToolbarItemObj *item)
{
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
        view->setParent(holder);
        layout->addWidget(view, 0, Qt::AlignHCenter);
        view->show();
    }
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
    return isSpace(item->identifier) || viewWidget(item->view) || as<GroupObj>(item);
}

void present(ToolbarObj *tb, int i)
{
    auto *item = as<ToolbarItemObj>(tb->items[i].object());
    QAction *before = i + 1 < tb->slots_.size() ? tb->slots_[i + 1].data() : nullptr;
    QAction *slot = nullptr;
    if (item && tb->bar) {
        if (needsHolder(item)) {
            auto *wa = new QWidgetAction(tb->bar);
            wa->setDefaultWidget(makeHolder(tb, item));
            slot = wa;
        } else {
            slot = item->action;
        }
        tb->bar->insertAction(before, slot);
    }
    tb->slots_[i] = slot;
    if (item)
        applyItemLook(tb, item);
}

void unpresent(ToolbarObj *tb, int i)
{
    QAction *slot = tb->slots_[i];
    tb->slots_[i] = nullptr;
    if (!slot)
        return;
    if (tb->bar)
        tb->bar->removeAction(slot);
    auto *item = as<ToolbarItemObj>(tb->items[i].object());
    if (item && slot == item->action)
        return;
    // Take the item's own view out before the holder goes: the view is the item's.
    if (QWidget *view = item ? viewWidget(item->view) : nullptr) {
        view->hide();
        view->setParent(nullptr);
    }
    disposeQt(slot);
}

void represent(ToolbarObj *tb, Id item)
{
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
    applyItemLook(toolbarOf(item), item);
}

QStringList selectableIdentifiers(ToolbarObj *tb)
{
    return stringsOf(askDelegate(tb, "toolbarSelectableItemIdentifiers:", {Value(tb)}));
}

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
    index = std::clamp<qint64>(index, 0, tb->items.size());
    tb->items.insert(index, item);
    tb->slots_.insert(index, nullptr);
    obj->toolbar = tb;
    present(tb, int(index));
    // A new item is validated at once, as the visible ones are.
    guarded("validate", [&] { send(obj, "validate"); });
}

void removeItem(ToolbarObj *tb, int index)
{
    unpresent(tb, index);
    Value item = tb->items.takeAt(index);
    tb->slots_.removeAt(index);
    if (auto *obj = as<ToolbarItemObj>(item.object()); obj && obj->toolbar == tb)
        obj->toolbar = nullptr;
}

ToolbarObj::~ToolbarObj()
{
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
    const int size = style == 4 ? 16 : (style == 1 || style == 2) ? 32 : 24;
    tb->bar->setIconSize(QSize(size, size));
}

void setVisible(ToolbarObj *tb, bool visible)
{
    tb->visible = visible;
    if (tb->bar && tb->bar->parentWidget())
        tb->bar->setVisible(visible);
}

void openPalette(ToolbarObj *tb, WindowObj *window)
{
    if (tb->palette) {
        tb->palette->raise();
        return;
    }
    auto *dialog = new QDialog(window ? window->widget.data() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QObject::tr("Customize Toolbar"));
    auto *layout = new QVBoxLayout(dialog);
    const QStringList allowed = stringsOf(askDelegate(tb, "toolbarAllowedItemIdentifiers:", {Value(tb)}));
    const QStringList immovable = stringsOf(askDelegate(tb, "toolbarImmovableItemIdentifiers:", {Value(tb)}));
    QList<QPair<QString, QCheckBox *>> boxes;
    Value keep(tb);
    for (int i = 0; i < tb->items.size(); ++i) {
        auto *item = as<ToolbarItemObj>(tb->items[i].object());
        if (!item || !allowed.contains(item->identifier) || isSpace(item->identifier))
            continue;
        const QString text = item->paletteLabel.isEmpty() ? item->label : item->paletteLabel;
        auto *box = new QCheckBox(text.isEmpty() ? item->identifier : text, dialog);
        box->setChecked(!tb->hidden.contains(item->identifier));
        box->setEnabled(!immovable.contains(item->identifier));
        layout->addWidget(box);
        boxes.append({item->identifier, box});
        const QString id = item->identifier;
        QPointer<Object> guard(tb);
        QObject::connect(box, &QCheckBox::toggled, dialog, [guard, id, box](bool on) {
            guarded("customization", [&] {
                auto *t = as<ToolbarObj>(guard.data());
                if (!t)
                    return;
                if (on) {
                    int index = 0;
                    for (int k = 0; k < t->items.size(); ++k)
                        if (auto *it = as<ToolbarItemObj>(t->items[k].object()); it && it->identifier == id)
                            index = k;
                    if (respondsTo(t->delegate, "toolbar:itemIdentifier:canBeInsertedAtIndex:")
                        && !askDelegate(t, "toolbar:itemIdentifier:canBeInsertedAtIndex:", {Value(t), Value(id), Value(qint64(index))}).toBool()) {
                        QSignalBlocker block(box);
                        box->setChecked(false);
                        return;
                    }
                    t->hidden.remove(id);
                } else {
                    t->hidden.insert(id);
                }
                applySelection(t);
            });
        });
    }
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *defaults = buttons->addButton(QObject::tr("Use Default Set"), QDialogButtonBox::ResetRole);
    QPushButton *done = buttons->addButton(QObject::tr("Done"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    QPointer<Object> guard(tb);
    QObject::connect(defaults, &QPushButton::clicked, dialog, [guard, boxes] {
        guarded("customization", [&] {
            auto *t = as<ToolbarObj>(guard.data());
            if (!t)
                return;
            const QStringList defaultIds = stringsOf(askDelegate(t, "toolbarDefaultItemIdentifiers:", {Value(t)}));
            for (const auto &[id, box] : boxes)
                box->setChecked(defaultIds.contains(id));
        });
    });
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::close);
    tb->palette = dialog;
    dialog->show();
}

void registerAppKit()
{
    // ---- views
    Class *view = defineClass(QStringLiteral("NSView"), QStringLiteral("NSObject"), make<ViewObj>);
    IMPL(view, "initWithFrame:", {
        auto *v = me<ViewObj>(self);
        if (!v->widget) {
            v->widget = new QWidget;
            v->owned = true;
        }
        const QRectF r = arg(a, 0).toRect();
        v->widget->resize(r.size().toSize());
        return Value(self);
    });
    IMPL(view, "frame", {
        QWidget *w = me<ViewObj>(self)->widget;
        return w ? Value(QRectF(w->geometry())) : Value(QRectF());
    });
    IMPL(view, "isHidden", {
        QWidget *w = me<ViewObj>(self)->widget;
        return Value(w ? w->isHidden() : true);
    });
    IMPL(view, "setEnabled:", {
        if (QWidget *w = me<ViewObj>(self)->widget)
            w->setEnabled(arg(a, 0).toBool());
        return Value();
    });

    Class *field = defineClass(QStringLiteral("NSSearchField"), QStringLiteral("NSView"), make<SearchFieldObj>);
    IMPL(field, "init", {
        auto *f = me<SearchFieldObj>(self);
        auto *edit = new QLineEdit;
        edit->setClearButtonEnabled(true);
        edit->setPlaceholderText(QObject::tr("Search"));
        edit->setMinimumWidth(140);
        f->widget = edit;
        f->owned = true;
        // Every change the user makes reaches the delegate with the whole text,
        // the empty text included; text set from code does not.
        QPointer<Object> alive(f);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [f, alive](const QString &) {
            guarded("controlTextDidChange:", [&] {
                if (!alive)
                    return;
                Value keep(static_cast<Object *>(f));
                if (respondsTo(f->delegate, "controlTextDidChange:"))
                    send(f->delegate.data(), "controlTextDidChange:", static_cast<Object *>(f));
                if (f->immediately && f->target && f->action)
                    msgSend(f->target, f->action, {Value(static_cast<Object *>(f))});
            });
        });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [f, alive] {
            guarded("searchFieldAction", [&] {
                if (!alive)
                    return;
                if (f->target && f->action)
                    msgSend(f->target, f->action, {Value(static_cast<Object *>(f))});
            });
        });
        return Value(self);
    });
    IMPL(field, "stringValue", {
        QLineEdit *e = me<SearchFieldObj>(self)->edit();
        return Value(e ? e->text() : QString());
    });
    IMPL(field, "setStringValue:", {
        if (QLineEdit *e = me<SearchFieldObj>(self)->edit())
            e->setText(arg(a, 0).toString());
        return Value();
    });
    IMPL(field, "delegate", { return Value(me<SearchFieldObj>(self)->delegate.data()); });
    IMPL(field, "setDelegate:", {
        me<SearchFieldObj>(self)->delegate = arg(a, 0).object();
        return Value();
    });
    IMPL(field, "setTarget:", {
        me<SearchFieldObj>(self)->target = arg(a, 0).object();
        return Value();
    });
    IMPL(field, "setAction:", {
        me<SearchFieldObj>(self)->action = NSSelectorFromString(arg(a, 0).toString());
        return Value();
    });
    IMPL(field, "sendsSearchStringImmediately", { return Value(me<SearchFieldObj>(self)->immediately); });
    IMPL(field, "setSendsSearchStringImmediately:", {
        me<SearchFieldObj>(self)->immediately = arg(a, 0).toBool();
        return Value();
    });
    IMPL(field, "sendsWholeSearchString", { return Value(me<SearchFieldObj>(self)->whole); });
    IMPL(field, "setSendsWholeSearchString:", {
        me<SearchFieldObj>(self)->whole = arg(a, 0).toBool();
        return Value();
    });

    Class *button = defineClass(QStringLiteral("NSButton"), QStringLiteral("NSView"), make<ButtonObj>);
    IMPL(button, "initWithFrame:", {
        auto *b = me<ButtonObj>(self);
        auto *tool = new QToolButton;
        tool->setPopupMode(QToolButton::InstantPopup);
        const QRectF r = arg(a, 0).toRect();
        tool->setFixedSize(r.size().toSize());
        b->widget = tool;
        b->owned = true;
        return Value(self);
    });
    IMPL(button, "setMenu:", {
        auto *b = me<ButtonObj>(self);
        b->menu = arg(a, 0);
        auto *m = as<MenuObj>(b->menu.object());
        if (QToolButton *t = b->button())
            t->setMenu(m ? m->menu.data() : nullptr);
        return Value();
    });
    IMPL(button, "menu", { return me<ButtonObj>(self)->menu; });
    IMPL(button, "setControlSize:", {
        me<ButtonObj>(self)->controlSize = arg(a, 0).toInt();
        return Value();
    });
    IMPL(button, "controlSize", { return Value(me<ButtonObj>(self)->controlSize); });
    IMPL(button, "setBezelStyle:", {
        auto *b = me<ButtonObj>(self);
        b->bezelStyle = arg(a, 0).toInt();
        if (QToolButton *t = b->button())
            t->setAutoRaise(b->bezelStyle == 0);
        return Value();
    });
    IMPL(button, "bezelStyle", { return Value(me<ButtonObj>(self)->bezelStyle); });

    // ---- menus
    Class *menu = defineClass(QStringLiteral("NSMenu"), QStringLiteral("NSObject"), make<MenuObj>);
    IMPL(menu, "initWithTitle:", {
        if (QMenu *m = me<MenuObj>(self)->menu)
            m->setTitle(arg(a, 0).toString());
        return Value(self);
    });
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
    IMPL(menu, "title", {
        QMenu *m = me<MenuObj>(self)->menu;
        return Value(m ? m->title() : QString());
    });

    Class *mitem = defineClass(QStringLiteral("NSMenuItem"), QStringLiteral("NSObject"), make<MenuItemObj>);
    CLASSIMPL(mitem, "separatorItem", {
        Value item = send(send(self, "alloc"), "init");
        if (QAction *act = me<MenuItemObj>(item.object())->action)
            act->setSeparator(true);
        return item;
    });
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
    IMPL(mitem, "setHidden:", {
        if (QAction *act = me<MenuItemObj>(self)->action)
            act->setVisible(!arg(a, 0).toBool());
        return Value();
    });
    IMPL(mitem, "isHiddenOrHasHiddenAncestor", {
        // Hidden itself, or inside a submenu whose item is hidden.
        for (Object *o = self; o;) {
            auto *m = as<MenuItemObj>(o);
            if (!m)
                break;
            if (m->action && !m->action->isVisible())
                return Value(true);
            auto *parentMenu = as<MenuObj>(m->parentMenu.data());
            o = parentMenu ? parentMenu->weakSlot("supermenuItem").data() : nullptr;
        }
        return Value(false);
    });
    IMPL(mitem, "isAlternate", { return Value(me<MenuItemObj>(self)->alternate); });
    IMPL(mitem, "setAlternate:", {
        me<MenuItemObj>(self)->alternate = arg(a, 0).toBool();
        return Value();
    });
    IMPL(mitem, "keyEquivalent", { return Value(me<MenuItemObj>(self)->key); });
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
    IMPL(mitem, "zolApplyShortcut", {
        auto *m = me<MenuItemObj>(self);
        if (!m->action)
            return Value();
        if (m->key.isEmpty()) {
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
    IMPL(mitem, "state", { return Value(me<MenuItemObj>(self)->state); });
    IMPL(mitem, "setState:", {
        auto *m = me<MenuItemObj>(self);
        m->state = arg(a, 0).toInt();
        if (m->action) {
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
    IMPL(mitem, "setTarget:", {
        me<MenuItemObj>(self)->target = arg(a, 0).object();
        return Value();
    });
    IMPL(mitem, "setAction:", {
        me<MenuItemObj>(self)->actionSel = NSSelectorFromString(arg(a, 0).toString());
        return Value();
    });
    IMPL(mitem, "menu", { return Value(me<MenuItemObj>(self)->parentMenu.data()); });

    // ---- toolbar items
    Class *item = defineClass(QStringLiteral("NSToolbarItem"), QStringLiteral("NSObject"), make<ToolbarItemObj>);
    IMPL(item, "initWithItemIdentifier:", {
        me<ToolbarItemObj>(self)->identifier = arg(a, 0).toString();
        return Value(self);
    });
    IMPL(item, "itemIdentifier", { return Value(me<ToolbarItemObj>(self)->identifier); });
    IMPL(item, "toolbar", { return Value(me<ToolbarItemObj>(self)->toolbar.data()); });
    IMPL(item, "label", { return Value(me<ToolbarItemObj>(self)->label); });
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
    IMPL(item, "setVisibilityPriority:", {
        auto *i = me<ToolbarItemObj>(self);
        i->visibilityPriority = arg(a, 0).toInt();
        if (i->action)
            i->action->setPriority(i->visibilityPriority > 0 ? QAction::HighPriority
                                   : i->visibilityPriority < 0 ? QAction::LowPriority
                                                               : QAction::NormalPriority);
        return Value();
    });
    IMPL(item, "allowsDuplicatesInToolbar", { return Value(false); });
    IMPL(item, "view", { return me<ToolbarItemObj>(self)->view; });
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
    IMPL(item, "action", { return Value(NSStringFromSelector(me<ToolbarItemObj>(self)->actionSel)); });
    IMPL(item, "setAction:", {
        me<ToolbarItemObj>(self)->actionSel = NSSelectorFromString(arg(a, 0).toString());
        return Value();
    });
    IMPL(item, "validate", { return Value(); });
    IMPL(item, "isVisible", {
        auto *i = me<ToolbarItemObj>(self);
        ToolbarObj *tb = toolbarOf(i);
        const int index = tb ? tb->indexOf(self) : -1;
        if (index < 0 || !tb->bar || !tb->slots_[index] || !tb->slots_[index]->isVisible())
            return Value(false);
        QWidget *w = tb->bar->widgetForAction(tb->slots_[index]);
        return Value(w && w->isVisibleTo(tb->bar));
    });

    Class *search = defineClass(QStringLiteral("NSSearchToolbarItem"), QStringLiteral("NSToolbarItem"), make<SearchItemObj>);
    IMPL(search, "searchField", { return me<SearchItemObj>(self)->view; });
    IMPL(search, "setSearchField:", {
        send(self, "setView:", arg(a, 0));
        return Value();
    });
    IMPL(search, "preferredWidthForSearchField", { return Value(me<SearchItemObj>(self)->preferredWidth); });
    IMPL(search, "setPreferredWidthForSearchField:", {
        auto *s = me<SearchItemObj>(self);
        s->preferredWidth = arg(a, 0).toDouble();
        if (QWidget *w = viewWidget(s->view); w && s->preferredWidth > 0)
            w->setFixedWidth(int(s->preferredWidth));
        return Value();
    });
    IMPL(search, "resignsFirstResponderWithCancel", { return Value(me<SearchItemObj>(self)->resignsOnCancel); });
    IMPL(search, "setResignsFirstResponderWithCancel:", {
        me<SearchItemObj>(self)->resignsOnCancel = arg(a, 0).toBool();
        return Value();
    });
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

    Class *group = defineClass(QStringLiteral("NSToolbarItemGroup"), QStringLiteral("NSToolbarItem"), make<GroupObj>);
    IMPL(group, "subitems", { return arrayOf(me<GroupObj>(self)->subitems); });
    IMPL(group, "setSubitems:", {
        auto *g = me<GroupObj>(self);
        auto *arr = as<ArrayObj>(arg(a, 0).object());
        g->subitems = arr ? arr->items : QList<Value>();
        if (ToolbarObj *tb = toolbarOf(g))
            represent(tb, self);
        return Value();
    });
    IMPL(group, "isSelectedAtIndex:", { return Value(me<GroupObj>(self)->selected.contains(arg(a, 0).toInt())); });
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
    IMPL(group, "selectedIndex", {
        const auto &sel = me<GroupObj>(self)->selected;
        return Value(sel.isEmpty() ? qint64(-1) : *std::min_element(sel.cbegin(), sel.cend()));
    });
    IMPL(group, "setSelectedIndex:", {
        auto *g = me<GroupObj>(self);
        g->selected.clear();
        if (arg(a, 0).toInt() >= 0 && g->selectionMode != 2)
            g->selected.insert(arg(a, 0).toInt());
        return Value();
    });
    IMPL(group, "selectionMode", { return Value(me<GroupObj>(self)->selectionMode); });
    IMPL(group, "setSelectionMode:", {
        me<GroupObj>(self)->selectionMode = arg(a, 0).toInt();
        return Value();
    });
    IMPL(group, "controlRepresentation", { return Value(me<GroupObj>(self)->controlRepresentation); });
    IMPL(group, "setControlRepresentation:", {
        me<GroupObj>(self)->controlRepresentation = arg(a, 0).toInt();
        return Value();
    });

    Class *mtitem = defineClass(QStringLiteral("NSMenuToolbarItem"), QStringLiteral("NSToolbarItem"), make<MenuToolbarItemObj>);
    IMPL(mtitem, "menu", { return me<MenuToolbarItemObj>(self)->menu; });
    IMPL(mtitem, "setMenu:", {
        auto *m = me<MenuToolbarItemObj>(self);
        m->menu = arg(a, 0);
        auto *menuObj = as<MenuObj>(m->menu.object());
        if (m->action)
            m->action->setMenu(menuObj ? menuObj->menu.data() : nullptr);
        itemChanged(m);
        return Value();
    });
    IMPL(mtitem, "showsIndicator", { return Value(me<MenuToolbarItemObj>(self)->showsIndicator); });
    IMPL(mtitem, "setShowsIndicator:", {
        me<MenuToolbarItemObj>(self)->showsIndicator = arg(a, 0).toBool();
        return Value();
    });

    // ---- the toolbar
    objc_registerProtocol(QStringLiteral("NSToolbarDelegate"),
                          {QStringLiteral("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"),
                           QStringLiteral("toolbarAllowedItemIdentifiers:"), QStringLiteral("toolbarDefaultItemIdentifiers:"),
                           QStringLiteral("toolbarSelectableItemIdentifiers:"), QStringLiteral("toolbarImmovableItemIdentifiers:"),
                           QStringLiteral("toolbar:itemIdentifier:canBeInsertedAtIndex:")});
    Class *tbar = defineClass(QStringLiteral("NSToolbar"), QStringLiteral("NSObject"), make<ToolbarObj>);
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
    IMPL(tbar, "removeItemAtIndex:", {
        auto *t = me<ToolbarObj>(self);
        const qint64 i = arg(a, 0).toInt();
        if (i < 0 || i >= t->items.size())
            throw OutOfBoundsException(QStringLiteral("removeItemAtIndex: index %1 beyond bounds").arg(i));
        removeItem(t, int(i));
        return Value();
    });
    IMPL(tbar, "validateVisibleItems", {
        auto *t = me<ToolbarObj>(self);
        const QList<Value> items = t->items;
        for (const Value &v : items)
            if (!t->hidden.contains(v.object() ? me<ToolbarItemObj>(v.object())->identifier : QString()))
                guarded("validate", [&] { send(v, "validate"); });
        return Value();
    });
    IMPL(tbar, "displayMode", { return Value(me<ToolbarObj>(self)->displayMode); });
    IMPL(tbar, "setDisplayMode:", {
        auto *t = me<ToolbarObj>(self);
        t->displayMode = arg(a, 0).toInt();
        if (t->bar)
            t->bar->setToolButtonStyle(buttonStyle(t->displayMode));
        applySelection(t);
        return Value();
    });
    IMPL(tbar, "showsBaselineSeparator", { return Value(me<ToolbarObj>(self)->baseline); });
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
    IMPL(tbar, "customizationPaletteIsRunning", {
        QDialog *p = me<ToolbarObj>(self)->palette;
        return Value(p && p->isVisible());
    });
    IMPL(tbar, "runCustomizationPalette:", {
        openPalette(me<ToolbarObj>(self), as<WindowObj>(arg(a, 0).object()));
        return Value();
    });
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
    IMPL(tbar, "zolItemClicked:", {
        // A click on a selectable item selects it.
        auto *t = me<ToolbarObj>(self);
        auto *item = as<ToolbarItemObj>(arg(a, 0).object());
        if (item && selectableIdentifiers(t).contains(item->identifier))
            t->selected = item->identifier;
        applySelection(t);
        return Value();
    });

    // ---- windows
    Class *win = defineClass(QStringLiteral("NSWindow"), QStringLiteral("NSObject"), make<WindowObj>);
    IMPL(win, "toolbar", { return me<WindowObj>(self)->toolbar; });
    IMPL(win, "setToolbar:", {
        auto *w = me<WindowObj>(self);
        auto *next = as<ToolbarObj>(arg(a, 0).object());
        auto *previous = as<ToolbarObj>(w->toolbar.object());
        if (previous == next) {
            if (next && next->bar && w->widget && next->bar->parentWidget() == w->widget)
                return Value();
        }
        if (previous && previous->bar) {
            if (auto *main = qobject_cast<QMainWindow *>(w->widget.data()))
                main->removeToolBar(previous->bar);
            else if (w->widget && w->widget->layout() && w->widget->layout()->menuBar() == previous->bar)
                w->widget->layout()->setMenuBar(nullptr);
            previous->bar->hide();
            previous->bar->setParent(nullptr);
            previous->window = nullptr;
        }
        w->toolbar = arg(a, 0);
        if (!next || !w->widget)
            return Value();
        next->window = w;
        if (next->bar) {
            if (auto *main = qobject_cast<QMainWindow *>(w->widget.data())) {
                main->addToolBar(Qt::TopToolBarArea, next->bar);
            } else if (QLayout *layout = w->widget->layout()) {
                layout->setMenuBar(next->bar);
            } else {
                next->bar->setParent(w->widget);
                next->bar->setGeometry(0, 0, w->widget->width(), next->bar->sizeHint().height());
            }
            next->bar->setVisible(next->visible);
            applyIconSize(next, w->toolbarStyle);
        }
        // The first time a toolbar is shown it takes the delegate's default items.
        if (!next->populated) {
            next->populated = true;
            if (next->items.isEmpty()) {
                for (const QString &id : stringsOf(askDelegate(next, "toolbarDefaultItemIdentifiers:", {Value(next)})))
                    send(next, "insertItemWithItemIdentifier:atIndex:", id, qint64(next->items.size()));
            }
        }
        return Value();
    });
    IMPL(win, "toggleToolbarShown:", {
        if (auto *t = as<ToolbarObj>(me<WindowObj>(self)->toolbar.object()))
            setVisible(t, !t->visible);
        return Value();
    });
    IMPL(win, "toolbarStyle", { return Value(me<WindowObj>(self)->toolbarStyle); });
    IMPL(win, "setToolbarStyle:", {
        auto *w = me<WindowObj>(self);
        w->toolbarStyle = arg(a, 0).toInt();
        applyIconSize(as<ToolbarObj>(w->toolbar.object()), w->toolbarStyle);
        return Value();
    });
}

// ---------------------------------------------------------------- Qt glue

MenuItemObj::MenuItemObj(Class *cls) : Object(cls), action(new QAction)
{
    QPointer<Object> alive(this);
    QObject::connect(action, &QAction::triggered, action, [this, alive] {
        guarded("menuItemAction", [&] {
            if (!alive)
                return;
            Value keep(static_cast<Object *>(this));
            if (target && actionSel)
                msgSend(target, actionSel, {Value(static_cast<Object *>(this))});
        });
    });
}

ToolbarItemObj::ToolbarItemObj(Class *cls) : Object(cls), action(new QAction)
{
    QPointer<Object> alive(this);
    QObject::connect(action, &QAction::triggered, action, [this, alive] {
        guarded("itemClicked:", [&] {
            if (!alive)
                return;
            Value keep(static_cast<Object *>(this));
            if (target && actionSel)
                msgSend(target, actionSel, {Value(static_cast<Object *>(this))});
            if (auto *tb = toolbarOf(this))
                send(tb, "zolItemClicked:", static_cast<Object *>(this));
        });
    });
}

SearchItemObj::SearchItemObj(Class *cls) : ToolbarItemObj(cls)
{
    view = send(send(NSClassFromString(QStringLiteral("NSSearchField")), "alloc"), "init");
}

class WindowHolder : public QObject {
public:
    explicit WindowHolder(QWidget *parent) : QObject(parent) { setObjectName(QStringLiteral("zolNativeWindow")); }
    ~WindowHolder() override
    {
        if (window)
            window->release();
    }
    WindowObj *window = nullptr;
};

// ---- symbol images drawn here when the icon theme has none

QPixmap drawSymbol(const QString &name)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x40, 0x40, 0x40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (name == QLatin1String("waveform.path.ecg")) {
        QPainterPath path;
        path.moveTo(4, 34);
        path.lineTo(18, 34);
        path.lineTo(24, 16);
        path.lineTo(32, 52);
        path.lineTo(40, 10);
        path.lineTo(46, 34);
        path.lineTo(60, 34);
        p.drawPath(path);
    } else if (name == QLatin1String("gearshape")) {
        p.translate(32, 32);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(QPointF(0, -20), QPointF(0, -28));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 19, 19);
        p.drawEllipse(QPointF(0, 0), 7, 7);
    } else if (name == QLatin1String("minus.circle")) {
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.drawLine(QPointF(18, 32), QPointF(46, 32));
    } else if (name == QLatin1String("square.and.arrow.down")) {
        QPainterPath tray;
        tray.moveTo(20, 24);
        tray.lineTo(10, 24);
        tray.lineTo(10, 58);
        tray.lineTo(54, 58);
        tray.lineTo(54, 24);
        tray.lineTo(44, 24);
        p.drawPath(tray);
        p.drawLine(QPointF(32, 6), QPointF(32, 42));
        p.drawLine(QPointF(22, 32), QPointF(32, 42));
        p.drawLine(QPointF(42, 32), QPointF(32, 42));
    } else {
        return QPixmap();
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

void registerPlatformClasses()
{
    registerFoundation();
    registerAppKit();
}

QString stringOfObject(Id object)
{
    auto *s = as<StringObj>(object);
    return s ? s->text : QString();
}

Value makeString(const QString &text)
{
    return send(NSClassFromString(QStringLiteral("NSString")), "stringWithString:", text);
}

Id nativeWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    auto *holder = dynamic_cast<WindowHolder *>(
        window->findChild<QObject *>(QStringLiteral("zolNativeWindow"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new WindowHolder(window);
        Value w = send(NSClassFromString(QStringLiteral("NSWindow")), "alloc");
        holder->window = me<WindowObj>(w.object());
        holder->window->retain();
        holder->window->widget = window;
    }
    return holder->window;
}

Value imageFromPixmap(const QPixmap &picture)
{
    if (picture.isNull())
        return Value();
    Value image = send(NSClassFromString(QStringLiteral("NSImage")), "alloc");
    me<ImageObj>(image.object())->icon = QIcon(picture);
    return image;
}

QIcon symbolIcon(const QString &name)
{
    static const QHash<QString, QStringList> themeNames = {
        {QStringLiteral("waveform.path.ecg"), {QStringLiteral("utilities-system-monitor"), QStringLiteral("office-chart-line")}},
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
        {QStringLiteral("minus.circle"), {QStringLiteral("list-remove")}},
        {QStringLiteral("square.and.arrow.down"), {QStringLiteral("document-save")}},
    };
    auto it = themeNames.constFind(name);
    if (it == themeNames.constEnd())
        return QIcon();
    for (const QString &theme : it.value())
        if (QIcon::hasThemeIcon(theme))
            return QIcon::fromTheme(theme);
    static auto *drawn = new QHash<QString, QIcon>; // drawn once, kept for the process
    if (!drawn->contains(name))
        drawn->insert(name, QIcon(drawSymbol(name)));
    return drawn->value(name);
}

Value viewForWidget(QWidget *widget)
{
    if (!widget)
        return Value();
    Value view = send(NSClassFromString(QStringLiteral("NSView")), "alloc");
    me<ViewObj>(view.object())->widget = widget;
    return view;
}

QToolBar *qtToolbarOf(Id toolbar)
{
    auto *t = as<ToolbarObj>(toolbar);
    return t ? t->bar.data() : nullptr;
}

QAction *qtActionOf(Id object)
{
    if (auto *i = as<ToolbarItemObj>(object))
        return i->action;
    if (auto *m = as<MenuItemObj>(object))
        return m->action;
    return nullptr;
}

QWidget *qtWidgetOf(Id view)
{
    auto *v = as<ViewObj>(view);
    return v ? v->widget.data() : nullptr;
}

QWidget *qtWidgetOfWindow(Id window)
{
    auto *w = as<WindowObj>(window);
    return w ? w->widget.data() : nullptr;
}

void setReportedSystemVersion(int major, int minor, int patch)
{
    g_version[0] = major;
    g_version[1] = minor;
    g_version[2] = patch;
}

} // namespace ZolToolbar::Runtime
