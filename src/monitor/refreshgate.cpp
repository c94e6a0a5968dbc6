/*
 * Decides whether a refresh or sampling tick must stop. Holds reads one guard:
 * AppMonitoringPaused, SearchActive and Analyzing come from the application tables, and every
 * other guard comes from the GateState the caller fills in. FirstStop walks the caller's order and
 * returns the first guard that holds, so that order decides which reason the caller ends up
 * logging.
 */
#include "monitor/refreshgate.h"

#include "tables/apptables.h"

namespace monitor {

bool Holds(Guard guard, const GateState &state, const tables::AppTables &tables)
{
    switch (guard) {
    case Guard::AppMonitoringPaused:
        return tables.IsAppMonitoringPaused;
    case Guard::WindowMonitoringPaused:
        return state.windowMonitoringPaused;
    case Guard::MonitoringSuspended:
        return state.monitoringSuspended;
    case Guard::RefreshThreadLocked:
        return state.refreshThreadLocked;
    case Guard::SearchActive:
        return tables.IsSearchActive;
    case Guard::SearchText:
        return state.searchText;
    case Guard::Analyzing:
        return tables.IsAnalyzing;
    case Guard::SamplingPass:
        return state.samplingPass;
    case Guard::PauseWalk:
        return state.pauseWalk;
    }
    // Reached only for a value outside the enum's named cases; such a guard counts as not holding.
    return false;
}

std::optional<Guard> FirstStop(std::initializer_list<Guard> order, const GateState &state,
                               const tables::AppTables &tables)
{
    for (Guard guard : order) {
        if (Holds(guard, state, tables))
            return guard;
    }
    // An empty order also ends here, so with no guards named the tick always goes on.
    return std::nullopt;
}

} // namespace monitor
