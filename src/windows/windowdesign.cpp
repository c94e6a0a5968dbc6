/*
 * Layout helpers for the retro-style windows. They centre a window on the primary screen, place a
 * control by a rectangle given in its top-level window's coordinates, build a plain-text label
 * from a LabelDesign, and show the main window in front.
 */
#include "windows/windowdesign.h"

#include "mainwindow/mainwindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace windows {

void centreOnMainScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void place(QWidget *control, const QRect &windowRect)
{
    QWidget *parent = control->parentWidget();
    // Example: inside a group box placed at (17, 94), a window rectangle at (23, 135) maps to (6,
    // 41) in the box. The parent must already be placed, or the mapping uses the parent's old
    // position.
    const QPoint origin =
        parent->isWindow() ? windowRect.topLeft() : parent->mapFrom(parent->window(), windowRect.topLeft());
    control->setGeometry(QRect(origin, windowRect.size()));
}

QLabel *makeLabel(QWidget *parent, const LabelDesign &design)
{
    auto *label = new QLabel(parent);
    label->setObjectName(design.name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, design.colour);
    pal.setColor(QPalette::Text, design.colour);
    label->setPalette(pal);
    label->setTextFormat(Qt::PlainText);
    label->setText(design.text);
    QFont f = label->font();
    // Design sizes are points of a 72-dpi screen: pixels here.
    if (design.px > 0)
        f.setPixelSize(design.px);
    f.setBold(design.bold);
    f.setUnderline(design.underline);
    label->setFont(f);
    label->setAlignment(design.alignment);
    label->setWordWrap(design.multiLine);
    // Labels that are not selectable keep the default interaction flags.
    if (design.selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(label, design.windowRect);
    return label;
}

void showMainWindow()
{
    MainWindow *w = MainWindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace windows
