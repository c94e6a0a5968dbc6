/*
 * Maps points in the retro window to hot spots from a fixed table and gives the press and drag
 * rules and the drag arithmetic. RetroSpotAt walks the table from its end, so the later area wins
 * where two overlap.
 */
#include "windows/logic/retrohits.h"

namespace windowslogic {

const QList<RetroSpotArea> &RetroWindowSpots()
{
    static const QList<RetroSpotArea> spots = {
        {RetroSpot::ErrorButton, QStringLiteral("Canvas2"), QRect(272, 27, 100, 42)},
        {RetroSpot::Body, QStringLiteral("Canvas3"), QRect(0, 81, 361, 241)},
        {RetroSpot::CloseBox, QStringLiteral("Canvas4"), QRect(0, 0, 30, 22)},
        {RetroSpot::TitleStrip, QStringLiteral("Canvas5"), QRect(27, 0, 354, 22)},
        {RetroSpot::LinkStrip, QStringLiteral("Rectangle1"), QRect(2, 343, 372, 23)},
    };
    return spots;
}

RetroSpot RetroSpotAt(QPoint p)
{
    const QList<RetroSpotArea> &spots = RetroWindowSpots();
    // Example: (28, 10) lies in both the close box and the title strip; the walk from the end
    // returns TitleStrip.
    for (auto it = spots.crbegin(); it != spots.crend(); ++it)
        if (it->rect.contains(p))
            return it->spot;
    return RetroSpot::None;
}

bool ClaimsPress(RetroSpot spot)
{
    return spot == RetroSpot::TitleStrip || spot == RetroSpot::Body;
}

bool DragsWindow(RetroSpot spot)
{
    return spot == RetroSpot::TitleStrip;
}

QPoint DragOffset(QPoint pointerGlobal, QPoint windowTopLeft)
{
    return pointerGlobal - windowTopLeft;
}

QPoint DraggedTopLeft(QPoint pointerGlobal, QPoint offset)
{
    return pointerGlobal - offset;
}

} // namespace windowslogic
