#include "windows/unactivatedautomation.h"

#include "apphost/apphost.h"
#include "applist/automationpermission.h"
#include "framework/canvas.h"
#include "framework/debuglog.h"
#include "framework/displayname.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainmenubar.h"
#include "platform/desktopsession.h"
#include "windows/logic/pictures.h"
#include "windows/picturecanvas.h"
#include "windows/windowdesign.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

UnactivatedAutomation::UnactivatedAutomation()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UnactivatedAutomation"));
    setWindowTitle(QStringLiteral("Desktop Window List Unavailable"));
    setFixedSize(521, 338);
    setModal(false);
    windows::centreOnMainScreen(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    windows::place(GroupBox1, QRect(17, 94, 487, 204));

    // The display tried and why it failed, then what to do: the window list
    // comes from the X server, so the fix is in how the program is started.
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    TitleTxt4 = windows::makeLabel(GroupBox1, {QStringLiteral("TitleTxt4"), QString(), QRect(23, 135, 475, 22),
                                               QColor(0x2F, 0x2F, 0x2F), 0, false, false, centred, true});
    TitleTxt3 = windows::makeLabel(GroupBox1, {QStringLiteral("TitleTxt3"), QString(), QRect(23, 112, 475, 17),
                                               Qt::black, 0, true, false, centred, true});
    ShowFailure();

    Button1 = new QPushButton(QStringLiteral("Close"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    windows::place(Button1, QRect(396, 258, 88, 20));
    // Return always presses the default button, whichever button has the focus.
    Button1->setAutoDefault(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1_Pressed(Button1); });

    Button2 = new QPushButton(QStringLiteral("Quit"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    windows::place(Button2, QRect(304, 258, 80, 20));
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2_Pressed(Button2); });

    Rectangle1 = new framework::Canvas(GroupBox1);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->paint = [this](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(Rectangle1->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    };
    windows::place(Rectangle1, QRect(29, 159, 464, 87));

    // No settings pane grants this on Linux: the box holds the steps.
    StepsTxt = windows::makeLabel(
        Rectangle1, {QStringLiteral("StepsTxt"),
                     QStringLiteral("Quit, then start Quolvex again from a terminal or the application menu of an X11 "
                                    "session (on Wayland, through XWayland), so that DISPLAY names that session’s "
                                    "display, for example DISPLAY=:0."),
                     QRect(45, 167, 432, 71), QColor(0x2F, 0x2F, 0x2F), 0, false, false,
                     Qt::AlignLeft | Qt::AlignVCenter, true});

    TitleTxt = windows::makeLabel(this, {QStringLiteral("TitleTxt"),
                                         QStringLiteral("Quolvex cannot read the desktop’s window list."),
                                         QRect(111, 14, 358, 20), Qt::black, 0, true});
    TitleTxt1 = windows::makeLabel(
        this, {QStringLiteral("TitleTxt1"), QStringLiteral("It finds your applications by their windows, so it needs an X11 session "
                                               "(XWayland included)."),
               QRect(111, 40, 358, 38), Qt::black, 0, false, false, Qt::AlignLeft | Qt::AlignTop, true});
    TitleTxt2 = windows::makeLabel(
        this, {QStringLiteral("TitleTxt2"),
               QStringLiteral("Quolvex lists the applications that own windows on the X display named by DISPLAY."),
               QRect(27, 310, 455, 15), QColor(0x42, 0x42, 0x42), 10, false, false, centred, true});

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("alert")));
    windows::place(Canvas1, QRect(27, 16, 72, 63));

    setTabOrder(Button1, Button2);
    MainMenuBar::instance().installShortcutsOn(this);
}

void UnactivatedAutomation::ShowFailure()
{
    const QByteArray display = platform::DesktopDisplayName();
    TitleTxt3->setText(display.isEmpty() ? QStringLiteral("👉 No display was given: DISPLAY is not set")
                                         : QStringLiteral("👉 Display tried: ")
                                               + framework::DisplayName(QString::fromLocal8Bit(display)));
    QString reason = platform::DesktopSession::instance().failureReason();
    if (!reason.isEmpty())
        reason = reason.front().toUpper() + reason.mid(1) + QLatin1Char('.');
    TitleTxt4->setText(reason);
}

void UnactivatedAutomation::Button1_Pressed(QPushButton *)
{
    // The program keeps running and asks the desktop again at its next refresh.
    close();
}

void UnactivatedAutomation::Button2_Pressed(QPushButton *)
{
    AppHost::app()->RequestQuit(0);
}

void UnactivatedAutomation::keyPressEvent(QKeyEvent *e)
{
    // Escape presses the cancel button: the quit, not the dialog's rejection.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Button2->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void UnactivatedAutomation::closeEvent(QCloseEvent *e)
{
    // The close button only closes: no quit, no rejection.
    e->accept();
}

namespace windows {

namespace {

// Brings the permission window in front once the main window it watches has
// taken activation, then goes. A start-up or a reopen shows the main window
// (and the loading window) after the permission window, and the main window
// takes activation only once the window system has mapped it.
class FrontAfterMainActivation : public QObject {
public:
    FrontAfterMainActivation(QWidget *main, UnactivatedAutomation *front) : QObject(main), m_front(front)
    {
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::WindowActivate)
            return false;
        watched->removeEventFilter(this);
        if (m_front && m_front->isVisible()) {
            // Nothing is loading once the list could not be read, and the
            // loading window would float above this one.
            if (LoadAppLaunch *loading = LoadAppLaunch::existing(); loading && loading->isVisible())
                loading->close();
            m_front->raise();
            m_front->activateWindow();
        }
        deleteLater();
        return false;
    }

private:
    QPointer<UnactivatedAutomation> m_front;
};

} // namespace

void ShowPermissionWindow()
{
    const QString reason = platform::DesktopSession::instance().failureReason();
    framework::DebugLog(QStringLiteral("🔒 Liste des applications du bureau illisible : %1")
                            .arg(reason.isEmpty() ? QStringLiteral("raison inconnue") : reason));
    UnactivatedAutomation *w = UnactivatedAutomation::instance();
    w->ShowFailure();
    w->show();
    w->raise();
    w->activateWindow();
    if (QWidget *main = appwindows::openWindowOfClass("MainWindow"); main && !main->isActiveWindow())
        new FrontAfterMainActivation(main, w);
}

void InstallPermissionPresenter()
{
    applist::UnactivatedAutomationPresenter() = [] { ShowPermissionWindow(); };
}

} // namespace windows
