// First display at start-up: from the empty list, through the loading
// placeholders, to selected rows with impact labels and a closed loading window.

#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/debuglog.h"
#include "mainwindow/loadingwindow.h"

using framework::DebugLog;
using framework::DelayedCall;

void MainWindow::ReplaceLoadingWithRealData()
{
    // The flag is raised before the refresh so RefreshAppsAndStartAnalysis and the pause host's
    // FirstDisplayDone see the first display as done. The height fit follows after 400 ms and the
    // loading window closes after 2 s.
    AppHost::app()->IsFirstDisplayDone = true;
    RefreshAppList();
    DelayedCall(400, this, [this] { TriggerAdjustWindowHeight(); });
    DelayedCall(2000, this, [this] { CloseLoadingWindow(); });
}

void MainWindow::LaunchFakeUserClick()
{
    RefreshAppsAndStartAnalysis();
}

void MainWindow::RefreshAppsAndStartAnalysis()
{
    // Needs an AppHost instance. It returns early while the list is missing, the window is hidden
    // or the first display is not done.
    if (!AppListBox || !isVisible() || !AppHost::app()->IsFirstDisplayDone) {
        DebugLog(QStringLiteral("⛔ AppListBox pas prêt ou fenêtre pas visible"));
        return;
    }
    RefreshAppList();
    // The refresh thread starts only when RefreshStop with the Analyzing guard returns false. The
    // delayed first-row selection is scheduled in either case.
    if (!RefreshStop({monitor::Guard::Analyzing})) {
        DebugLog(QStringLiteral("🔁 Analyse CPU démarrée"));
        RefreshThread->Start();
    }
    DelayedCall(200, this, [this] { SelectFirstAppAndUpdateUI(); });
}

void MainWindow::SelectFirstAppAndUpdateUI()
{
    // With an empty list only the focus moves to the list.
    if (AppListBox->RowCount() > 0) {
        AppListBox->SetSelectedRowIndex(0);
        AppListBox->SetScrollPosition(0);
        UpdatePauseButtonState();
        UpdateFooterInfo();
    }
    AppListBox->setFocus();
}

void MainWindow::UpdateFooterInfo() {}

void MainWindow::CloseLoadingWindow()
{
    LoadAppLaunch *w = LoadAppLaunch::existing();
    // Nothing happens when no loading window exists or it is already hidden.
    if (!w || !w->isVisible())
        return;
    w->close();
    DebugLog(QStringLiteral("✅ LoadAppLaunch fermé après délai de 2s"));
}

void MainWindow::SelectFirstAppTimer_Action()
{
    // Selects the first row when there is one, the same as AutoSelectTimer_Action.
    if (AppListBox->RowCount() > 0)
        AppListBox->SetSelectedRowIndex(0);
}

void MainWindow::AutoSelectTimer_Action()
{
    if (AppListBox->RowCount() > 0)
        AppListBox->SetSelectedRowIndex(0);
}

void MainWindow::PrepareInitialAppList()
{
    RefreshAppList();
    // The analysis starts 300 ms after this refresh, and the first row is selected 200 ms after
    // that.
    DelayedCall(300, this, [this] { StartInitialCPUAnalysis(); });
}

void MainWindow::StartInitialCPUAnalysis()
{
    if (!RefreshStop({monitor::Guard::Analyzing})) {
        DebugLog(QStringLiteral("⚙️ Lancement de l’analyse CPU après préchargement"));
        RefreshThread->Start();
    }
    DelayedCall(200, this, [this] { SelectFirstAppAndUpdateUI(); });
}

void MainWindow::EnableRefreshTimer()
{
    AutoRefreshTimer->setEnabled(true);
    DebugLog(QStringLiteral("🕒 RefreshTimer réactivé après délai"));
}
