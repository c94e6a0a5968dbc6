// The list members of the main window: collection, the threaded refresh's
// merge, search and display, as calls into applist/ over the application
// tables; the window keeps its controls, timers and progress bar.

#include "apphost/apphost.h"
#include "applist/decorated.h"
#include "applist/impactlabel.h"
#include "applist/refreshapplist.h"
#include "applist/rows.h"
#include "applist/search.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "monitor/footer.h"
#include "platform/desktopsession.h"
#include "platform/processtable.h"

#include <QSignalBlocker>

using framework::DebugLog;
using monitor::Guard;

// Pure delegation: the display text comes entirely from applist.
QString MainWindow::GetCPUDisplay(const QString &cpuText)
{
    return applist::GetCPUDisplay(cpuText);
}

void MainWindow::RefreshAppList()
{
    // The PID list is emptied before any guard, so even a refresh that is skipped below leaves it
    // empty.
    AppPIDList = {};
    AppHost *app = AppHost::app();

    // A hidden window or a missing list ends the refresh before any guard or query.
    if (!isVisible() || !AppListBox) {
        DebugLog(QStringLiteral("❌ AppListBox ou fenêtre non prête dans RefreshAppList"));
        return;
    }
    // The sampling timer's enabled flag marks a pass under way.
    if (const auto stop = RefreshStop(
            {Guard::WindowMonitoringPaused, Guard::SearchActive, Guard::SamplingPass, Guard::Analyzing})) {
        // The value is the guard that stopped the refresh. Any guard other than the first two is
        // logged as a refresh already under way.
        if (*stop == Guard::WindowMonitoringPaused)
            DebugLog(QStringLiteral("⏸ Refresh ignoré car monitoring en pause (avant tout traitement)"));
        else if (*stop == Guard::SearchActive)
            DebugLog(QStringLiteral("🔍 Recherche active → RefreshAppList ignoré"));
        else
            DebugLog(QStringLiteral("⏳ RefreshAppList ignoré car déjà en cours."));
        return;
    }

    DebugLog(QStringLiteral("♻️ RefreshAppList"));

    // Selection and scroll position are captured before the rows are rebuilt and handed to
    // ShowRefreshedRows for restoring.
    const QStringList remembered = applist::SelectedNames(*AppListBox);
    const int scroll = AppListBox->ScrollPosition();

    const std::optional<QStringList> queried = platform::DesktopSession::instance().regularAppNames();
    // No answer at all aborts the refresh and leaves the rows as they are. Only an empty answer
    // goes on and clears them.
    if (!queried) {
        DebugLog(QStringLiteral("❌ Erreur AppleScript : code 1"));
        return;
    }
    // A desktop without any application is an answer too: the rows of the
    // applications that quit must go.
    if (queried->isEmpty())
        DebugLog(QStringLiteral("⚠️ AppleScript a retourné Nil"));
    const QStringList names = *queried;

    // The same name list feeds the tables and the analysis list, so both see the same set of
    // applications.
    applist::TakeRunningNames(tables::Tables(), names);
    app->VisibleAppsForAnalysis = names;

    UpdateSmartSleep();

    // The Smart Sleep step may have rebuilt the list itself; this rebuild goes
    // on with its own names and remembered selection.
    applist::ShowRefreshedRows(*AppListBox,
                               applist::BuildRows(names, app->GetExcludedApps(), AppStateList, AppCPUList,
                                                  app->IsFirstDisplayDone),
                               remembered, scroll);
    // The footer is recounted from the rows just shown.
    RecountFooter();

    // A CPU analysis is started over exactly the names shown in this pass.
    app->StartCPUAnalysis(app->VisibleAppsForAnalysis);
    DebugLog(QStringLiteral("🚀 Analyse CPU démarrée depuis RefreshAppList"));

    if (isVisible())
        TriggerAdjustWindowHeight();

    // Only the first display arms a single 100 ms height fix. Setting the flag keeps later
    // refreshes from arming it again.
    if (!app->IsFirstDisplayDone) {
        if (DelayedHeightFixTimer) {
            DelayedHeightFixTimer->setRunMode(framework::Timer::RunMode::Single);
            DelayedHeightFixTimer->setPeriod(100);
            DelayedHeightFixTimer->setEnabled(true);
        }
        app->IsFirstDisplayDone = true;
    }
}

void MainWindow::ApplyRefreshedData()
{
    AppHost *app = AppHost::app();
    if (!app)
        return;

    // Guards are checked in two stages: these run before the progress bar is touched, the later
    // ones after it is shown.
    if (const auto stop = RefreshStop({Guard::SearchActive, Guard::PauseWalk})) {
        if (*stop == Guard::SearchActive) {
            DebugLog(QStringLiteral("🔍 Recherche active → [NomDeLaMéthode] ignoré"));
        } else if (ApplyRefreshedDataTimer) {
            // A pause or resume walk is waiting on the user or the system: come
            // back at the next tick rather than rebuild the rows under it.
            ApplyRefreshedDataTimer->setRunMode(framework::Timer::RunMode::Single);
            // Re-armed as a single shot with its existing period, so the apply is retried later
            // instead of dropped.
            ApplyRefreshedDataTimer->setEnabled(true);
        }
        return;
    }

    if (ProgressRefreshBar) {
        // The bar is shown and reset before the second guard stage, so it appears even when that
        // stage skips the merge.
        ProgressRefreshBar->setVisible(true);
        ProgressRefreshBar->setValue(0);
    }
    if (ProgressBarAnimationTimer)
        ProgressBarAnimationTimer->setEnabled(true);
    // The hide timer is configured here but not enabled.
    if (ProgressBarHideTimer) {
        ProgressBarHideTimer->setPeriod(1500);
        ProgressBarHideTimer->setRunMode(framework::Timer::RunMode::Single);
    }
    // A manual refresh additionally resets the progress value and restarts the animation at a 10
    // ms repeat.
    if (IsProgressRefreshManual) {
        ProgressValue = 0;
        if (ProgressRefreshBar) {
            ProgressRefreshBar->setValue(0);
            SetProgressIndeterminate(false);
        }
        if (ProgressBarAnimationTimer) {
            ProgressBarAnimationTimer->setPeriod(10);
            ProgressBarAnimationTimer->setRunMode(framework::Timer::RunMode::Multiple);
        }
    }

    // An active search text stops the CPU timer and clears the analyzing flag. An analysis already
    // running only logs.
    if (const auto stop = RefreshStop({Guard::SearchText, Guard::Analyzing})) {
        if (*stop == Guard::SearchText) {
            app->IsAnalyzing = false;
            if (cpuAnalysisTimer)
                cpuAnalysisTimer->setEnabled(false);
            DebugLog(QStringLiteral("🔍 Recherche active → ApplyRefreshData ignoré + timers coupés"));
        } else {
            DebugLog(QStringLiteral("⏳ Analyse déjà en cours (App.IsAnalyzing), skip Refresh."));
        }
        return;
    }

    // The selection is captured before the merge so FillRows can restore it on the rebuilt rows.
    const QStringList remembered = AppListBox ? applist::SelectedNames(*AppListBox) : QStringList();

    // The desktop session answers a list of names, so a name holding ", " stays whole.
    const std::optional<QStringList> query = platform::DesktopSession::instance().regularAppNames();
    // Rows are rebuilt only when the session answers. Without an answer, the CPU label is still
    // updated and a pass may still start.
    if (query) {
        applist::MergeFreshNames(tables::Tables(), *query);
        if (cpuAnalysisTimer) {
            // The CPU pass ticks every 75 ms, repeatedly.
            cpuAnalysisTimer->setPeriod(75);
            cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
            cpuAnalysisTimer->setEnabled(true);
        }

        UpdateSmartSleep();

        // Unlike RefreshAppList, this call always passes true for the first-display argument and
        // builds from CurrentAppList.
        if (AppListBox)
            applist::FillRows(*AppListBox,
                              applist::BuildRows(CurrentAppList, app->GetExcludedApps(), AppStateList, AppCPUList,
                                                 true),
                              remembered);
    }

    UpdateCPULabel();

    // No pass under way: one starts over the current names.
    if (cpuAnalysisTimer && !RefreshStop({Guard::SamplingPass, Guard::Analyzing})) {
        cpuAnalysisTimer->setPeriod(75);
        cpuAnalysisTimer->setRunMode(framework::Timer::RunMode::Multiple);
        app->currentAppIndexWin = 0;
        cpuAnalysisTimer->setEnabled(true);
        DebugLog(QStringLiteral("🚨 Analyse CPU forcée après RefreshAppList"));
    }
}

QStringList MainWindow::InitializeOriginalAppList()
{
    // A failed query yields an empty list rather than an error.
    return applist::RunningAppNamesForSearch().value_or(QStringList());
}

void MainWindow::SearchTextChanged(QObject *, const QString &text)
{
    AppHost *app = AppHost::app();
    SearchText = text;
    const QString trimmed = text.trimmed();

    // The previous name is captured before the visibility check, so it is updated even when the
    // method returns early.
    previousSelectedAppName.clear();
    if (AppListBox) {
        const int row = AppListBox->SelectedRowIndex();
        if (row >= 0)
            previousSelectedAppName = AppListBox->CellTextAt(row, 0);
    }

    if (!isVisible() || !AppListBox) {
        DebugLog(QStringLiteral("🚫 AppListBox introuvable ou fenêtre non visible pendant SearchTextChanged"));
        return;
    }

    // Only non-blank text makes the search active. Blanks alone count as no search.
    app->IsSearchActive = !trimmed.isEmpty();

    const QList<QStringList> rows =
        applist::SearchRows(applist::SearchCandidates(OriginalAppList, CurrentAppList, AppStateList),
                            app->ExcludedApps, AppStateList, AppCPUList, text);
    // A non-negative result is the row kept for the delayed reselection below.
    const int found = applist::ShowSearchRows(*AppListBox, rows, previousSelectedAppName);

    // The footer is computed from the rows now shown, after filtering.
    const QString footer = monitor::SearchFooterSummary(monitor::ReadRows(AppListBox), AppCPUList);

    if (found >= 0) {
        applist::FocusListUnlessTyping(AppListBox);
        // The delayed reselection goes back to the row found here.
        previousSelectedRow = found;
        if (DelayedRefreshSelectedApp) {
            DelayedRefreshSelectedApp->setRunMode(framework::Timer::RunMode::Single);
            DelayedRefreshSelectedApp->setEnabled(true);
        }
    }

    if (LblTotalCPU)
        LblTotalCPU->setText(footer);

    // The height is fitted after the search rows have settled, whether or not a row was found.
    framework::DelayedCall(50, this, [this] { AdjustWindowHeightToList(); });
}

void MainWindow::SearchFilter()
{
    if (AppListBox) {
        // Signals are blocked while rows are removed and added, so selection handlers do not fire
        // for each change.
        const QSignalBlocker blocker(AppListBox);
        AppListBox->RemoveAllRows();
        const QList<QStringList> rows =
            applist::FilterRows(OriginalAppList, AppHost::app()->GetExcludedApps(), tables::Tables(), SearchText);
        // Rows are added in the order FilterRows returns them.
        for (const QStringList &row : rows)
            AppListBox->AddRow(row);
    }
    ForceRefreshMenuItem();
}

bool MainWindow::IsAppExcluded(const QString &name) const
{
    // Only the self-name check applies here. The user's exclusion list plays no part.
    return tables::AppTables::IsSelfName(name);
}

void MainWindow::SortAppListByCPU() {}

void MainWindow::SortAppListAlphabetically() {}

void MainWindow::UpdateAppListDisplay()
{
    if (!AppListBox)
        return;
    AppHost *app = AppHost::app();
    // The selection is captured before refilling and restored by FillRows.
    const QStringList remembered = applist::SelectedNames(*AppListBox);
    const QStringList excluded = app ? app->GetExcludedApps() : QStringList();
    applist::FillRows(*AppListBox,
                      applist::DecoratedRows(CurrentAppList, tables::Tables(), excluded, app && app->UseColoredIcons),
                      remembered);
    // The footer is recounted from the refilled rows.
    RecountFooter();
}

void MainWindow::GetCPUAndStateAndPIDBatch()
{
    // The batch reads from the process table into the shared tables, and nothing is returned.
    applist::ReadBatchWithIds(platform::ProcessTable::instance(), tables::Tables());
}
void MainWindow::FileForcerefreshapplist()
{
    ProgressValue = 0;
    if (ProgressRefreshBar) {
        ProgressRefreshBar->setValue(0);
        SetProgressIndeterminate(false);
    }
    // The manual flag is set before RefreshAppList, so a later ApplyRefreshedData takes the manual
    // branch.
    IsProgressRefreshManual = true;

    RefreshAppList();

    // The animation timer starts even when RefreshAppList returned early on a guard.
    if (ProgressBarAnimationTimer) {
        ProgressBarAnimationTimer->setPeriod(10);
        ProgressBarAnimationTimer->setRunMode(framework::Timer::RunMode::Multiple);
        ProgressBarAnimationTimer->setEnabled(true);
    }
}

void MainWindow::HideProgressBar()
{
    if (!ProgressRefreshBar)
        return;
    ProgressRefreshBar->setVisible(false);
    // The value is reset along with hiding, so the next showing starts from zero.
    ProgressValue = 0;
}
