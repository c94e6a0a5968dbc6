/*
 * Builds the modal confirmation shown before a force quit, and carries out the quit when the user
 * confirms. The constructor lays out two centred labels fitted to their width, a warning icon and
 * two buttons. Prepare writes the title for an application name and stores that name. ShowModal or
 * ShowWithoutWaiting then runs the window through framework::Modal. Confirming lets the main
 * window resume the application first, asks listactions::forceQuit, reports a failure in a message
 * box, closes the window and refreshes the main window's list.
 */
#include "mainwindow/forcequitwindow.h"

#include "framework/displayname.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The design sizes are points of a 72-dpi screen, that is pixels here, as in
// the main window. Where the desktop's font is wider than the design's, the
// size steps down until every line fits, rather than cut the text at both ends.
void fitText(QLabel *label, int designPx)
{
    QFont f = label->font();
    // A designPx of 8 or less skips the loop and keeps that size.
    f.setPixelSize(designPx);
    // Each line is measured on its own, because word wrap is off and lines break only at '\n'.
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (int px = designPx; px > 8; --px) {
        f.setPixelSize(px);
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Compared with the label's current width, so the label's geometry must be set before this
        // is called.
        if (widest <= label->width())
            break;
    }
    label->setFont(f);
}

QLabel *makeLabel(QWidget *parent, const QRect &geometry, int pointSize, bool bold, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
    // Keeps the design size so Prepare can fit the label again after its text changes.
    label->setProperty("designPx", pointSize);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text, so an application name that contains markup characters shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(text);
    // Runs after setGeometry and setText, because fitText needs both the width and the text.
    fitText(label, pointSize);
    // The labels follow the window's text colour (fixed black would vanish on
    // a dark window).
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

// With CustomizeWindowHint and only WindowTitleHint, the title bar shows no close, minimise or
// maximise buttons.
ForceQuitWindow::ForceQuitWindow() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Are you sure ?"));
    setFixedSize(345, 207);
    setModal(true);

    TitleLabel = makeLabel(this, QRect(10, 91, 325, 20), 13, true, QStringLiteral("Are you sure you want to force quit ?"));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    ParagraphLabel = makeLabel(this, QRect(10, 107, 325, 57), 11, false,
                               QStringLiteral("This action will immediately terminate the selected\n"
                                              "application. Any unsaved data may be lost."));
    ParagraphLabel->setObjectName(QStringLiteral("ParagraphLabel"));

    Canvas1 = new framework::Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(142, 20, 62, 59);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);
    Canvas1->paint = [this](QPainter &g) {
        // The icon is fetched once, in the first paint, and reused by every later paint.
        static const QIcon alert = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        alert.paint(&g, QRect(0, 0, Canvas1->width(), Canvas1->height()));
    };

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(89, 167, 75, 20);
    // With auto-default off, Cancel does not become the default button when it takes the focus.
    // Confirm is the default instead.
    CancelButton->setAutoDefault(false);
    ConfirmButton = new QPushButton(QStringLiteral("Force Quit"), this);
    ConfirmButton->setObjectName(QStringLiteral("ConfirmButton"));
    ConfirmButton->setGeometry(176, 167, 103, 20);
    ConfirmButton->setDefault(true);

    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Pressed(); });
    connect(ConfirmButton, &QPushButton::clicked, this, [this] { ConfirmButton_Pressed(); });

    // Centred on the primary screen's available area. Without a primary screen the window stays
    // where Qt places it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString ForceQuitWindow::TitleFor(const QString &name)
{
    // Puts the display form of name between curly quotes after "Force quit ".
    return QStringLiteral("Force quit “") + framework::DisplayName(name) + QStringLiteral("”?");
}

void ForceQuitWindow::Prepare(const QString &name)
{
    TitleLabel->setText(TitleFor(name));
    // Fitted again with the design size that makeLabel stored, since the new title may be longer
    // than the old one.
    fitText(TitleLabel, TitleLabel->property("designPx").toInt());
    // While this stays empty, ConfirmButton_Pressed does nothing.
    SelectedAppName = name;
}

void ForceQuitWindow::ShowModal()
{
    framework::Modal::execDialog(this);
}

void ForceQuitWindow::ShowWithoutWaiting()
{
    // Through the modal seam all the same, right after the caller returns.
    QPointer<ForceQuitWindow> self(this);
    // The QPointer lets the delayed call skip a window that was deleted before the call runs.
    framework::DelayedCall(0, this, [self] {
        if (self)
            framework::Modal::execDialog(self);
    });
}

void ForceQuitWindow::CancelButton_Pressed()
{
    // Escape comes here too (reject), so the window ends the same way.
    done(QDialog::Rejected);
}

void ForceQuitWindow::ConfirmButton_Pressed()
{
    // With an empty name the press does nothing and the window stays open.
    const QString name = SelectedAppName;
    if (name.isEmpty())
        return;

    // ListOwner takes priority over MainWindow::existing(). The lookup is a lambda so it can run
    // again after the quit, when the window it found earlier may be gone.
    auto mainWindow = [this] { return ListOwner ? ListOwner.data() : MainWindow::existing(); };
    MainWindow *main = mainWindow();
    // A paused application is continued first so the state table follows it.
    if (main)
        main->ResumeBeforeQuit(name);

    const listactions::ForceQuitOutcome outcome = listactions::forceQuit(name);
    // LookupFailed and NotRunning show the same message. Killed shows no message.
    switch (outcome.kind) {
    case listactions::ForceQuitOutcome::Kind::LookupFailed:
    case listactions::ForceQuitOutcome::Kind::NotRunning:
        framework::Modal::message(QStringLiteral("Failed to find process ID for “") + framework::DisplayName(name) + QStringLiteral("”."), this);
        break;
    case listactions::ForceQuitOutcome::Kind::NoneSignalled:
        framework::Modal::message(QStringLiteral("Unable to force quit “") + framework::DisplayName(name) + QStringLiteral("”."), this);
        break;
    case listactions::ForceQuitOutcome::Kind::Killed:
        break;
    }

    // The window closes as accepted in every case with a name, failures included. Only after that
    // is the list refreshed, if a main window is still found.
    done(QDialog::Accepted);
    if ((main = mainWindow()))
        main->RefreshAppList();
}
