// Least bodies of the windows that the list actions and the menu commands
// reach, until their own areas build them: no settings or About window opens
// yet.

#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"

namespace windowentries {
void ShowSettingsWindow() {}
void ShowAboutWindow() {}
} // namespace windowentries
