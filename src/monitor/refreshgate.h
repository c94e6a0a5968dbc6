#pragma once
// The guards that stop a refresh or sampling tick, checked in one place. Each
// entry point names the guards it honours, in its own order, and logs in its
// own words which one stopped it.

#include <initializer_list>
#include <optional>

namespace tables {
class AppTables;
}

namespace monitor {

enum class Guard {
    AppMonitoringPaused,    // the application's monitoring flag (window in the background)
    WindowMonitoringPaused, // the main window's own monitoring flag
    MonitoringSuspended,    // the monitoring switch is off
    RefreshThreadLocked,    // the refresh thread's lock
    SearchActive,           // a search is under way
    SearchText,             // the search field holds text
    Analyzing,              // an analysis step is running
    SamplingPass,           // the sampling timer runs a pass
    PauseWalk,              // a pause or resume walk holds a message box open
};

// What the guards read besides the application tables.
struct GateState {
    bool windowMonitoringPaused = false;
    bool monitoringSuspended = false;
    bool refreshThreadLocked = false;
    bool searchText = false;
    bool samplingPass = false;
    bool pauseWalk = false;
};

bool Holds(Guard guard, const GateState &state, const tables::AppTables &tables);

// The first guard of `order` that holds, nullopt when the tick may go on.
std::optional<Guard> FirstStop(std::initializer_list<Guard> order, const GateState &state,
                               const tables::AppTables &tables);

} // namespace monitor
