// Views: the plain view around a widget, the search field and the button.

#include "toolbar/platformobjects.h"

namespace ZolToolbar::Runtime::Platform {

namespace {

void registerViewClass()
{
    // NSView instances are ViewObj, which wraps a QWidget. The owned flag marks widgets the view
    // created itself, as opposed to widgets it was handed.
    Class *view = defineClass(QStringLiteral("NSView"), QStringLiteral("NSObject"), make<ViewObj>);
    // An existing widget is reused, and a plain QWidget is created only when there is none. Only
    // the frame's size is applied and its origin is ignored: a frame at (10,10) of size 100x30
    // gives resize(100,30).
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
    // A view without a widget reports an empty rectangle.
    IMPL(view, "frame", {
        QWidget *w = me<ViewObj>(self)->widget;
        return w ? Value(QRectF(w->geometry())) : Value(QRectF());
    });
    // A view without a widget counts as hidden.
    IMPL(view, "isHidden", {
        QWidget *w = me<ViewObj>(self)->widget;
        return Value(w ? w->isHidden() : true);
    });
    IMPL(view, "setEnabled:", {
        if (QWidget *w = me<ViewObj>(self)->widget)
            w->setEnabled(arg(a, 0).toBool());
        return Value();
    });
}

void registerSearchFieldClass()
{
    Class *field = defineClass(QStringLiteral("NSSearchField"), QStringLiteral("NSView"), make<SearchFieldObj>);
    // init builds a QLineEdit with a clear button, a translated "Search" placeholder and a minimum
    // width of 140. The field becomes the owner of that line edit.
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
                // The delegate is told first. The target's action follows only when
                // sendsSearchStringImmediately is set, so by default typing reaches the target
                // only through Return.
                if (respondsTo(f->delegate, "controlTextDidChange:"))
                    send(f->delegate.data(), "controlTextDidChange:", static_cast<Object *>(f));
                if (f->immediately && f->target && f->action)
                    msgSend(f->target, f->action, {Value(static_cast<Object *>(f))});
            });
        });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [f, alive] {
            // Return sends the target's action whatever the immediately flag says.
            guarded("searchFieldAction", [&] {
                if (!alive)
                    return;
                if (f->target && f->action)
                    msgSend(f->target, f->action, {Value(static_cast<Object *>(f))});
            });
        });
        return Value(self);
    });
    // This yields an empty string when the widget is missing or is not a line edit.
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
    // Target and action can be set but have no getters in this class. They are read only by the
    // signal handlers in init.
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
    // This flag is stored only; the signal handlers above do not consult it.
    IMPL(field, "sendsWholeSearchString", { return Value(me<SearchFieldObj>(self)->whole); });
    IMPL(field, "setSendsWholeSearchString:", {
        me<SearchFieldObj>(self)->whole = arg(a, 0).toBool();
        return Value();
    });
}

void registerButtonClass()
{
    Class *button = defineClass(QStringLiteral("NSButton"), QStringLiteral("NSView"), make<ButtonObj>);
    // The button is a QToolButton in InstantPopup mode, so a click opens its menu at once. Its
    // fixed size comes from the frame's size.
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
    // Only a MenuObj attaches a Qt menu to the tool button; any other value clears it, while the
    // raw value is still kept for the menu getter.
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
    // Bezel style 0 turns on autoRaise, so the button stays flat until hovered; any other value
    // shows it raised. setControlSize: only stores its value.
    IMPL(button, "setBezelStyle:", {
        auto *b = me<ButtonObj>(self);
        b->bezelStyle = arg(a, 0).toInt();
        if (QToolButton *t = b->button())
            t->setAutoRaise(b->bezelStyle == 0);
        return Value();
    });
    IMPL(button, "bezelStyle", { return Value(me<ButtonObj>(self)->bezelStyle); });
}

} // namespace

// NSView is defined before NSSearchField and NSButton, the two classes that name it as superclass.
void registerViewClasses()
{
    registerViewClass();
    registerSearchFieldClass();
    registerButtonClass();
}

} // namespace ZolToolbar::Runtime::Platform

namespace ZolToolbar::Runtime {

using namespace Platform;

// This wraps an existing widget in a new NSView without running initWithFrame: and without setting
// owned. A null widget gives an empty Value.
Value viewForWidget(QWidget *widget)
{
    if (!widget)
        return Value();
    Value view = send(NSClassFromString(QStringLiteral("NSView")), "alloc");
    me<ViewObj>(view.object())->widget = widget;
    return view;
}

// This returns null when the id is not a view or when the view holds no widget.
QWidget *qtWidgetOf(Id view)
{
    auto *v = as<ViewObj>(view);
    return v ? v->widget.data() : nullptr;
}

} // namespace ZolToolbar::Runtime
