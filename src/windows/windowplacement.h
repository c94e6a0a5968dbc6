#pragma once
// What the About, permission and retro windows share: their place when they
// are made, and the fixed colour of their texts.

#include <QColor>
#include <QWidget>

namespace windows {

// Centres a newly made window on the main screen.
void centreOnMainScreen(QWidget *window);
// One text colour for the light and the dark appearance.
void setTextColour(QWidget *label, const QColor &colour);
// Shows the main window (making it when none is open) and brings it forward.
void showMainWindow();

} // namespace windows
