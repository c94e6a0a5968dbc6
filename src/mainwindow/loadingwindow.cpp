#include "mainwindow/loadingwindow.h"

#include "apphost/apphost.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

LoadAppLaunch::LoadAppLaunch()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint)
{
    // Shown without taking activation from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Apps Loading"));
    setFixedSize(350, 97);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 0);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->setGeometry(31, 57, 289, 20);

    infoTxt = new QLabel(this);
    infoTxt->setObjectName(QStringLiteral("infoTxt"));
    // Black on a light window; a dark one keeps its own, readable text colour.
    QPalette pal = infoTxt->palette();
    if (pal.color(QPalette::Window).lightness() >= 128)
        pal.setColor(QPalette::WindowText, Qt::black);
    infoTxt->setPalette(pal);
    infoTxt->setTextFormat(Qt::PlainText);
    infoTxt->setText(QStringLiteral("🔍 Scanning for active apps…"));
    infoTxt->setAlignment(Qt::AlignCenter);
    infoTxt->setGeometry(0, 25, 356, 20);

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    // The window shows no menu bar of its own, but its keys reach the same commands.
    MainMenuBar::instance().installShortcutsOn(this);
}

void LoadAppLaunch::Event_Opening()
{
    if (MainWindow *w = MainWindow::existing()) {
        w->ForceRefreshMenuItem();
        w->SelectFirstAppTimer->setEnabled(true);
    }
}

void LoadAppLaunch::Event_Closing()
{
    MainWindow *w = MainWindow::existing();
    if (!w)
        return;
    // A sampling pass or an analysis step under way: the list follows it.
    if (w->RefreshStop({monitor::Guard::SamplingPass, monitor::Guard::Analyzing}))
        return;
    w->RefreshAppList();
}

void LoadAppLaunch::closeEvent(QCloseEvent *e)
{
    Event_Closing();
    e->accept();
}
