#pragma once
// What the About, permission and retro windows share: their place when they
// are made, controls placed by their rectangle in the window, and labels made
// from their design values.

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QWidget>

namespace windows {

// Centres a newly made window on the main screen.
void centreOnMainScreen(QWidget *window);
// Places a control by its rectangle in its window's coordinates, also when it
// lies inside another control.
void place(QWidget *control, const QRect &windowRect);

struct LabelDesign {
    QString name;
    QString text; // plain text
    QRect windowRect;
    QColor colour = Qt::black; // one colour for the light and the dark appearance
    int px = 0;                // 0: the default size
    bool bold = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool multiLine = false;
    bool selectable = false;
};
QLabel *makeLabel(QWidget *parent, const LabelDesign &design);

// Shows the main window (making it when none is open) and brings it forward.
void showMainWindow();

} // namespace windows
