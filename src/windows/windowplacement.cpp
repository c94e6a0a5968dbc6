/*
 * Centres a window on the primary screen's available area. It also sets one text colour for both
 * the window-text and text palette roles of a label, and shows the main window in front.
 */
#include "windows/windowplacement.h"

#include "mainwindow/mainwindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace windows {

void centreOnMainScreen(QWidget *window)
{
    // With no primary screen, the window keeps its current position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    label->setPalette(pal);
}

void showMainWindow()
{
    MainWindow *w = MainWindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace windows
