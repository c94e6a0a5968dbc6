/*
 * Builds one process-wide set of menu actions and sends their triggers, by item name, to handlers
 * that windows or the application object have bound. instance() creates the object on first use,
 * and build() fills name-keyed tables (items, menus, shortcut texts, indexes, construction order)
 * through addRow. Each window then gets its own QMenuBar over the same top-level menu actions, or
 * only their shortcuts. A triggered row calls dispatch, which asks the active window's binding
 * first and the application's next. Edit rows also call the focused widget's own slot of the same
 * name.
 */
#include "mainwindow/mainmenubar.h"

#include "apphost/apphost.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

#include <optional>

namespace {
// Set only after build() has finished and cleared when the object is destroyed, so existing()
// never returns a half-built bar.
MainMenuBar *g_bar = nullptr;

// The top-level window that holds the active window, or nullptr when the application has no active
// window; dispatch then reaches only the application's bindings.
QWidget *frontWindow()
{
    QWidget *w = QApplication::activeWindow();
    return w ? w->window() : nullptr;
}
} // namespace

MainMenuBar &MainMenuBar::instance()
{
    // g_bar is assigned after build(), so a call to existing() made during construction still gets
    // nullptr.
    if (!g_bar) {
        auto *bar = new MainMenuBar;
        bar->build();
        g_bar = bar;
    }
    return *g_bar;
}

MainMenuBar *MainMenuBar::existing()
{
    return g_bar;
}

// Parented to the application object, so it is destroyed with it; the destroyed hook clears g_bar,
// and a later instance() would then build a new bar.
MainMenuBar::MainMenuBar() : QObject(QCoreApplication::instance())
{
    connect(this, &QObject::destroyed, [] { g_bar = nullptr; });
}

// Only the item's text changes; when the bar has no item of that name, nothing happens.
void MainMenuBar::ShowSmartSleep(bool on)
{
    if (QAction *a = item(QStringLiteral("TasksSmartSleepmode")))
        a->setText(on ? QStringLiteral("✓ Smart Sleep Mode") : QStringLiteral("Smart Sleep Mode"));
}

// Example: "Cmd+Shift+k" gives key "k" and modifier text "Cmd+Shift+", which yields Cmd and Shift,
// so the result is Ctrl+Shift+K. Unknown modifier words are ignored, and an empty or unparseable
// key gives an empty sequence.
QKeySequence MainMenuBar::keySequenceFor(const QString &designShortcut)
{
    if (designShortcut.isEmpty())
        return {};
    // The key is the last character; "+" as a key would read "Cmd++".
    const QString key = designShortcut.right(1);
    const QString mods = designShortcut.left(designShortcut.size() - 1);
    Qt::KeyboardModifiers modifiers;
    // SkipEmptyParts drops the empty piece left by the "+" that ends the modifier text.
    for (const QString &part : mods.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed().toLower();
        if (p == QLatin1String("cmd") || p == QLatin1String("command") || p == QLatin1String("ctrl")
            || p == QLatin1String("control"))
            modifiers |= Qt::ControlModifier;
        else if (p == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (p == QLatin1String("option") || p == QLatin1String("opt") || p == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
    }
    // The key is parsed through QKeySequence, so symbols such as "?" map to their key code; only
    // the first key is kept and combined with the modifiers.
    const QKeySequence keyOnly(key.toUpper());
    if (keyOnly.isEmpty())
        return {};
    return QKeySequence(QKeyCombination(modifiers, keyOnly[0].key()));
}

// Registers one row under its name in every table. A second row with the same name replaces the
// earlier hash entries but is appended to m_order again. A non-empty parent must name a menu added
// earlier, because it is looked up in m_menus.
QAction *MainMenuBar::addRow(const QString &parent, const QString &name, const QString &text,
                             const QString &shortcut, int index)
{
    QAction *action = nullptr;
    if (parent.isEmpty()) {
        // A top-level entry of the bar: a menu.
        auto *menu = new QMenu(text);
        menu->setObjectName(name);
        // The menu has no parent, so this connection is what deletes it once this object is
        // destroyed.
        connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
        m_menus.insert(name, menu);
        action = menu->menuAction();
        // Only top-level menus go into m_barActions, the list that installOn copies into each
        // window's bar.
        m_barActions << action;
    } else {
        QMenu *menu = m_menus.value(parent);
        Q_ASSERT(menu);
        // A text of "-" makes a separator, which is still registered under its name like any other
        // row.
        if (text == QLatin1String("-")) {
            action = menu->addSeparator();
        } else {
            action = new QAction(text, this);
            menu->addAction(action);
        }
    }
    action->setObjectName(name);
    action->setVisible(true);
    // Only rows given an index are recorded; itemIndex answers -1 for the rest, and dispatchTo
    // then passes 0.
    if (index >= 0)
        m_indexes.insert(name, index);
    // The design text is stored even when it is empty, so shortcutText returns exactly what was
    // given.
    m_shortcuts.insert(name, shortcut);
    if (!shortcut.isEmpty())
        action->setShortcut(keySequenceFor(shortcut));
    m_items.insert(name, action);
    m_order << name;
    // Separators and menus carry no command; every other row added here, the Edit rows included,
    // sends its name to dispatch when triggered.
    if (!action->isSeparator() && !action->menu())
        connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
    return action;
}

// Adds the menus in bar order (Quolvex, File, Tasks, Edit, Window, Help), each before its rows,
// because addRow finds a parent by name.
void MainMenuBar::build()
{
    // The application menu entries: there is no host application menu here, so
    // they live in a menu that bears the program's name, first in the bar.
    addRow(QString(), QStringLiteral("QuolvexMenu"), QStringLiteral("Quolvex"), QString());
    m_appMenu = m_menus.value(QStringLiteral("QuolvexMenu"));
    // The application menu can still be reached through item() but is left out of itemNames().
    m_order.removeOne(QStringLiteral("QuolvexMenu"));
    addRow(QStringLiteral("QuolvexMenu"), QStringLiteral("AboutWindow"), QStringLiteral("About Quolvex"), QString());
    addRow(QStringLiteral("QuolvexMenu"), QStringLiteral("checkforUpdate"), QStringLiteral("Check for Updates…"),
           QString());
    addRow(QStringLiteral("QuolvexMenu"), QStringLiteral("Settings"), QStringLiteral("Settings…"), QString());
    item(QStringLiteral("Settings"))->setMenuRole(QAction::PreferencesRole);

    addRow(QString(), QStringLiteral("FileMenu"), QStringLiteral("&File"), QString());
    // The quit entry belongs to the File menu's rows but shows as the
    // application menu's last entry.
    {
        // Built by hand rather than through addRow: it is not placed in the File menu, and its
        // trigger does not go through dispatch.
        auto *quit = new QAction(QStringLiteral("&Quit"), this);
        quit->setObjectName(QStringLiteral("FileQuit"));
        quit->setMenuRole(QAction::QuitRole);
        // The repeated Cmd collapses, so this becomes Ctrl+Q.
        quit->setShortcut(keySequenceFor(QStringLiteral("Cmd+Cmd+Q")));
        m_shortcuts.insert(QStringLiteral("FileQuit"), QStringLiteral("Cmd+Cmd+Q"));
        m_items.insert(QStringLiteral("FileQuit"), quit);
        m_order << QStringLiteral("FileQuit");
        m_appMenu->addSeparator();
        m_appMenu->addAction(quit);
        // The application's quit request: its own quit sequence takes over.
        connect(quit, &QAction::triggered, this, [] {
            if (AppHost *app = AppHost::app())
                app->RequestQuit();
        });
    }
    addRow(QStringLiteral("FileMenu"), QStringLiteral("infosmenuitem"), QStringLiteral("Show usage details…"),
           QStringLiteral("Cmd+i"));
    addRow(QStringLiteral("FileMenu"), QStringLiteral("separatormenuitem20"), QStringLiteral("-"), QString());
    addRow(QStringLiteral("FileMenu"), QStringLiteral("closewindowmenuitem0"), QStringLiteral("Close window"),
           QStringLiteral("Cmd+w"));

    addRow(QString(), QStringLiteral("TasksMenu"), QStringLiteral("Tasks"), QString());
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("pauseresumemenuitem"), QStringLiteral("Pause / Resume"),
           QStringLiteral("Cmd+P"));
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("separatormenuitem2"), QStringLiteral("-"), QString());
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("mnuQuitSelectedApp"), QStringLiteral("Quit selected app"),
           QStringLiteral("Cmd+k"));
    // This row carries index 1, which dispatchTo hands to its handler.
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("mnuForceQuitSelectedApp"),
           QStringLiteral("Force quit selected..."), QStringLiteral("Cmd+Shift+k"), 1);
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("separatormenuitem21"), QStringLiteral("-"), QString());
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("FileForcerefreshapplist"), QStringLiteral("Refresh app list"),
           QStringLiteral("Cmd+r"));
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("separatormenuitem210"), QStringLiteral("-"), QString());
    addRow(QStringLiteral("TasksMenu"), QStringLiteral("TasksSmartSleepmode"), QStringLiteral("Smart Sleep mode…"),
           QStringLiteral("Cmd+Shift+Y"));

    addRow(QString(), QStringLiteral("EditMenu"), QStringLiteral("&Edit"), QString());
    struct EditRow {
        const char *name;
        const char *text;
        const char *shortcut;
        const char *slot;
    };
    static const EditRow editRows[] = {
        {"EditUndo", "&Undo", "Cmd+Z", "undo"},
        {"EditSeparator1", "-", "", nullptr},
        {"EditCut", "Cu&t", "Cmd+X", "cut"},
        {"EditCopy", "&Copy", "Cmd+C", "copy"},
        {"EditPaste", "&Paste", "Cmd+V", "paste"},
        {"EditClear", "&Delete", "", "del"},
        {"EditSeparator2", "-", "", nullptr},
        {"EditSelectAll", "Select &All", "Cmd+A", "selectAll"},
    };
    for (const EditRow &row : editRows) {
        addRow(QStringLiteral("EditMenu"), QString::fromUtf8(row.name), QString::fromUtf8(row.text),
               QString::fromUtf8(row.shortcut));
        // No handler of the program: the focused text field's own editing.
        if (row.slot) {
            // The slot name points into the static table, so the lambda can keep the raw pointer.
            const char *slot = row.slot;
            // This runs in addition to the dispatch connection that addRow already made, so both a
            // bound handler and the focused widget's slot see the command.
            connect(item(QString::fromUtf8(row.name)), &QAction::triggered, this, [this, slot] { editCommand(slot); });
        }
    }

    addRow(QString(), QStringLiteral("WindowMenu"), QStringLiteral("Window"), QString(), 0);
    addRow(QStringLiteral("WindowMenu"), QStringLiteral("WindowQuolvexMenu"), QStringLiteral("Active Apps"),
           QStringLiteral("Cmd+Shift+1"));

    addRow(QString(), QStringLiteral("HelpMenu"), QStringLiteral("&Help"), QString());
    addRow(QStringLiteral("HelpMenu"), QStringLiteral("HelpDocumentationMenu"), QStringLiteral("Help Center"),
           QStringLiteral("Cmd+?"));
    addRow(QStringLiteral("HelpMenu"), QStringLiteral("UntitledSeparator"), QStringLiteral("-"), QString());
    addRow(QStringLiteral("HelpMenu"), QStringLiteral("HelpSmartAssistant"), QStringLiteral("Smart Assistant"),
           QStringLiteral("Cmd+Option+?"));
}

// For "copy", looks up "copy()" in the focused widget's meta-object and invokes it only when that
// method is listed; with no focused widget or no such method, the command is dropped.
void MainMenuBar::editCommand(const char *slot)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

QMenuBar *MainMenuBar::installOn(QMainWindow *window)
{
    if (!window)
        return nullptr;
    // A direct child already named MainMenuBar is returned as is, so repeated calls never add a
    // second bar.
    if (QMenuBar *existingBar = window->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"), Qt::FindDirectChildrenOnly))
        return existingBar;
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    // A non-native bar is drawn inside the window itself.
    bar->setNativeMenuBar(false);
    // Every window's bar holds the same top-level menu actions, so a change to an action's text or
    // state shows in all of them.
    for (QAction *a : m_barActions)
        bar->addAction(a);
    window->setMenuBar(bar);
    return bar;
}

void MainMenuBar::installShortcutsOn(QWidget *window)
{
    if (!window)
        return;
    // Skips separators, menus, rows without a shortcut and actions the window already has, so a
    // second call adds nothing.
    for (QAction *a : std::as_const(m_items))
        if (!a->isSeparator() && !a->menu() && !a->shortcut().isEmpty() && !window->actions().contains(a))
            window->addAction(a);
}

QAction *MainMenuBar::item(const QString &name) const
{
    return m_items.value(name, nullptr);
}

void MainMenuBar::bind(QObject *owner, const QString &name, Handler handler)
{
    // The plain handler is wrapped to ignore the index, so both kinds of handler share one binding
    // list.
    bindIndexed(owner, name, [handler = std::move(handler)](int) { return handler(); });
}

void MainMenuBar::bindIndexed(QObject *owner, const QString &name, IndexedHandler handler)
{
    // operator[] creates an empty list for a name seen for the first time.
    QList<Binding> &list = m_bindings[name];
    // Drops bindings whose owner has been destroyed (the QPointer reads null) and this owner's
    // previous binding, so each live owner keeps at most one handler per name and a new bind
    // replaces the old one.
    for (auto it = list.begin(); it != list.end();) {
        if (!it->owner || it->owner == owner)
            it = list.erase(it);
        else
            ++it;
    }
    list.append(Binding{owner, std::move(handler)});
}

bool MainMenuBar::isBound(QObject *owner, const QString &name) const
{
    // A binding whose owner is gone never counts.
    for (const Binding &b : m_bindings.value(name))
        if (b.owner && b.owner == owner)
            return true;
    return false;
}

bool MainMenuBar::dispatch(const QString &name)
{
    return dispatchTo(frontWindow(), name);
}

bool MainMenuBar::dispatchTo(QObject *window, const QString &name)
{
    const int index = itemIndex(name);
    auto run = [&](QObject *owner) -> std::optional<bool> {
        if (!owner)
            return std::nullopt;
        // Copy: a handler may close its window and so drop its binding.
        const QList<Binding> bindings = m_bindings.value(name);
        for (const Binding &b : bindings)
            if (b.owner && b.owner == owner)
                return b.handler(index < 0 ? 0 : index);
        return std::nullopt;
    };
    // A window handler that answers false, or a window with no binding, lets the application's
    // handler try next.
    if (QObject *w = window) {
        if (run(w).value_or(false))
            return true;
    }
    QObject *app = QCoreApplication::instance();
    // When the application itself was given as the window, it has already been asked; a second run
    // would call its handler twice.
    if (window == app)
        return false;
    // With a nullptr window, this is the only call made.
    return run(app).value_or(false);
}
