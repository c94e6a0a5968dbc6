#include "applist/refreshapplist.h"
#include "applist/appstate.h"

#include "app/quolvex.h"
#include "applist/impactlabel.h"
#include "framework/debuglog.h"
#include "mainwindow/mainwindow.h"
#include "platform/desktopsession.h"

#include <QSet>

namespace applist {

namespace {
const QString &kActive = appstate::Active;
const QString &kPaused = appstate::Paused;
const QString &kLoadingCell = appstate::LoadingCell;
} // namespace

QStringList SelectedNames(const framework::ListBox *list)
{
    QStringList names;
    for (int r = 0; r < list->RowCount(); ++r) {
        if (list->RowSelectedAt(r))
            names.append(list->CellTextAt(r, 0));
    }
    return names;
}

bool IsSelfName(const QString &name)
{
    return name.toLower().contains(QLatin1String("quolvex"));
}

void DropGoneApps(const QStringList &names, QHash<QString, QString> &states, QHash<QString, QString> &cpus)
{
    const QSet<QString> present(names.cbegin(), names.cend());
    const QStringList keys = states.keys();
    for (const QString &key : keys) {
        if (present.contains(key))
            continue;
        states.remove(key);
        cpus.remove(key);
    }
}

QList<QStringList> BuildRows(const QStringList &names, const QStringList &excluded,
                             const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                             bool firstDisplayDone)
{
    QList<QStringList> rows;
    rows.reserve(names.size());
    for (const QString &name : names) {
        if (excluded.contains(name) || IsSelfName(name))
            continue;
        const QString state = states.value(name, kActive);
        QString impact;
        if (!firstDisplayDone)
            impact = kLoadingCell;
        else if (state == kPaused)
            impact = kPaused;
        else
            impact = MainWindow::GetCPUDisplay(LabelInputFor(cpus.value(name, QStringLiteral("0%"))));
        rows.append({name, state, impact});
    }
    return rows;
}

} // namespace applist

void MainWindow::RefreshAppList()
{
    AppPIDList = {};
    Quolvex *app = Quolvex::app();

    if (!isVisible() || !AppListBox) {
        framework::DebugLog(QStringLiteral("❌ AppListBox ou fenêtre non prête dans RefreshAppList"));
        return;
    }
    if (IsAppMonitoringPaused) {
        framework::DebugLog(QStringLiteral("⏸ Refresh ignoré car monitoring en pause (avant tout traitement)"));
        return;
    }
    if (app->IsSearchActive) {
        framework::DebugLog(QStringLiteral("🔍 Recherche active → RefreshAppList ignoré"));
        return;
    }
    // The sampling timer's enabled flag marks a pass under way.
    if ((cpuAnalysisTimer && cpuAnalysisTimer->enabled()) || app->IsAnalyzing) {
        framework::DebugLog(QStringLiteral("⏳ RefreshAppList ignoré car déjà en cours."));
        return;
    }

    framework::DebugLog(QStringLiteral("♻️ RefreshAppList"));

    const QStringList remembered = applist::SelectedNames(AppListBox);
    const int scroll = AppListBox->ScrollPosition();

    const std::optional<QStringList> queried = platform::DesktopSession::instance().regularAppNames();
    if (!queried) {
        framework::DebugLog(QStringLiteral("❌ Erreur AppleScript : code 1"));
        return;
    }
    // A desktop without any application is an answer too: the rows of the
    // applications that quit must go.
    if (queried->isEmpty())
        framework::DebugLog(QStringLiteral("⚠️ AppleScript a retourné Nil"));
    const QStringList names = *queried;

    app->appsToCheck = names;
    app->VisibleAppsForAnalysis = app->appsToCheck;
    app->currentAppIndexWin = 0;
    // The search looks through the applications running now.
    OriginalAppList = names;

    applist::DropGoneApps(names, AppStateList, AppCPUList);

    UpdateSmartSleep();

    // The Smart Sleep step may have rebuilt the list itself; this rebuild goes
    // on with its own names and remembered selection. The list's selection
    // handler hears of the rebuild once, and only when the selection changed.
    const QList<QStringList> rows = applist::BuildRows(names, app->GetExcludedApps(), AppStateList, AppCPUList,
                                                      app->IsFirstDisplayDone);
    const QStringList selectedBefore = applist::SelectedNames(AppListBox);
    {
        const QSignalBlocker blocker(AppListBox);
        AppListBox->RemoveAllRows();
        for (const QStringList &row : rows)
            AppListBox->AddRow(row);
        for (int r = 0; r < AppListBox->RowCount(); ++r) {
            if (remembered.contains(AppListBox->CellTextAt(r, 0)))
                AppListBox->SetRowSelectedAt(r, true);
        }
        if (remembered.isEmpty() && AppListBox->RowCount() > 0)
            AppListBox->SetSelectedRowIndex(0);
        AppListBox->SetScrollPosition(scroll);
    }
    if (applist::SelectedNames(AppListBox) != selectedBefore)
        emit AppListBox->SelectionChanged();

    app->StartCPUAnalysis(app->VisibleAppsForAnalysis);
    framework::DebugLog(QStringLiteral("🚀 Analyse CPU démarrée depuis RefreshAppList"));

    if (isVisible())
        TriggerAdjustWindowHeight();

    if (!app->IsFirstDisplayDone) {
        if (DelayedHeightFixTimer) {
            DelayedHeightFixTimer->setRunMode(framework::Timer::RunMode::Single);
            DelayedHeightFixTimer->setPeriod(100);
            DelayedHeightFixTimer->setEnabled(true);
        }
        app->IsFirstDisplayDone = true;
    }
}
