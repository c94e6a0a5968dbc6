#include "windows/about.h"

#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "windows/logic/pictures.h"
#include "windows/oldmacoswindow.h"
#include "windows/picturecanvas.h"
#include "windows/windowplacement.h"

namespace {

QLabel *makeLabel(QWidget *window, const QString &name, const QString &text, int pointSize, bool bold,
                  const QRect &rect)
{
    auto *label = new QLabel(window);
    label->setObjectName(name);
    windows::setTextColour(label, Qt::black);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // Design sizes are points of a 72-dpi screen: pixels here.
    QFont f = label->font();
    f.setPixelSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setGeometry(rect);
    return label;
}

} // namespace

About::About()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    // No title: an empty one would show the program's name instead on X11.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(260, 162);
    windows::centreOnMainScreen(this);

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("icnquolvex")));
    Canvas1->setGeometry(98, 9, 64, 62);
    Canvas1->doublePressed = [this](qint64 x, qint64 y) { Canvas1_DoublePressed(Canvas1, x, y); };

    AppName = makeLabel(this, QStringLiteral("AppName"), QStringLiteral("Quolvex"), 14, true, QRect(0, 79, 260, 20));
    AppName1 = makeLabel(this, QStringLiteral("AppName1"), QStringLiteral("Version 1.1.3"), 10, false,
                         QRect(0, 96, 260, 33));
    AppName2 = makeLabel(this, QStringLiteral("AppName2"), QStringLiteral("© 2025 Quolvex Software"),
                         9, false, QRect(0, 121, 260, 33));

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
