#pragma once
// The retro window: a borderless picture of an old desktop window. Its hot
// spots (windows/logic/retrohits.h) drag it by its title strip, show the error
// box, close it through its close box and open a web page from its foot strip.

#include "framework/windowregistry.h"
#include "windows/logic/retrohits.h"

#include <QLabel>
#include <QWidget>

namespace framework {
class Canvas;
}
namespace windows {
class PictureCanvas;
}

class OldmacosWindow : public QWidget, public framework::SingleWindow<OldmacosWindow> {
    Q_OBJECT
public:
    OldmacosWindow();

    qint64 dragOffsetX = 0;
    qint64 dragOffsetY = 0;

    windows::PictureCanvas *Canvas1 = nullptr;
    QWidget *Canvas2 = nullptr;
    QWidget *Canvas3 = nullptr;
    QWidget *Canvas4 = nullptr;
    QWidget *Canvas5 = nullptr;
    framework::Canvas *Rectangle1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

    void Event_Opening() {}

    bool Canvas2_MouseDown(QWidget *control, qint64 x, qint64 y);
    bool Canvas3_MouseDown(QWidget *control, qint64 x, qint64 y);
    bool Canvas4_MouseDown(QWidget *control, qint64 x, qint64 y);
    void Canvas5_MouseDrag(QWidget *control, qint64 x, qint64 y);
    bool Canvas5_MouseDown(QWidget *control, qint64 x, qint64 y);
    bool Rectangle1_MouseDown(QWidget *control, qint64 x, qint64 y);

    // The page the foot strip opens.
    static QString WebPageUrl();

private:
    // The picture takes every press and drag; the hit table says whose it is.
    bool pressAt(QPoint at);
    void dragAt(QPoint at);
    QWidget *control(windowslogic::RetroSpot spot) const;
    void recordDragOffsets();

    windowslogic::RetroSpot m_claimed = windowslogic::RetroSpot::None;
};

// The retro error box: one picture; a press on it ends the easter egg.
class OldmacosError : public QWidget, public framework::SingleWindow<OldmacosError> {
    Q_OBJECT
public:
    OldmacosError();

    windows::PictureCanvas *Canvas1 = nullptr;

    void Event_Opening() {}
    bool Canvas1_MouseDown(QWidget *canvas, qint64 x, qint64 y);

private:
    bool m_pressed = false;
};
