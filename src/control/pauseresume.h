#pragma once
// Pause and resume of applications by name: the walk over the selected rows,
// the steps it shares with Smart Sleep and the quit of one application, over
// the application tables and the process table.

#include "applist/appstate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class QWidget;
namespace framework {
class ListBox;
}
namespace tables {
class AppTables;
}

namespace control {

inline const QString &kActive = appstate::Active;
inline const QString &kPaused = appstate::Paused;
inline const QString &kLoadingCell = appstate::LoadingCell;

// What pausing needs from the window that shows the list.
class PauseHost {
public:
    virtual ~PauseHost() = default;
    // The list, nullptr when the window has none.
    virtual framework::ListBox *List() = 0;
    // The parent of the message boxes.
    virtual QWidget *DialogParent() = 0;
    virtual void RefreshAppList() = 0;
    virtual bool FirstDisplayDone() = 0;
    virtual void UpdatePauseButtonState() = 0;
    virtual void UpdateCPULabel() = 0;
    virtual void UpdateCPUGain() = 0;
    virtual void UpdateAppListDisplay() = 0;
    virtual void SyncInfosWinPauseButton(const QString &name) = 0;
    // The sampling timer runs (it is switched on when it never ran).
    virtual void StartSamplingTimer() = 0;
    // The user excluded the application: it has no row, so it is never paused.
    virtual bool IsExcluded(const QString &name) = 0;
};

// Stops every process of the application; on success records the state, the
// cells of its rows and the kept CPU text. Tells the user of an excluded or a
// closed application (and asks for a rebuild) or of a refused signal.
void PauseOneApp(PauseHost &host, tables::AppTables &tables, const QString &name);
// Continues every process of the application, the reverse road.
void ResumeOneApp(PauseHost &host, tables::AppTables &tables, const QString &name);
// After a walk: pause button caption, details window, repaint, gained label.
void FinishToggle(PauseHost &host);
// The walk over the selected rows: each application once, paused when it is
// active and resumed when it is paused.
void TogglePause(PauseHost &host, tables::AppTables &tables);
// One application by its name, whatever the list selects: resumed when it is
// paused, paused otherwise; then the list's cells, the details window and the
// footer follow.
void ToggleNamedApp(PauseHost &host, tables::AppTables &tables, const QString &name);
// Resume through the kept process id; the application is measured again.
void ResumeByProcessId(PauseHost &host, tables::AppTables &tables, QHash<QString, QDateTime> &lastAnalysis,
                       const QString &name);
// Continues a paused application before it is asked to quit; the state table
// and its rows follow. False when it was paused and could not be continued.
bool ResumeBeforeQuit(PauseHost &host, tables::AppTables &tables, const QString &name);
// The application was just excluded: its Smart Sleep clock stops and, when it
// was paused here, it is continued as a resume does, quietly when it is gone.
void ReleaseExcludedApp(PauseHost &host, tables::AppTables &tables, QHash<QString, double> &sleepTracking,
                        const QString &name);
// Asks every process of exactly that name to end.
void TerminateApp(const QString &name);

// Marks a walk (or a Smart Sleep pause) as running while it lives.
class WalkGuard {
public:
    WalkGuard();
    ~WalkGuard();
    WalkGuard(const WalkGuard &) = delete;
    WalkGuard &operator=(const WalkGuard &) = delete;
};
bool WalkRunning();

} // namespace control
