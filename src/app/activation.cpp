// Activation, the reopen message of a second launch, and the application
// menu's commands.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "platform/urlopener.h"

#include <QPointer>
#include <QUrl>

void Quolvex::Event_Activated()
{
    if (!IsMainWindowOpeningAllowed) {
        framework::DebugLog(QStringLiteral("⛔ Ouverture de MainWindow annulée (fenêtre pas encore prête à être réouverte)"));
        return;
    }
    // A question only: a main window the user closed is left closed, none is made.
    MainWindow *w = MainWindow::existing();
    if (!w)
        return;
    if (!w->isVisible() && !UserClosedMainWindow)
        w->show();
    w->AdjustRefreshSpeed(false);
}

bool Quolvex::Event_AppleEventReceived(const QString &eventClass, const QString &eventID)
{
    if (eventClass != QLatin1String("aevt"))
        return false;
    if (eventID != QLatin1String("rapp"))
        return false;
    // Runs from the reopen slot: a failure is traced, the program runs on.
    framework::CatchAndLog(QStringLiteral("❌ Réouverture de MainWindow en échec"), [] {
        // The window's opening may show a box: it can be closed and gone (a
        // quit meanwhile) by the time the box returns.
        const QPointer<MainWindow> w = MainWindow::instance();
        if (!w)
            return;
        if (!w->isVisible())
            w->show();
        w->raise();
        w->activateWindow();
    });
    return true;
}

bool Quolvex::_AboutWindow_Action()
{
    windowentries::ShowAboutWindow();
    return true;
}

bool Quolvex::_Settings_Action()
{
    windowentries::ShowSettingsWindow();
    return false;
}

bool Quolvex::_HelpMenu_Action()
{
    platform::openUrl(QUrl(WebBaseUrl() + QStringLiteral("/help")));
    return true;
}

bool Quolvex::_WindowQuolvexMenu_Action()
{
    MainWindow::instance()->show();
    return true;
}

void Quolvex::BindMenuHandlers()
{
    MainMenuBar &bar = MainMenuBar::instance();
    bar.bind(this, QStringLiteral("AboutWindow"), [this] { return _AboutWindow_Action(); });
    bar.bind(this, QStringLiteral("Settings"), [this] { return _Settings_Action(); });
    bar.bind(this, QStringLiteral("HelpMenu"), [this] { return _HelpMenu_Action(); });
    bar.bind(this, QStringLiteral("WindowQuolvexMenu"), [this] { return _WindowQuolvexMenu_Action(); });
}
