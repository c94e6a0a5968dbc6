#pragma once
// Pause and resume of applications by name: the steps the main window's walk
// over the selected rows and the Smart Sleep step share.

#include "applist/appstate.h"
#include <QString>

class MainWindow;

namespace control {

inline const QString &kActive = appstate::Active;
inline const QString &kPaused = appstate::Paused;
inline const QString &kLoadingCell = appstate::LoadingCell;

// Stops every process of the application; on success records the state, the
// cells of its rows and the kept CPU text. Tells the user of a closed
// application (and asks for a rebuild) or of a refused signal.
void PauseOneApp(MainWindow &w, const QString &name);
// Continues every process of the application, the reverse road.
void ResumeOneApp(MainWindow &w, const QString &name);
// After a walk: pause button caption, details window, repaint, gained label.
void FinishToggle(MainWindow &w);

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
