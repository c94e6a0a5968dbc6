#pragma once
// The About window: the program's icon, name, version and rights line. "Close
// window" closes it; a double click on its icon leads to the retro window.

#include "framework/windowregistry.h"

#include <QLabel>
#include <QWidget>

namespace windows {
class PictureCanvas;
}

class About : public QWidget, public framework::SingleWindow<About> {
    Q_OBJECT
public:
    About();

    windows::PictureCanvas *Canvas1 = nullptr;
    QLabel *AppName = nullptr;
    QLabel *AppName1 = nullptr;
    QLabel *AppName2 = nullptr;

    void Event_Opening() {}
    void Canvas1_DoublePressed(QWidget *canvas, qint64 x, qint64 y);
    bool _closewindowmenuitem0_Action();

private:
    void AddMenuHandlers();
};
