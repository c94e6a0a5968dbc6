#pragma once
// Where the retro window and its error box answer the mouse. The retro window
// is one picture; its hot spots are areas over it, each tied to one handler.
// The table is in the order the spots are made: a later spot lies above an
// earlier one where they overlap (the title strip over the close box's last
// three columns). The two captions on the link strip pass their presses on to
// the strip.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace windowslogic {

enum class RetroSpot {
    None,        // the picture alone: a press runs nothing
    ErrorButton, // Canvas2: shows the error box
    Body,        // Canvas3: records the drag offsets, claims the press
    CloseBox,    // Canvas4: closes both retro windows, brings the main window back
    TitleStrip,  // Canvas5: records the drag offsets, then drags the window
    LinkStrip,   // Rectangle1: opens the web page
};

struct RetroSpotArea {
    RetroSpot spot;
    QString name; // the control's name
    QRect rect;   // in the window's coordinates
};

inline constexpr QSize kRetroWindowSize{381, 373};
inline constexpr QSize kRetroErrorSize{368, 124};
// The error box's picture is one row taller than the box; that row is cut off.
inline constexpr QSize kRetroErrorPictureSize{368, 125};

// The hot spots in the order they are made.
const QList<RetroSpotArea> &RetroWindowSpots();
// The spot that takes a press at p (window coordinates); None off the spots.
RetroSpot RetroSpotAt(QPoint p);
// Whether a press on the spot is claimed, so that the drag after it goes to the
// same spot.
bool ClaimsPress(RetroSpot spot);
// Whether a drag after a claimed press on the spot moves the window.
bool DragsWindow(RetroSpot spot);

// The pointer's offset from the window's top-left corner at a press, and the
// window's top-left corner that keeps the grabbed point under the pointer.
QPoint DragOffset(QPoint pointerGlobal, QPoint windowTopLeft);
QPoint DraggedTopLeft(QPoint pointerGlobal, QPoint offset);

} // namespace windowslogic
