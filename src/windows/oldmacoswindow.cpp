/*
 * Builds the two borderless retro windows: a main one drawn as a single picture with invisible hot
 * spots, and an error box. Presses on the picture come in through Canvas1's mouseDown. pressAt
 * looks up the spot in the retrohits table, runs that spot's handler and remembers the spot when
 * the handler claims the press; later drags reach dragAt, which moves the window only for a
 * claimed title strip. The drag offset recorded at the press is the state the press and its drags
 * share. The close box and a press on the error box both close the two windows and bring the main
 * window back.
 */
#include "windows/oldmacoswindow.h"

#include "apphost/apphost.h"
#include "framework/canvas.h"
#include "mainwindow/mainmenubar.h"
#include "platform/urlopener.h"
#include "windows/logic/pictures.h"
#include "windows/picturecanvas.h"
#include "windows/windowdesign.h"

#include <QPointer>
#include <QUrl>

using windowslogic::RetroSpot;

namespace {

// Both retro windows: borderless, fixed, titled "Untitled" for the window
// list, centred on the main screen when made.
void setUpRetroFrame(QWidget *window, const QString &name, QSize size)
{
    window->setObjectName(name);
    window->setWindowTitle(QStringLiteral("Untitled"));
    window->setFixedSize(size);
    windows::centreOnMainScreen(window);
    // No menu bar and no handlers of their own: only the program's commands
    // answer here ("Close window" among them finds none).
    MainMenuBar::instance().installShortcutsOn(window);
}

} // namespace

OldmacosWindow::OldmacosWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setUpRetroFrame(this, QStringLiteral("OldmacosWindow"), windowslogic::kRetroWindowSize);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("macos7window")));
    Canvas1->setGeometry(QRect(QPoint(0, 0), windowslogic::kRetroWindowSize));
    // The result of pressAt goes back to the canvas as the press's claim.
    Canvas1->mouseDown = [this](qint64 x, qint64 y) { return pressAt(QPoint(int(x), int(y))); };
    Canvas1->mouseDrag = [this](qint64 x, qint64 y) { dragAt(QPoint(int(x), int(y))); };

    // The hot spots draw nothing; the picture routes the mouse to them.
    for (const windowslogic::RetroSpotArea &area : windowslogic::RetroWindowSpots()) {
        QWidget *spot = nullptr;
        if (area.spot == RetroSpot::LinkStrip) {
            // Only the link strip paints, in white; the other spots are plain widgets that draw
            // nothing.
            auto *strip = new framework::Canvas(Canvas1);
            strip->paint = [strip](QPainter &p) { p.fillRect(strip->rect(), Qt::white); };
            Rectangle1 = strip;
            spot = strip;
        } else {
            spot = new QWidget(Canvas1);
        }
        spot->setObjectName(area.name);
        spot->setGeometry(area.rect);
        spot->setFocusPolicy(Qt::NoFocus);
        // Transparent to the mouse, so every press lands on Canvas1 and goes through pressAt
        // rather than to the spot's own widget.
        spot->setAttribute(Qt::WA_TransparentForMouseEvents);
        switch (area.spot) {
        case RetroSpot::ErrorButton: Canvas2 = spot; break;
        case RetroSpot::Body: Canvas3 = spot; break;
        case RetroSpot::CloseBox: Canvas4 = spot; break;
        case RetroSpot::TitleStrip: Canvas5 = spot; break;
        default: break;
        }
    }
    // Rectangle1 is set by the loop above, since LinkStrip is in the table; both captions are its
    // children.
    Label1 = windows::makeLabel(Rectangle1, {QStringLiteral("Label1"), QStringLiteral("For the Pixel Gazette"),
                                             QRect(8, 346, 142, 20), Qt::black, 11, true, false, Qt::AlignCenter});
    Label2 = windows::makeLabel(Rectangle1, {QStringLiteral("Label2"), QStringLiteral("Go to the website"),
                                             QRect(250, 344, 124, 20), Qt::black, 11, false, true, Qt::AlignCenter});
    // A press on a caption is a press on the strip under it.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString OldmacosWindow::WebPageUrl()
{
    return AppHost::WebBaseUrl() + QStringLiteral("/gazette/1996/classic-desktop");
}

QWidget *OldmacosWindow::control(RetroSpot spot) const
{
    switch (spot) {
    case RetroSpot::ErrorButton: return Canvas2;
    case RetroSpot::Body: return Canvas3;
    case RetroSpot::CloseBox: return Canvas4;
    case RetroSpot::TitleStrip: return Canvas5;
    case RetroSpot::LinkStrip: return Rectangle1;
    case RetroSpot::None: break;
    }
    // None maps to the picture itself, so a press off the spots still gets local coordinates.
    return Canvas1;
}

bool OldmacosWindow::pressAt(QPoint at)
{
    // Cleared first, so a press that is not claimed ends any earlier drag.
    m_claimed = RetroSpot::None;
    const RetroSpot spot = windowslogic::RetroSpotAt(at);
    QWidget *target = control(spot);
    // Each handler gets coordinates in its own control's frame: a press at (50, 10) reaches the
    // title strip, which starts at x 27, as (23, 10).
    const QPoint local = target->mapFrom(this, at);
    // A handler may close this window: nothing touches it after a close.
    QPointer<OldmacosWindow> self(this);
    bool claimed = false;
    switch (spot) {
    case RetroSpot::ErrorButton: claimed = Canvas2_MouseDown(target, local.x(), local.y()); break;
    case RetroSpot::Body: claimed = Canvas3_MouseDown(target, local.x(), local.y()); break;
    case RetroSpot::CloseBox: claimed = Canvas4_MouseDown(target, local.x(), local.y()); break;
    case RetroSpot::TitleStrip: claimed = Canvas5_MouseDown(target, local.x(), local.y()); break;
    case RetroSpot::LinkStrip: claimed = Rectangle1_MouseDown(target, local.x(), local.y()); break;
    case RetroSpot::None: break;
    }
    // The close box closes this window; once it is gone, nothing is recorded and the press counts
    // as unclaimed.
    if (!self)
        return false;
    if (claimed)
        m_claimed = spot;
    return claimed;
}

void OldmacosWindow::dragAt(QPoint at)
{
    // Only a claimed title strip moves the window; a drag after a body press has offsets recorded
    // but moves nothing.
    if (!windowslogic::DragsWindow(m_claimed))
        return;
    const QPoint local = Canvas5->mapFrom(this, at);
    Canvas5_MouseDrag(Canvas5, local.x(), local.y());
}

void OldmacosWindow::recordDragOffsets()
{
    // The pointer's offset inside the window at the press: a pointer at (500, 300) with the window
    // at (400, 250) gives (100, 50).
    const QPoint offset = windowslogic::DragOffset(Canvas1->pointerGlobal(), pos());
    dragOffsetX = offset.x();
    dragOffsetY = offset.y();
}

bool OldmacosWindow::Canvas2_MouseDown(QWidget *, qint64, qint64)
{
    OldmacosError *box = OldmacosError::instance();
    box->show();
    box->raise();
    // Not claimed, so no drag follows; instance() is used where the close box uses existing(), so
    // here the box is shown.
    return false;
}

bool OldmacosWindow::Canvas3_MouseDown(QWidget *, qint64, qint64)
{
    recordDragOffsets();
    return true;
}

bool OldmacosWindow::Canvas4_MouseDown(QWidget *, qint64, qint64)
{
    // Closing asks no question: an error box that is not open is not made.
    if (OldmacosError *box = OldmacosError::existing())
        box->close();
    // The retro window is looked up with existing() rather than closed through this, the same way
    // as the box.
    if (OldmacosWindow *retro = OldmacosWindow::existing())
        retro->close();
    windows::showMainWindow();
    return false;
}

bool OldmacosWindow::Canvas5_MouseDown(QWidget *, qint64, qint64)
{
    recordDragOffsets();
    return true;
}

void OldmacosWindow::Canvas5_MouseDrag(QWidget *control, qint64, qint64)
{
    QWidget *window = control->window();
    // Keeps the grabbed point under the pointer: a pointer at (600, 320) minus the offset (100,
    // 50) puts the window at (500, 270).
    window->move(windowslogic::DraggedTopLeft(Canvas1->pointerGlobal(), QPoint(int(dragOffsetX), int(dragOffsetY))));
}

bool OldmacosWindow::Rectangle1_MouseDown(QWidget *, qint64, qint64)
{
    // The address is the web base followed by a fixed path; the press is not claimed, so no drag
    // follows.
    platform::openUrl(QUrl(WebPageUrl()));
    return false;
}

OldmacosError::OldmacosError() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setUpRetroFrame(this, QStringLiteral("OldmacosError"), windowslogic::kRetroErrorSize);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("macos7error")));
    // One row taller than the box: its last row lies outside.
    Canvas1->setGeometry(QRect(QPoint(0, 0), windowslogic::kRetroErrorPictureSize));
    Canvas1->mouseDown = [this](qint64 x, qint64 y) { return Canvas1_MouseDown(Canvas1, x, y); };
}

bool OldmacosError::Canvas1_MouseDown(QWidget *, qint64, qint64)
{
    // A double press acts on its first press only: the box is gone after it.
    if (m_pressed)
        return false;
    // Set before the close, so a second press that arrives after it returns at once.
    m_pressed = true;
    close();
    if (OldmacosWindow *retro = OldmacosWindow::existing())
        retro->close();
    // The main window comes back after both retro windows have closed, as with the close box.
    windows::showMainWindow();
    return false;
}
