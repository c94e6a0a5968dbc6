#include "windows/unactivatedautomation.h"

#include "app/quolvex.h"
#include "applist/automationpermission.h"
#include "framework/canvas.h"
#include "framework/debuglog.h"
#include "mainwindow/mainmenubar.h"
#include "platform/desktopsession.h"
#include "platform/urlopener.h"
#include "windows/logic/pictures.h"
#include "windows/picturecanvas.h"
#include "windows/windowplacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Controls are placed by their rectangle in the window, also inside a parent.
void place(QWidget *control, const QRect &windowRect)
{
    QWidget *parent = control->parentWidget();
    const QPoint origin = parent->isWindow() ? windowRect.topLeft() : parent->mapFrom(parent->window(), windowRect.topLeft());
    control->setGeometry(QRect(origin, windowRect.size()));
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QColor &colour, int pointSize,
                  bool bold, Qt::Alignment alignment, bool multiLine, const QRect &windowRect)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    windows::setTextColour(label, colour);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    // Design sizes are points of a 72-dpi screen: pixels here.
    if (pointSize > 0)
        f.setPixelSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(multiLine);
    place(label, windowRect);
    return label;
}

} // namespace

UnactivatedAutomation::UnactivatedAutomation()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UnactivatedAutomation"));
    setWindowTitle(QStringLiteral("Automation Permission Needed"));
    setFixedSize(521, 338);
    setModal(false);
    windows::centreOnMainScreen(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    place(GroupBox1, QRect(17, 94, 487, 204));

    // The design's "Privacy && Security" is one ampersand on screen.
    TitleTxt4 = makeLabel(GroupBox1, QStringLiteral("TitleTxt4"),
                          QStringLiteral("System Settings → Privacy & Security → Automation → Quolvex"),
                          QColor(0x2F, 0x2F, 0x2F), 0, false, Qt::AlignHCenter, true, QRect(23, 135, 409, 22));
    TitleTxt3 = makeLabel(GroupBox1, QStringLiteral("TitleTxt3"), QStringLiteral("👉 You can fix this in:"), Qt::black, 0,
                          true, Qt::AlignHCenter, true, QRect(50, 112, 353, 17));

    Button1 = new QPushButton(QStringLiteral("🔓 Open System Settings"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    place(Button1, QRect(296, 258, 188, 20));
    // Return always presses the default button, whichever button has the focus.
    Button1->setAutoDefault(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1_Pressed(Button1); });

    Button2 = new QPushButton(QStringLiteral("Quit"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    place(Button2, QRect(204, 258, 80, 20));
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
    place(Rectangle1, QRect(29, 159, 464, 87));

    Canvas2 = new windows::PictureCanvas(Rectangle1);
    Canvas2->setObjectName(QStringLiteral("Canvas2"));
    Canvas2->setBackdrop(windowslogic::Picture(QStringLiteral("quolvexsystemsettings")));
    place(Canvas2, QRect(36, 164, 449, 77));
    Canvas2->mouseDown = [this](qint64 x, qint64 y) { return Canvas2_MouseDown(Canvas2, x, y); };

    TitleTxt = makeLabel(this, QStringLiteral("TitleTxt"), QStringLiteral("Quolvex needs permission to automate other apps."),
                         Qt::black, 0, true, Qt::AlignLeft, false, QRect(111, 14, 358, 20));
    TitleTxt1 = makeLabel(this, QStringLiteral("TitleTxt1"),
                          QStringLiteral("To work properly, Quolvex must be allowed to automate “System Events”."),
                          Qt::black, 0, false, Qt::AlignLeft, true, QRect(111, 40, 358, 38));
    TitleTxt2 = makeLabel(this, QStringLiteral("TitleTxt2"),
                          QStringLiteral("macOS requires this permission for apps that control system processes."),
                          QColor(0x42, 0x42, 0x42), 10, false, Qt::AlignHCenter, true, QRect(27, 310, 455, 15));

    Canvas1 = new windows::PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(windowslogic::Picture(QStringLiteral("alert")));
    place(Canvas1, QRect(27, 16, 72, 63));

    setTabOrder(Button1, Button2);
    MainMenuBar::instance().installShortcutsOn(this);
}

QString UnactivatedAutomation::HelpPageUrl()
{
    return Quolvex::WebBaseUrl() + QStringLiteral("/help");
}

void UnactivatedAutomation::Button1_Pressed(QPushButton *)
{
    // A page that does not open goes unnoticed, as the design wants.
    platform::openUrl(QUrl(HelpPageUrl()));
}

void UnactivatedAutomation::Button2_Pressed(QPushButton *)
{
    Quolvex::app()->RequestQuit(0);
}

bool UnactivatedAutomation::Canvas2_MouseDown(QWidget *, qint64, qint64)
{
    platform::openUrl(QUrl(HelpPageUrl()));
    return false;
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

void ShowPermissionWindow()
{
    const QString reason = platform::DesktopSession::instance().failureReason();
    framework::DebugLog(QStringLiteral("🔒 Liste des applications du bureau illisible : %1")
                            .arg(reason.isEmpty() ? QStringLiteral("raison inconnue") : reason));
    UnactivatedAutomation *w = UnactivatedAutomation::instance();
    w->show();
    w->raise();
}

void InstallPermissionPresenter()
{
    applist::UnactivatedAutomationPresenter() = [] { ShowPermissionWindow(); };
}

} // namespace windows
