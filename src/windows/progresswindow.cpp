/*
 * Builds a fixed-size titled window with an indeterminate progress bar and a message, centred on
 * the primary screen's free area. Opening the window schedules the application's resume-and-quit
 * step for 300 ms later. The single-shot 1200 ms timer's action runs the quit steps directly.
 * Closing the window switches that timer off.
 */
#include "windows/progresswindow.h"

#include "apphost/apphost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

ProgressWindow::ProgressWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Reset"));
    setFixedSize(350, 97);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(32, 55, 289, 20);
    pbProgress->setRange(0, 0); // indeterminate: animates without a value
    pbProgress->setTextVisible(false);

    infoTxt = new QLabel(this);
    infoTxt->setObjectName(QStringLiteral("infoTxt"));
    infoTxt->setGeometry(0, 23, 356, 20);
    infoTxt->setTextFormat(Qt::PlainText);
    infoTxt->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    infoTxt->setStyleSheet(QStringLiteral("color: black;"));
    infoTxt->setText(QStringLiteral("✨ Resuming paused applications…"));

    // Safety net: runs the quit steps should the 300 ms step not have closed the
    // window by then.
    progressTimer = new framework::Timer(this);
    progressTimer->setObjectName(QStringLiteral("progressTimer"));
    progressTimer->setPeriod(1200);
    progressTimer->action = [this] { progressTimer_Action(progressTimer); };
    progressTimer->setRunMode(framework::Timer::RunMode::Single);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Event_Opening()
{
    // Owned by the application object, so it fires even after this window is gone.
    framework::DelayedCall(300, QCoreApplication::instance(), [] { AppHost::app()->ResumeAppsAndQuit(); });
}

void ProgressWindow::Event_Closing()
{
    // Once the window is closing, the timer is turned off, so its action no longer runs the quit
    // steps, and only the 300 ms call remains.
    if (progressTimer)
        progressTimer->setRunMode(framework::Timer::RunMode::Off);
}

void ProgressWindow::progressTimer_Action(framework::Timer *)
{
    AppHost::app()->RunQuitSteps();
}

void ProgressWindow::closeEvent(QCloseEvent *e)
{
    // Every close that reaches this window runs Event_Closing before the window is accepted as
    // closed.
    Event_Closing();
    e->accept();
}
