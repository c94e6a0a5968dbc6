// NSWindow: the native window of a Qt window, which carries the toolbar.

#include "toolbar/platformobjects.h"

#include <QLayout>
#include <QMainWindow>

namespace ZolToolbar::Runtime::Platform {

namespace {

// WindowHolder is a child QObject named zolNativeWindow that is attached to a Qt window. It keeps
// one retained WindowObj and releases it when the window destroys its children.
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

} // namespace

void registerWindowClass()
{
    Class *win = defineClass(QStringLiteral("NSWindow"), QStringLiteral("NSObject"), make<WindowObj>);
    IMPL(win, "toolbar", { return me<WindowObj>(self)->toolbar; });
    IMPL(win, "setToolbar:", {
        auto *w = me<WindowObj>(self);
        auto *next = as<ToolbarObj>(arg(a, 0).object());
        auto *previous = as<ToolbarObj>(w->toolbar.object());
        if (previous == next) {
            // Re-setting the same toolbar is a no-op only when its bar is already parented to this
            // window. Otherwise it falls through and is detached and attached again.
            if (next && next->bar && w->widget && next->bar->parentWidget() == w->widget)
                return Value();
        }
        if (previous && previous->bar) {
            // The previous bar leaves by the route that may have attached it: a QMainWindow's
            // toolbar area or the layout's menu bar. In every case it is then hidden and
            // unparented.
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
                // Without a layout the bar is placed at the top, spanning the window's current
                // width at the bar's preferred height. This code does not resize it afterwards.
                next->bar->setGeometry(0, 0, w->widget->width(), next->bar->sizeHint().height());
            }
            next->bar->setVisible(next->visible);
            applyIconSize(next, w->toolbarStyle);
        }
        // The first time a toolbar is shown it takes the delegate's default items.
        if (!next->populated) {
            // populated is set before the delegate is asked, so later setToolbar: calls never ask
            // again. Default identifiers are used only for a toolbar that is still empty, and each
            // one is inserted at the current end.
            next->populated = true;
            if (next->items.isEmpty()) {
                for (const QString &id : stringsOf(askDelegate(next, "toolbarDefaultItemIdentifiers:", {Value(next)})))
                    send(next, "insertItemWithItemIdentifier:atIndex:", id, qint64(next->items.size()));
            }
        }
        return Value();
    });
    // Toggling flips the stored visibility of the current toolbar and does nothing when there is
    // none.
    IMPL(win, "toggleToolbarShown:", {
        if (auto *t = as<ToolbarObj>(me<WindowObj>(self)->toolbar.object()))
            setVisible(t, !t->visible);
        return Value();
    });
    IMPL(win, "toolbarStyle", { return Value(me<WindowObj>(self)->toolbarStyle); });
    // The style is stored and the icon size reapplied. applyIconSize receives null when no toolbar
    // is set.
    IMPL(win, "setToolbarStyle:", {
        auto *w = me<WindowObj>(self);
        w->toolbarStyle = arg(a, 0).toInt();
        applyIconSize(as<ToolbarObj>(w->toolbar.object()), w->toolbarStyle);
        return Value();
    });
}

} // namespace ZolToolbar::Runtime::Platform

namespace ZolToolbar::Runtime {

using namespace Platform;

// The holder is looked up as a direct child by object name, so each Qt window maps to the same
// WindowObj on every call. The first call creates the holder and retains a new window object for
// it.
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

// This returns null for an id that is not a window.
QWidget *qtWidgetOfWindow(Id window)
{
    auto *w = as<WindowObj>(window);
    return w ? w->widget.data() : nullptr;
}

} // namespace ZolToolbar::Runtime
