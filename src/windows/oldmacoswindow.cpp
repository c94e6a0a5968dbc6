#include "windows/oldmacoswindow.h"

#include "app/quolvex.h"
#include "framework/canvas.h"
#include "mainwindow/mainmenubar.h"
#include "platform/urlopener.h"
#include "windows/logic/pictures.h"
#include "windows/picturecanvas.h"
#include "windows/windowplacement.h"

#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

using windowslogic::RetroSpot;

namespace {

QLabel *makeCaption(QWidget *parent, const QString &name, const QString &text, bool bold, bool underline,
                    const QRect &windowRect)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    windows::setTextColour(label, Qt::black);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    f.setPixelSize(11);
    f.setBold(bold);
    f.setUnderline(underline);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(QRect(parent->mapFrom(parent->window(), windowRect.topLeft()), windowRect.size()));
    // A press on a caption is a press on the strip under it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

OldmacosWindow::OldmacosWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OldmacosWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(windowslogic::kRetroWindowSize);
    windows::centreOnMainScreen(this);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("macos7window")));
    Canvas1->setGeometry(QRect(QPoint(0, 0), windowslogic::kRetroWindowSize));
    Canvas1->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The hot spots draw nothing; the window itself routes the mouse to them.
    for (const windowslogic::RetroSpotArea &area : windowslogic::RetroWindowSpots()) {
        QWidget *spot = nullptr;
        if (area.spot == RetroSpot::LinkStrip) {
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
        spot->setAttribute(Qt::WA_TransparentForMouseEvents);
        switch (area.spot) {
        case RetroSpot::ErrorButton: Canvas2 = spot; break;
        case RetroSpot::Body: Canvas3 = spot; break;
        case RetroSpot::CloseBox: Canvas4 = spot; break;
        case RetroSpot::TitleStrip: Canvas5 = spot; break;
        default: break;
        }
    }
    Label1 = makeCaption(Rectangle1, QStringLiteral("Label1"), QStringLiteral("For the Pixel Gazette"), true, false,
                         QRect(8, 346, 142, 20));
    Label2 = makeCaption(Rectangle1, QStringLiteral("Label2"), QStringLiteral("Go to the website"), false, true,
                         QRect(250, 344, 124, 20));

    // No menu bar and no handlers of its own: only the program's commands
    // answer here ("Close window" among them finds none).
    MainMenuBar::instance().installShortcutsOn(this);
}

QString OldmacosWindow::WebPageUrl()
{
    return Quolvex::WebBaseUrl() + QStringLiteral("/gazette/1996/classic-desktop");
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
    return Canvas1;
}

void OldmacosWindow::press(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_claimed = RetroSpot::None;
    m_pointer = e->globalPosition().toPoint();
    const QPoint at = e->position().toPoint();
    const RetroSpot spot = windowslogic::RetroSpotAt(at);
    QWidget *target = control(spot);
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
    if (self && claimed)
        self->m_claimed = spot;
}

void OldmacosWindow::mousePressEvent(QMouseEvent *e)
{
    press(e);
    e->accept();
}

void OldmacosWindow::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click is a press like the first.
    press(e);
    e->accept();
}

void OldmacosWindow::mouseMoveEvent(QMouseEvent *e)
{
    if ((e->buttons() & Qt::LeftButton) && windowslogic::DragsWindow(m_claimed)) {
        m_pointer = e->globalPosition().toPoint();
        const QPoint local = Canvas5->mapFrom(this, e->position().toPoint());
        Canvas5_MouseDrag(Canvas5, local.x(), local.y());
    }
    e->accept();
}

void OldmacosWindow::mouseReleaseEvent(QMouseEvent *e)
{
    m_claimed = RetroSpot::None;
    e->accept();
}

void OldmacosWindow::recordDragOffsets()
{
    const QPoint offset = windowslogic::DragOffset(m_pointer, pos());
    dragOffsetX = offset.x();
    dragOffsetY = offset.y();
}

bool OldmacosWindow::Canvas2_MouseDown(QWidget *, qint64, qint64)
{
    OldmacosError *box = OldmacosError::instance();
    box->show();
    box->raise();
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
    window->move(windowslogic::DraggedTopLeft(m_pointer, QPoint(int(dragOffsetX), int(dragOffsetY))));
}

bool OldmacosWindow::Rectangle1_MouseDown(QWidget *, qint64, qint64)
{
    platform::openUrl(QUrl(WebPageUrl()));
    return false;
}

OldmacosError::OldmacosError() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("OldmacosError"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(windowslogic::kRetroErrorSize);
    windows::centreOnMainScreen(this);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("macos7error")));
    // One row taller than the box: its last row lies outside.
    Canvas1->setGeometry(QRect(QPoint(0, 0), windowslogic::kRetroErrorPictureSize));
    Canvas1->mouseDown = [this](qint64 x, qint64 y) { return Canvas1_MouseDown(Canvas1, x, y); };

    MainMenuBar::instance().installShortcutsOn(this);
}

bool OldmacosError::Canvas1_MouseDown(QWidget *, qint64, qint64)
{
    // A double press acts on its first press only: the box is gone after it.
    if (m_pressed)
        return false;
    m_pressed = true;
    close();
    if (OldmacosWindow *retro = OldmacosWindow::existing())
        retro->close();
    windows::showMainWindow();
    return false;
}
