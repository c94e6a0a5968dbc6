#pragma once
// A canvas whose only drawing is its backdrop picture, with the mouse events
// the About, permission and retro windows bind. A picture of another size is
// scaled into the canvas, keeping its proportions, and centred.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMouseEvent;
class QPainter;

namespace windows {

// Draws picture scaled into target, keeping its proportions, and centred.
void drawPictureFitted(QPainter &painter, const QRect &target, const QPixmap &picture);

class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PictureCanvas(QWidget *parent = nullptr);

    void setBackdrop(const QPixmap &picture);
    QPixmap backdrop() const { return m_backdrop; }

    // A press: answers whether it claims the press, so the drag after it
    // reaches mouseDrag. A double press without its own handler is a press.
    std::function<bool(qint64 x, qint64 y)> mouseDown;
    std::function<void(qint64 x, qint64 y)> mouseDrag;
    std::function<void(qint64 x, qint64 y)> doublePressed;
    // The pointer's place on the screen at the event being handled.
    QPoint pointerGlobal() const { return m_pointer; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void press(QMouseEvent *e);

    QPixmap m_backdrop;
    bool m_claimed = false;
    QPoint m_pointer;
};

} // namespace windows
