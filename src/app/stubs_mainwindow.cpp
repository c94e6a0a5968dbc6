// Least bodies of windows that start-up reaches and that their own area has not
// built yet.

#include "app/appwindows.h"

namespace appwindows {
void ShowLaunchLoadingWindow() {}
} // namespace appwindows
