// Acting on another application by its literal name. Nothing here runs a
// command line: names go to the process table, the desktop session, the
// locator and the file manager as data.

#include "apphost/apphost.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"
#include "platform/applocator.h"
#include "platform/desktopsession.h"
#include "platform/filemanager.h"
#include "platform/processtable.h"

#include <QMenu>
#include <QPalette>

#include <csignal>

namespace listactions {

// Both context menus are built from this one list, and the menu handlers compare each chosen
// action's text against these same strings. An entry renamed here must therefore be renamed in
// those comparisons too.
QStringList contextMenuEntryTexts()
{
    return {QStringLiteral("Show informations…"), QStringLiteral("Pause / Resume"), QStringLiteral("-"),
            QStringLiteral("Refresh app list"),   QStringLiteral("-"),              QStringLiteral("Show in File Manager"),
            QStringLiteral("-"),                  QStringLiteral("Quit"),           QStringLiteral("Force quit...")};
}

void fillContextMenu(QMenu *menu)
{
    for (const QString &text : contextMenuEntryTexts()) {
        // The "-" marker becomes a separator and never an action, so it can never reach a handler
        // as a chosen text.
        if (text == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(text);
    }
}

namespace {
class EventHook : public QObject {
public:
    // The hook is parented to watched, so it is deleted along with watched and needs no owner of
    // its own.
    EventHook(QObject *watched, QList<QEvent::Type> types, std::function<bool(QEvent *)> fn)
        : QObject(watched), m_types(std::move(types)), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    // Events of other types pass on untouched. A listed type is consumed only when fn returns
    // true.
    bool eventFilter(QObject *, QEvent *e) override { return m_types.contains(e->type()) && m_fn(e); }

private:
    QList<QEvent::Type> m_types;
    std::function<bool(QEvent *)> m_fn;
};
} // namespace

void hookEvents(QObject *watched, QList<QEvent::Type> types, std::function<bool(QEvent *)> fn)
{
    // A null target installs nothing, and fn is dropped.
    if (watched)
        new EventHook(watched, std::move(types), std::move(fn));
}

void raiseExisting(const QString &name)
{
    const auto pids = platform::ProcessTable::instance().pidsOf(name);
    // A failed lookup (no value) and an empty one both do nothing, so the application is never
    // launched from here.
    if (pids && !pids->isEmpty())
        platform::DesktopSession::instance().raiseWindowOf(*pids);
}

bool quitPolitely(const QString &name)
{
    const auto pids = platform::ProcessTable::instance().pidsOf(name);
    if (!pids || pids->isEmpty())
        return false;
    // Success means at least one window was asked to close, not that the application has exited.
    return platform::DesktopSession::instance().closeWindowsOf(*pids) > 0;
}

bool quitBySignal(const QString &name)
{
    return platform::ProcessTable::instance().signalAll(name, SIGTERM) > 0;
}

ForceQuitOutcome forceQuit(const QString &name)
{
    platform::ProcessTable &table = platform::ProcessTable::instance();
    const auto pids = table.pidsOf(name);
    // No value means the lookup itself failed. That case is kept apart from an empty result, where
    // no process carries the name.
    if (!pids)
        return {ForceQuitOutcome::Kind::LookupFailed, 0};
    if (pids->isEmpty())
        return {ForceQuitOutcome::Kind::NotRunning, 0};
    int killed = 0;
    // Each pid is signalled on its own, together with the name, so killed counts only the pids the
    // table reports as signalled. For example, three pids with one refused give Killed with killed
    // == 2.
    for (pid_t pid : *pids)
        if (table.signalPid(pid, name, SIGKILL))
            ++killed;
    return {killed > 0 ? ForceQuitOutcome::Kind::Killed : ForceQuitOutcome::Kind::NoneSignalled, killed};
}

RevealOutcome revealInFileManager(const QString &name)
{
    // The path is trimmed first, so a path made only of blanks counts as NotFound rather than
    // reaching the file manager.
    const QString path = platform::AppLocator::instance().executablePath(name).trimmed();
    if (path.isEmpty())
        return RevealOutcome::NotFound;
    return platform::FileManager::instance().reveal(path) ? RevealOutcome::Revealed : RevealOutcome::Failed;
}

} // namespace listactions
