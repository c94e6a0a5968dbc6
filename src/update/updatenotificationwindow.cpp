// The update window: its design (controls, places, anchoring) and its three
// handlers. The check in checkforupdates.cpp creates and shows it.

#include "update/updatenotificationwindow.h"

#include "apphost/apphost.h"
#include "framework/controls.h"
#include "framework/locks.h"
#include "framework/modal.h"
#include "platform/urlopener.h"
#include "update/documents.h"
#include "update/updatecheck.h"
#include "windows/logic/pictures.h"
#include "windows/picturecanvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

using framework::Locks;

namespace {

// The design size handed to the LockLayout; every QRect passed to m_layout->add below is placed in
// these coordinates.
constexpr QSize kDesignSize(363, 354);
const Locks kLeftTop{true, true, false, false};
const Locks kAll{true, true, true, true};
const Locks kLeftBottom{true, false, false, true};
const Locks kRightBottom{false, false, true, true};

void setTextColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    // palette() gives a copy, so the copy is changed and set back; each call changes one role.
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// Stores one preference and writes the whole file at once.
void storeAndSave(const QString &key, const QVariant &value)
{
    AppHost *app = AppHost::app();
    // An empty map is made first when no preferences exist yet, so the insert has a map to go
    // into.
    if (!app->AppPreferences)
        app->AppPreferences = QVariantMap();
    app->AppPreferences->insert(key, value);
    // Each call saves at once rather than batching, so a quit right after the click keeps the
    // value.
    app->SavePreferences();
}

} // namespace

UpdateNotificationWindow::UpdateNotificationWindow()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinMaxButtonsHint)
{
    // Order matters: Event_Opening fills controls that CreateControls makes. At this point the
    // four public fields are still empty, so UpdateUI must run after the check has set them.
    Layout();
    CreateControls();
    Event_Opening();
}

void UpdateNotificationWindow::Layout()
{
    // White is the stored background colour, but "has background colour" is
    // off: the standard window background shows.
    setWindowTitle(QStringLiteral("Update Available"));
    // The minimum height 272 is below the design's 354, so the window can shrink vertically; its
    // width cannot go below the design's 363.
    setMinimumSize(363, 272);
    setMaximumSize(500, 500);
    resize(kDesignSize);
    setSizeGripEnabled(false);
    // Moves the window's centre onto the centre of the screen's available area; with no primary
    // screen the window stays where Qt puts it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void UpdateNotificationWindow::CreateControls()
{
    m_layout = new framework::LockLayout(this, kDesignSize);

    LabelVersion = framework::makeLabel(this, "LabelVersion", Qt::black, QStringLiteral("🚀 Update Available"));
    QFont heading = LabelVersion->font();
    heading.setPixelSize(14);
    heading.setBold(true);
    LabelVersion->setFont(heading);
    m_layout->add(LabelVersion, QRect(84, 18, 220, 20), kLeftTop);

    DownloadButton_Action = new QPushButton(QStringLiteral("Download"), this);
    DownloadButton_Action->setObjectName(QStringLiteral("DownloadButton_Action"));
    // Default, so Return presses Download while another button does not hold the focus.
    DownloadButton_Action->setDefault(true);
    m_layout->add(DownloadButton_Action, QRect(255, 314, 87, 20), kRightBottom);
    connect(DownloadButton_Action, &QPushButton::clicked, this, [this] { DownloadButton_Action_Pressed(); });

    LaterButton_Action = framework::makeButton(this, "LaterButton_Action", QStringLiteral("Not now"), this,
                                               [this] { LaterButton_Action_Pressed(); });
    m_layout->add(LaterButton_Action, QRect(163, 314, 80, 20), kRightBottom);

    Canvas1 = new framework::Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // The picture takes no focus, so the tab order set below skips it.
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // The program's picture, the one the About window shows.
    Canvas1->paint = [this](QPainter &g) {
        windows::drawPictureFitted(g, Canvas1->rect(), windowslogic::Picture(QStringLiteral("icnquolvex")));
    };
    m_layout->add(Canvas1, QRect(10, 8, 66, 67), kLeftTop);

    Label4 = framework::makeLabel(this, "Label4", Qt::black, QStringLiteral("What’s new"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    m_layout->add(Label4, QRect(15, 80, 110, 20), kLeftTop);

    Label5 = framework::makeLabel(this, "Label5", Qt::black, QStringLiteral("A new version is ready to be installed"));
    m_layout->add(Label5, QRect(84, 40, 237, 20), kLeftTop);

    CheckBoxIgnoreThisUpdate = new QCheckBox(QStringLiteral("Skip this version"), this);
    CheckBoxIgnoreThisUpdate->setObjectName(QStringLiteral("CheckBoxIgnoreThisUpdate"));
    CheckBoxIgnoreThisUpdate->setChecked(false);
    // Unticked at every opening: a skip stored earlier does not show here.
    m_layout->add(CheckBoxIgnoreThisUpdate, QRect(15, 314, 132, 20), kLeftBottom);
    // clicked comes from the user only: a value set from code runs nothing.
    connect(CheckBoxIgnoreThisUpdate, &QCheckBox::clicked, this, [this] { CheckBoxIgnoreThisUpdate_ValueChanged(); });

    TextAreaReleaseNotes = new QPlainTextEdit(this);
    TextAreaReleaseNotes->setObjectName(QStringLiteral("TextAreaReleaseNotes"));
    setTextColour(TextAreaReleaseNotes, QPalette::Base, Qt::white);
    setTextColour(TextAreaReleaseNotes, QPalette::Text, Qt::black);
    TextAreaReleaseNotes->setReadOnly(true);
    // The vertical bar is always shown; lines wrap at the widget's width, so no horizontal bar is
    // needed.
    TextAreaReleaseNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextAreaReleaseNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextAreaReleaseNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons instead of being typed into the read-only notes.
    TextAreaReleaseNotes->setTabChangesFocus(true);
    TextAreaReleaseNotes->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_layout->add(TextAreaReleaseNotes, QRect(15, 108, 332, 194), kAll);

    // Tab order by the design's indexes; the labels and the canvas take no focus.
    setTabOrder(TextAreaReleaseNotes, DownloadButton_Action);
    setTabOrder(DownloadButton_Action, LaterButton_Action);
    setTabOrder(LaterButton_Action, CheckBoxIgnoreThisUpdate);
}

QRect UpdateNotificationWindow::DesignRectFor(QWidget *control, QSize windowSize) const
{
    return m_layout->rectFor(control, windowSize);
}

// The downloaded texts reach the controls bounded (update::ShownText).
void UpdateNotificationWindow::Event_Opening()
{
    // Runs from the constructor, before the check sets LatestVersion, so both texts come from
    // empty fields here; UpdateUI overwrites them later.
    LabelVersion->setText(QStringLiteral("Available version: ") + update::ShownValue(LatestVersion));
    TextAreaReleaseNotes->setPlainText(update::ShownNotes(ReleaseNotes));
}

void UpdateNotificationWindow::UpdateUI()
{
    // Only blank text counts as missing: " " shows the plain heading, while "2.0" shows "🚀 Update
    // Available (2.0)".
    if (LatestVersion.trimmed().isEmpty())
        LabelVersion->setText(QStringLiteral("🚀 Update Available"));
    else
        LabelVersion->setText(QStringLiteral("🚀 Update Available (") + update::ShownValue(LatestVersion)
                              + QLatin1Char(')'));

    // Notes of only blanks or line breaks also get the fallback line.
    if (ReleaseNotes.trimmed().isEmpty())
        TextAreaReleaseNotes->setPlainText(QStringLiteral("- No details provided."));
    else
        TextAreaReleaseNotes->setPlainText(update::ShownNotes(ReleaseNotes));
}

void UpdateNotificationWindow::DownloadButton_Action_Pressed()
{
    // Only a well-formed web address reaches the browser.
    if (update::IsAcceptableDownloadUrl(DownloadURL))
        platform::openUrl(QUrl(DownloadURL, QUrl::StrictMode));
    else
        framework::Modal::message(QStringLiteral("The download address is not valid."), this);
    // The window ends as accepted whether the address opened or the message was shown.
    done(QDialog::Accepted);
}

void UpdateNotificationWindow::LaterButton_Action_Pressed()
{
    // Saved at once, so the week holds across restarts.
    if (!IsManualCheck)
        storeAndSave(QStringLiteral("remindLaterUntil"), update::Now() + update::kRemindLaterSeconds);
    // A check from the menu stores no remind time; an automatic one at now 1000 stores 605800.
    // Either way the window ends rejected.
    done(QDialog::Rejected);
}

void UpdateNotificationWindow::CheckBoxIgnoreThisUpdate_ValueChanged()
{
    // Ticking stores the version to skip; unticking stores nothing, yet both end the window at
    // once.
    if (CheckBoxIgnoreThisUpdate->isChecked())
        storeAndSave(QStringLiteral("ignoredUpdate"), LatestVersion);
    done(QDialog::Rejected);
}

void UpdateNotificationWindow::keyPressEvent(QKeyEvent *e)
{
    // Escape presses "Not now", as the window's cancel button.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // click() runs the same handler, so Escape also stores the remind time after an automatic
        // check; other keys, and Escape with modifiers, go on to QDialog.
        LaterButton_Action->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
