#pragma once
// The program's one menu bar, built once as shared actions. Each window that
// shows it gets its own QMenuBar over the same actions (installOn). Windows and
// the application object bind handlers by item name; a command goes to the
// active window's handler first and, when that one answers false or there is
// none, to the application's.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMainWindow;
class QMenuBar;

class MainMenuBar : public QObject {
    Q_OBJECT
public:
    // The one instance, made at the first reference.
    static MainMenuBar &instance();
    // The instance when it exists, else nullptr (never creates).
    static MainMenuBar *existing();

    // Gives window a menu bar over the shared actions (once per window).
    QMenuBar *installOn(QMainWindow *window);
    // For a window that shows no bar of its own (a small transient window):
    // the bar's shortcuts work while it is the active window.
    void installShortcutsOn(QWidget *window);

    // The item of that name, nullptr when the bar has none. Menus are items too.
    QAction *item(const QString &name) const;
    // Names of every item in the order of construction.
    QStringList itemNames() const { return m_order; }
    // The design shortcut text stored on the item ("Cmd+Cmd+Q").
    QString shortcutText(const QString &name) const { return m_shortcuts.value(name); }
    // Index of an indexed item, -1 for the others.
    int itemIndex(const QString &name) const { return m_indexes.value(name, -1); }

    // The Tasks menu's Smart Sleep item carries a check mark while the mode is
    // on; every place that switches the mode calls this.
    void ShowSmartSleep(bool on);

    // Handler binding. owner is a window or the application object; a binding
    // goes when its owner is destroyed. A handler answers true when it handled
    // the command. Indexed items hand their Index to the handler.
    using Handler = std::function<bool()>;
    using IndexedHandler = std::function<bool(int index)>;
    void bind(QObject *owner, const QString &name, Handler handler);
    void bindIndexed(QObject *owner, const QString &name, IndexedHandler handler);
    bool isBound(QObject *owner, const QString &name) const;

    // Runs the command of the item name as a choice of the user would: the
    // active window's handler, then the application's. True when one of them
    // handled it.
    bool dispatch(const QString &name);
    // The same with an explicit front window (nullptr: the application only).
    bool dispatchTo(QObject *window, const QString &name);

    // The design shortcut text as a key sequence: Cmd becomes Ctrl, Option
    // becomes Alt, a modifier named twice counts once, the key's letter case
    // carries no meaning.
    static QKeySequence keySequenceFor(const QString &designShortcut);

private:
    MainMenuBar();
    void build();
    QAction *addRow(const QString &parent, const QString &name, const QString &text, const QString &shortcut,
                    int index = -1);
    void editCommand(const char *slot);

    struct Binding {
        QPointer<QObject> owner;
        IndexedHandler handler;
    };
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QString> m_shortcuts;
    QHash<QString, int> m_indexes;
    QStringList m_order;
    QList<QAction *> m_barActions; // the bar's top-level entries, in order
    QMenu *m_appMenu = nullptr;
    QHash<QString, QList<Binding>> m_bindings;
};
