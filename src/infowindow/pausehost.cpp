/*
 * Lets pause and resume actions reach whichever windows are open. Each call looks up the existing
 * main window or details window at the moment it runs and forwards to it, or does nothing when
 * that window is absent. List returns nullptr without a main window, and FirstDisplayDone and
 * IsExcluded return false without the application host.
 */
#include "infowindow/pausehost.h"

#include "apphost/apphost.h"
#include "infowindow/infoswin.h"
#include "mainwindow/mainwindow.h"

MainWindow *OpenWindowsPauseHost::main()
{
    return MainWindow::existing();
}

framework::ListBox *OpenWindowsPauseHost::List()
{
    return main() ? main()->AppListBox : nullptr;
}

void OpenWindowsPauseHost::RefreshAppList()
{
    if (main())
        main()->RefreshAppList();
}

bool OpenWindowsPauseHost::FirstDisplayDone()
{
    return AppHost::app() && AppHost::app()->IsFirstDisplayDone;
}

void OpenWindowsPauseHost::UpdatePauseButtonState()
{
    if (main())
        main()->UpdatePauseButtonState();
}

void OpenWindowsPauseHost::UpdateCPULabel()
{
    if (main())
        main()->UpdateCPULabel();
}

void OpenWindowsPauseHost::UpdateCPUGain()
{
    if (main())
        main()->UpdateCPUGain();
}

void OpenWindowsPauseHost::UpdateAppListDisplay()
{
    if (main())
        main()->UpdateAppListDisplay();
}

void OpenWindowsPauseHost::SyncInfosWinPauseButton(const QString &name)
{
    if (InfosWin *w = InfosWin::existing())
        w->SyncPauseControls(name);
}

bool OpenWindowsPauseHost::IsExcluded(const QString &name)
{
    return AppHost::app() && AppHost::app()->IsExcludedApp(name);
}
