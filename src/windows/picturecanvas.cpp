/*
 * Paints the backdrop picture fitted into the canvas and passes left-button mouse events to the
 * mouseDown, mouseDrag and doublePressed handlers in local coordinates. A press records the
 * pointer's screen place and whether mouseDown claimed it. Only a claimed press lets later moves
 * with the left button held reach mouseDrag, and a release drops the claim. A double press goes to
 * doublePressed when that handler is set; otherwise it is handled as a press.
 */
#include "windows/picturecanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace windows {

PictureCanvas::PictureCanvas(QWidget *parent) : QWidget(parent)
{
    // Clicks on the picture never take keyboard focus from the window's other controls.
    setFocusPolicy(Qt::NoFocus);
}

void PictureCanvas::setBackdrop(const QPixmap &picture)
{
    m_backdrop = picture;
    update();
}

void drawPictureFitted(QPainter &painter, const QRect &target, const QPixmap &picture)
{
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = picture.deviceIndependentSize().toSize();
    // Example: a 100×50 picture in a 200×200 target scales to 200×100, so the corner lands at (0,
    // 50) and the picture is centred vertically.
    if (size != target.size())
        size.scale(target.size(), Qt::KeepAspectRatio);
    const QPoint corner(target.x() + (target.width() - size.width()) / 2,
                        target.y() + (target.height() - size.height()) / 2);
    painter.drawPixmap(QRect(corner, size), picture);
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    drawPictureFitted(p, rect(), m_backdrop);
}

void PictureCanvas::press(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // This is cleared before any early return, so an ignored press never leaves the previous
    // press's claim in force for the drag that follows.
    m_claimed = false;
    m_pointer = e->globalPosition().toPoint();
    // A press that reaches a window its handler already closed does nothing.
    if (!mouseDown || !window()->isVisible())
        return;
    // The handler may close this canvas's window: nothing here touches it after.
    QPointer<PictureCanvas> self(this);
    const QPoint at = e->position().toPoint();
    const bool claimed = mouseDown(at.x(), at.y());
    if (self)
        self->m_claimed = claimed;
}

void PictureCanvas::mousePressEvent(QMouseEvent *e)
{
    press(e);
    e->accept();
}

void PictureCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (m_claimed && (e->buttons() & Qt::LeftButton) && mouseDrag) {
        m_pointer = e->globalPosition().toPoint();
        const QPoint at = e->position().toPoint();
        mouseDrag(at.x(), at.y());
    }
    e->accept();
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    m_claimed = false;
    e->accept();
}

void PictureCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && doublePressed) {
        if (window()->isVisible()) {
            m_pointer = e->globalPosition().toPoint();
            const QPoint at = e->position().toPoint();
            doublePressed(at.x(), at.y());
        }
    } else {
        press(e);
    }
    e->accept();
}

} // namespace windows
