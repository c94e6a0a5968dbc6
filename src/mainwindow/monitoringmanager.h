#pragma once
// The monitoring switch: stops the main window's own sampling and refresh while
// the user does not look at it, and starts them again.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

namespace MonitoringManager {

// True while monitoring is suspended.
inline bool IsMonitoringPaused = false;
// Never set by the program; the refresh thread skips its pass while it is true.
inline bool IsRefreshThreadLocked = false;

void Start();
void Suspend();
void Resume();
void CloseAll();

} // namespace MonitoringManager
