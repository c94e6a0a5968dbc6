#include "windows/about.h"

#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "windows/logic/pictures.h"
#include "windows/oldmacoswindow.h"
#include "windows/picturecanvas.h"
#include "windows/windowdesign.h"

About::About()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    // Named, so the taskbar and the window list show which window it is.
    setWindowTitle(QStringLiteral("About Quolvex"));
    setFixedSize(260, 162);
    windows::centreOnMainScreen(this);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("icnquolvex")));
    // The square picture at half size: its tile where the design puts it.
    Canvas1->setGeometry(98, 8, 64, 64);
    Canvas1->doublePressed = [this](qint64 x, qint64 y) { Canvas1_DoublePressed(Canvas1, x, y); };

    // The three lines overlap a little, as designed; each is centred in its frame.
    const auto line = [this](const char *name, const QString &text, int px, bool bold, QRect rect) {
        return windows::makeLabel(this, {QString::fromLatin1(name), text, rect, Qt::black, px, bold, false,
                                         Qt::AlignCenter, false, true});
    };
    AppName = line("AppName", QStringLiteral("Quolvex"), 14, true, QRect(0, 79, 260, 20));
    AppName1 = line("AppName1", QStringLiteral("Version 1.1.3"), 10, false, QRect(0, 96, 260, 33));
    AppName2 = line("AppName2", QStringLiteral("© 2025 Quolvex Software"), 9, false, QRect(0, 121, 260, 33));

    AddMenuHandlers();
}

void About::AddMenuHandlers()
{
    MainMenuBar &bar = MainMenuBar::instance();
    bar.bind(this, QStringLiteral("closewindowmenuitem0"), [this] { return _closewindowmenuitem0_Action(); });
    // No menu bar of its own: the program's commands keep their keys here.
    bar.installShortcutsOn(this);
}

void About::Canvas1_DoublePressed(QWidget *, qint64, qint64)
{
    // Only an open main window is asked to close: asking must not make one.
    if (MainWindow *w = MainWindow::existing())
        w->close();
    close();
    OldmacosWindow *retro = OldmacosWindow::instance();
    retro->show();
    retro->raise();
    retro->activateWindow();
}

bool About::_closewindowmenuitem0_Action()
{
    close();
    return false;
}

namespace windowentries {
void ShowAboutWindow()
{
    About *w = About::instance();
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace windowentries
