// Menu item state and small window utilities.

#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "mainwindow/mainmenubar.h"

#include <QAction>
#include <QApplication>
#include <QPainter>

using framework::Timer;

void MainWindow::EnableMenuItems()
{
    // The Smart Sleep entry follows the stored preference, read again on each call.
    MainMenuBar::instance().ShowSmartSleep(AppHost::app()->GetPrefBool(QStringLiteral("SmartSleepEnabled")));
}

void MainWindow::UpdateMenuTitles()
{
    // A row index below zero means no selection. The quit item is enabled only when a row is
    // selected, and nothing happens when the menu has no such item.
    const int row = AppListBox->SelectedRowIndex();
    if (QAction *item = FindMenuItem(QStringLiteral("mnuQuitSelectedApp")))
        item->setEnabled(row >= 0);
}

void MainWindow::QuitApp(Timer *)
{
    // A second call is a no-op, so quit is requested only once.
    if (appQuitting)
        return;
    appQuitting = true;
    QApplication::quit();
}

void MainWindow::ReallyQuitNow(Timer *)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Closes every top-level window, from the last in the list to the first, before asking the
    // application to quit.
    for (int i = windows.size() - 1; i >= 0; --i) {
        if (QWidget *w = windows.at(i); w && w->isWindow())
            w->close();
    }
    QApplication::quit();
}

void MainWindow::ClearListBoxSelection(Timer *)
{
    AppListBox->SetSelectedRowIndex(-1);
    AppListBox->viewport()->update();
}

void MainWindow::RemettreHover(Timer *)
{
    IsHover = true;
}

void MainWindow::ZoomOff(Timer *)
{
    zoomEffect = false;
}

void MainWindow::RefreshEffectAction(Timer *timer)
{
    // Twelve degrees per tick makes thirty ticks per turn. For example, 348 becomes 360, which
    // resets the angle to 0, ends the zoom and stops the timer that drove it.
    rotationAngle += 12.0;
    if (rotationAngle >= 360.0) {
        rotationAngle = 0;
        zoomEffect = false;
        if (timer)
            timer->setRunMode(Timer::RunMode::Off);
    }
}

void MainWindow::DrawRotatedPicture(QPainter &g, const QPixmap &p, double x, double y, double angle)
{
    g.save();
    // The turn is about the pixmap's centre: move to the centre, rotate, move back, then draw at
    // (x, y). A 40×20 pixmap at (10, 10) turns about (30, 20). save and restore keep the painter's
    // transform for later drawing.
    const double cx = x + p.width() / 2.0;
    const double cy = y + p.height() / 2.0;
    g.translate(cx, cy);
    g.rotate(-angle);
    g.translate(-cx, -cy);
    g.drawPixmap(QPointF(x, y), p);
    g.restore();
}

qint64 MainWindow::response()
{
    return 0;
}

void MainWindow::DoForceRefresh()
{
    ForceRefreshMenuItem();
}

void MainWindow::ForceRefreshNow()
{
    MainWindow::instance()->DoForceRefresh();
}
