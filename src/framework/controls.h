#pragma once
// The plain controls every window builds the same way: labels, push buttons and
// timers with their object names, so tests and layouts find them by name.

#include "framework/timer.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace framework {

// Gives window its content area, the central widget named "content" that the
// design's positions are measured in.
QWidget *makeContentArea(QMainWindow *window);

// Sets the font's size in pixels (design points on a 72-dpi screen); a size of
// 0 or less keeps the inherited font.
void setPixelFont(QWidget *w, int px);

// Makes label a one-line, plain-text label the user cannot select, drawn in
// colour (text from outside is never read as rich text).
QLabel *setUpLabel(QLabel *label, const char *name, const QColor &colour, const QString &text = QString(),
                   int pixelSize = 0);
QLabel *makeLabel(QWidget *parent, const char *name, const QColor &colour, const QString &text = QString(),
                  int pixelSize = 0);

// A push button that does not turn default when it takes the focus.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);

template <class Receiver, class Handler>
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, Receiver *receiver,
                        Handler handler)
{
    QPushButton *b = makeButton(parent, name, caption);
    QObject::connect(b, &QPushButton::clicked, receiver, handler);
    return b;
}

// A timer owned by owner that runs handler on owner at each firing.
template <class Owner, class Handler>
Timer *makeTimer(Owner *owner, const char *name, int periodMs, Timer::RunMode mode, Handler handler)
{
    auto *t = new Timer(periodMs, mode, owner);
    t->setObjectName(QString::fromLatin1(name));
    QObject::connect(t, &Timer::Action, owner, handler);
    return t;
}

// Opens a context menu at pos (anchor's coordinates) once construct has filled
// it and answered true; the chosen item goes to selected. An empty menu stays shut.
void popUpContextMenu(QWidget *owner, QWidget *anchor, const QPoint &pos, const std::function<bool(QMenu *)> &construct,
                      std::function<void(QAction *)> selected);

} // namespace framework
