#pragma once
// Helpers shared by the list actions, the menu commands and the main toolbar.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include <QColor>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>

class QMenu;
class QAction;
class QPalette;
class MainWindow;

namespace listactions {

// The texts of both context menus, in order; "-" is a separator.
QStringList contextMenuEntryTexts();
// Appends the entries to menu.
void fillContextMenu(QMenu *menu);

// Enables or greys out the details item of the main toolbar, when it exists.
void setInfoToolbarItemEnabled(bool enabled);

// Whether the palette is a dark appearance (dark window background).
bool isDark(const QPalette &palette);

// What the list paints behind one row: nothing of its own (the list's own
// background and selection), or a colour that covers the whole cell. The
// stripe of an even row is painted first in either case.
struct RowBackground {
    std::optional<QColor> stripe; // even rows
    std::optional<QColor> fill;   // paused rows: covers the cell, no selection highlight
    bool painted = false;         // the handler's result
};
RowBackground rowBackgroundFor(int row, int rowCount, const QString &name, bool selected,
                               const QHash<QString, QString> &states, bool dark);

// The footer glyph's colour, hovered or at rest, for the palette.
QColor glyphColour(bool hover, const QPalette &palette);

// Calls fn when an event of one of the types reaches watched; fn answers
// whether the event is consumed.
void hookEvents(QObject *watched, QList<QEvent::Type> types, std::function<bool(QEvent *)> fn);

// ---- commands on an application, by its literal name ----

// Brings an existing window of the application forward (never launches it).
void raiseExisting(const QString &name);
// Asks the application to quit by closing its windows politely. False when
// no window of it was found.
bool quitPolitely(const QString &name);
// SIGTERM to every process of that name. False when none was signalled.
bool quitBySignal(const QString &name);

struct ForceQuitOutcome {
    enum class Kind { LookupFailed, NotRunning, Killed, NoneSignalled } kind = Kind::NotRunning;
    int killed = 0;
};
// SIGKILL to every process of that exact name.
ForceQuitOutcome forceQuit(const QString &name);

enum class RevealOutcome { Revealed, NotFound, Failed };
// Shows the application's executable in the file manager.
RevealOutcome revealInFileManager(const QString &name);

} // namespace listactions
