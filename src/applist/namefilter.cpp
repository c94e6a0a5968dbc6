// The plain name filter over the search candidates, and the list orderings.

#include "app/quolvex.h"
#include "applist/appstate.h"
#include "applist/refreshapplist.h"
#include "mainwindow/mainwindow.h"

void MainWindow::SearchFilter()
{
    const QString pattern = SearchText.toLower().trimmed();
    if (AppListBox) {
        const QSignalBlocker blocker(AppListBox);
        AppListBox->RemoveAllRows();
        const QStringList excluded = Quolvex::app()->GetExcludedApps();
        for (const QString &name : std::as_const(OriginalAppList)) {
            if (IsAppExcluded(name) || excluded.contains(name))
                continue;
            if (!name.toLower().contains(pattern))
                continue;
            const QString state = AppStateList.value(name) == appstate::Paused ? appstate::Paused : appstate::Active;
            const auto cpu = AppCPUList.constFind(name);
            AppListBox->AddRow({name, state, cpu != AppCPUList.constEnd() ? *cpu : QString()});
        }
    }
    ForceRefreshMenuItem();
}

bool MainWindow::IsAppExcluded(const QString &name) const
{
    return applist::IsSelfName(name);
}

void MainWindow::SortAppListByCPU() {}

void MainWindow::SortAppListAlphabetically() {}
