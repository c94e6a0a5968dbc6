#include "applist/search.h"
#include "applist/appstate.h"

#include "app/quolvex.h"
#include "applist/automationpermission.h"
#include "applist/refreshapplist.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "monitor/footer.h"
#include "platform/desktopsession.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>

namespace applist {

namespace {
const QString &kPaused = appstate::Paused;
}

QStringList SearchCandidates(const QStringList &snapshot, const QStringList &current,
                             const QHash<QString, QString> &states)
{
    QStringList candidates;
    for (const QString &name : snapshot) {
        if (states.contains(name))
            candidates.append(name);
    }
    const QSet<QString> inSnapshot(snapshot.cbegin(), snapshot.cend());
    QSet<QString> added;
    for (const QString &name : current) {
        if (inSnapshot.contains(name) || added.contains(name) || !states.contains(name))
            continue;
        added.insert(name);
        candidates.append(name);
    }
    return candidates;
}

QList<QStringList> SearchRows(const QStringList &candidates, const QStringList &excluded,
                              const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                              const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString pattern = trimmed.toLower();
    QList<QStringList> rows;
    for (const QString &name : candidates) {
        if (IsSelfName(name) || excluded.contains(name))
            continue;
        if (!trimmed.isEmpty() && !name.toLower().contains(pattern))
            continue;
        const QString state = states.value(name);
        const QString source = state == kPaused ? kPaused : cpus.value(name, QStringLiteral("0%"));
        rows.append({name, state, MainWindow::GetCPUDisplay(source)});
    }
    return rows;
}

void FocusListUnlessTyping(QWidget *list)
{
    if (!list)
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit *>(focus) && focus->window() == list->window())
        return;
    list->setFocus();
}

} // namespace applist

QStringList MainWindow::InitializeOriginalAppList()
{
    const std::optional<QStringList> names = platform::DesktopSession::instance().regularAppNames();
    if (!names) {
        applist::ShowUnactivatedAutomation();
        return {};
    }
    return *names;
}

void MainWindow::SearchTextChanged(QObject *, const QString &text)
{
    Quolvex *app = Quolvex::app();
    SearchText = text;
    const QString trimmed = text.trimmed();

    previousSelectedAppName.clear();
    if (AppListBox) {
        const int row = AppListBox->SelectedRowIndex();
        if (row >= 0)
            previousSelectedAppName = AppListBox->CellTextAt(row, 0);
    }

    if (!isVisible() || !AppListBox) {
        framework::DebugLog(QStringLiteral("🚫 AppListBox introuvable ou fenêtre non visible pendant SearchTextChanged"));
        return;
    }

    app->IsSearchActive = !trimmed.isEmpty();

    const QList<QStringList> rows =
        applist::SearchRows(applist::SearchCandidates(OriginalAppList, CurrentAppList, AppStateList),
                            app->ExcludedApps, AppStateList, AppCPUList, text);

    // The list's selection handler hears of the new rows once, when the
    // selected application changed.
    const QStringList selectedBefore = applist::SelectedNames(AppListBox);
    int found = -1;
    {
        const QSignalBlocker blocker(AppListBox);
        AppListBox->RemoveAllRows();
        for (const QStringList &row : rows)
            AppListBox->AddRow(row);
        if (AppListBox->RowCount() > 0)
            AppListBox->SetSelectedRowIndex(0);
        if (!previousSelectedAppName.isEmpty()) {
            for (int r = 0; r < AppListBox->RowCount(); ++r) {
                if (AppListBox->CellTextAt(r, 0) == previousSelectedAppName) {
                    found = r;
                    break;
                }
            }
        }
        if (found >= 0) {
            AppListBox->SetSelectedRowIndex(found);
            AppListBox->SetScrollPosition(found);
        }
    }
    if (applist::SelectedNames(AppListBox) != selectedBefore)
        emit AppListBox->SelectionChanged();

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

    framework::DelayedCall(50, this, [this] { AdjustWindowHeightToList(); });
}
