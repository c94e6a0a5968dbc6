/*
 * Quolvex::CheckForUpdates does nothing and ignores its flag.
 */
#include "app/quolvex.h"

void Quolvex::CheckForUpdates(bool) {}
