#pragma once
// The other windows as the list actions and the menu commands reach them: the
// details window, the settings window and the About window. Each window's own
// code defines these.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include <QString>

class QWidget;

namespace windowentries {

// The details window (InfosWin), when one exists.
bool InfosWinIsVisible();
// Closes it; its closing keeps its place in the application object.
void InfosWinClose();
// Places it (creating it, hidden, when none exists).
void InfosWinMoveTo(int left, int top);
// Tells a user who may not see the details so and answers true; asked
// before the window is shown.
bool InfosWinRefused(QWidget *parent);
// Shows it, not modally (creating it when none exists).
void InfosWinShow();

// Shows the settings window, or brings the open one forward.
void ShowSettingsWindow();
// Shows the Smart Sleep preference in the settings window, when one is open.
void ShowSmartSleepInSettings(bool on);
// Shows the About window, or brings the open one forward.
void ShowAboutWindow();

} // namespace windowentries
