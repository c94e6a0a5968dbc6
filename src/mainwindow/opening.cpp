// The main window's opening: tables, close lock, header caption, toolbar,
// the System Events test, the search's names, and everything that then runs by
// itself (first-display calls, first-row selection, periodic refresh, the
// window's own update request).

#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/modal.h"
#include "platform/desktopsession.h"

#include <QPointer>

using framework::DelayedCall;
using framework::Timer;

void MainWindow::Event_Opening()
{
    AppHost *app = AppHost::app();

    // The state and CPU tables outlive the window: a window opened again shows
    // what the program learnt before (a paused application as paused, with the
    // CPU text kept for its resume).
    AppPIDList.clear();

    app->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(3);

    const QString hiddenCaption = PauseButton->text().trimmed();
    PauseButton_MainW->setText(hiddenCaption == QStringLiteral("⏸ Pause") ? QStringLiteral("⏸ Pause")
                                                                         : QStringLiteral("▶ Resume"));

    setWindowTitle(QStringLiteral("Quolvex Pro"));

    EnableMenuItems();

    // Selecting the first row runs the pop-up's handler, which builds the toolbar.
    // The toolbar stands above the content, which keeps its height.
    const int contentHeight = WindowHeight();
    PopupMenu1->setCurrentIndex(0);
    if (WindowHeight() != contentHeight)
        SetWindowHeight(contentHeight);

    AppListBox->RemoveAllRows();
    AppListBox->SetSelectedRowIndex(-1);
    // An empty list changes no selection and raises no event: the header
    // leaves its design placeholder for what the list holds now.
    AppListBox_SelectionChanged();

    // Permission test: the answer itself is not used.
    if (!platform::DesktopSession::instance().regularAppNames().has_value()) {
        // The box runs a loop of its own, in which the window may be closed
        // and destroyed (a quit meanwhile): then the opening ends here.
        const QPointer<MainWindow> self(this);
        // The box is centred over its parent: a window not shown yet stands
        // where it will show, not at the screen's corner.
        if (!m_centred)
            centreOnScreen();
        framework::Modal::message(QStringLiteral("Quolvex couldn’t detect any running apps. Make sure it runs in an "
                                                 "X11 session (XWayland included) whose display it can read."),
                                  this);
        if (!self)
            return;
    }

    OriginalAppList = InitializeOriginalAppList();

    app->UseColoredIcons = app->AppPreferences
        ? app->GetPrefValue(QStringLiteral("color_usage_icons"), false).toBool()
        : false;

    app->IsFirstDisplayDone = false;
    IsProgressRefreshManual = true;

    RefreshAppList();

    DelayedCall(300, this, [this] { ReplaceLoadingWithRealData(); });

    AutoSelectTimer->setEnabled(true);

    AutoRefreshTimer->setPeriod(RefreshPeriodFromPrefs());
    AutoRefreshTimer->setRunMode(Timer::RunMode::Multiple);
    AutoRefreshTimer->setEnabled(true);

    SendVersionRequest();

    AppListBoxOverlay->move(0, AppListBoxOverlay->y());
    AppListBoxOverlay->setVisible(false);

    DelayedCall(1900, this, [this] { LaunchFakeUserClick(); });
}
