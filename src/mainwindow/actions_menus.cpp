// The context menus of the list and of the header icon, and the actions they
// carry out on the selected application.

#include "framework/displayname.h"
#include "framework/modal.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// Column 0 holds the name. A null list or no selection gives an empty string.
QString selectedName(const framework::ListBox *list)
{
    const int row = list ? list->SelectedRowIndex() : -1;
    return row < 0 ? QString() : list->CellTextAt(row, 0);
}

// An existing selection is left alone. Only an empty selection on a non-empty list moves to row 0,
// so the header keeps a row to act on after an action has removed the selected one.
void selectFirstRowWhenNone(framework::ListBox *list)
{
    if (list && list->RowCount() >= 1 && list->SelectedRowIndex() == -1)
        list->SetSelectedRowIndex(0);
}

// The entries both context menus carry out alike (their quit entries differ);
// any other text does nothing.
void runSharedEntry(MainWindow &w, const QString &text, const QString &name)
{
    // Texts must match contextMenuEntryTexts exactly, including the single ellipsis character in
    // this entry.
    if (text == QStringLiteral("Show informations…")) {
        w.ShowInformationsForSelected();
    } else if (text == QLatin1String("Pause / Resume")) {
        w.PauseApp(name);
        w.UpdateCPULabel();
    } else if (text == QLatin1String("Refresh app list")) {
        w.FileForcerefreshapplist();
    } else if (text == QLatin1String("Show in File Manager")) {
        w.ShowSelectedInFileManager(name);
    }
}

} // namespace

void MainWindow::ShowInformationsForSelected()
{
    // With no list or no selected row, only a message is shown and no window is touched.
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application first."), this);
        return;
    }
    const QString name = selectedName(AppListBox);
    // Refused before anything is shown: no empty window is left behind.
    if (windowentries::InfosWinRefused(this))
        return;
    // An open details window is closed and pending events are processed before it is shown again,
    // so the new showing starts from a closed window.
    if (windowentries::InfosWinIsVisible()) {
        windowentries::InfosWinClose();
        QCoreApplication::processEvents();
    }
    // A negative saved coordinate means no position was remembered, and the window keeps its
    // default place.
    if (InfosWinLastLeft >= 0 && InfosWinLastTop >= 0)
        windowentries::InfosWinMoveTo(int(InfosWinLastLeft), int(InfosWinLastTop));
    windowentries::InfosWinShow();
    // The info is loaded after showing, for the name read before the window was closed and
    // reopened.
    LoadAppInfo(name);
}

void MainWindow::ShowSelectedInFileManager(const QString &name)
{
    // Only a missing path is reported to the user. Revealed and Failed both end silently.
    switch (listactions::revealInFileManager(name)) {
    case listactions::RevealOutcome::NotFound:
        framework::Modal::message(QStringLiteral("Application path not found."), this);
        break;
    case listactions::RevealOutcome::Revealed:
    case listactions::RevealOutcome::Failed:
        // As with the reveal command's result: nothing more to say.
        break;
    }
}

void MainWindow::OpenForceQuitWindow(const QString &name, bool wait)
{
    // One shared instance is prepared for the name and given this window as ListOwner before it is
    // shown.
    ForceQuitWindow *w = ForceQuitWindow::instance();
    w->Prepare(name);
    w->ListOwner = this;
    // Both menu handlers pass true. The list's handler refreshes the list only after the modal
    // window returns.
    if (wait)
        w->ShowModal();
    else
        w->ShowWithoutWaiting();
}

bool MainWindow::AppListBox_ConstructContextualMenu(QMenu *base, int, int)
{
    // With nothing selected, no entries are added, and false reports that no menu was built.
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return false;
    listactions::fillContextMenu(base);
    return true;
}

bool MainWindow::AppListBox_ContextualMenuItemSelected(QAction *item)
{
    // Without a selection or an item, the choice is left unhandled and no action runs.
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1 || !item)
        return false;
    const QString name = selectedName(AppListBox);
    const QString text = item->text();

    if (text == QLatin1String("Quit")) {
        if (AppListBox->SelectedRowIndex() < 0) {
            framework::Modal::message(
                QStringLiteral("No application is selected. Please select one before using this action."), this);
            return true;
        }
        const QString quitName = selectedName(AppListBox);
        // Bring an open window forward as the quit's first step; an
        // application that has gone is never started again.
        listactions::raiseExisting(quitName);
        // The raise, the resume step and the SIGTERM run in this order on the same name, read from
        // the selection.
        ResumeBeforeQuit(quitName);
        const bool quit = listactions::quitBySignal(quitName);
        // The height is fitted 50 ms later, once the list has had time to change.
        framework::DelayedCall(50, this, [this] { AdjustWindowHeightToList(); });
        if (!quit)
            framework::Modal::message(
                QStringLiteral("Unable to quit ") + framework::DisplayName(quitName) + QStringLiteral(". It may still be running."), this);
        FileForcerefreshapplist();
        return true;
    } else if (text == QLatin1String("Force quit...")) {
        if (AppListBox->SelectedRowIndex() >= 0) {
            // The force quit window is modal here, so the refresh below runs only after it has
            // closed.
            OpenForceQuitWindow(selectedName(AppListBox), true);
            FileForcerefreshapplist();
        }
    } else {
        // Every other text, including ones no entry matches, goes to runSharedEntry, which ignores
        // unknown texts.
        runSharedEntry(*this, text, name);
    }

    // Reached after every entry except Quit, which returns early.
    selectFirstRowWhenNone(AppListBox);
    FileForcerefreshapplist();
    return true;
}

bool MainWindow::AppIconCanvas_ConstructContextualMenu(QMenu *base, int, int)
{
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return false;
    listactions::fillContextMenu(base);
    return true;
}

// Unlike the list's handler, a null item here gives an empty text that matches no entry, and the
// choice is still reported as handled.
bool MainWindow::AppIconCanvas_ContextualMenuItemSelected(QAction *item)
{
    if (!AppListBox || AppListBox->SelectedRowIndex() == -1)
        return false;
    const QString name = selectedName(AppListBox);
    const QString text = item ? item->text() : QString();

    if (text == QLatin1String("Quit")) {
        ResumeBeforeQuit(name);
        // The header icon quits by closing windows rather than by signal. Failure means no window
        // of the application was found.
        if (!listactions::quitPolitely(name))
            framework::Modal::message(QStringLiteral("Failed to quit ") + framework::DisplayName(name) + QStringLiteral("."), this);
        // Calls RefreshAppList directly, without the manual progress reset that
        // FileForcerefreshapplist performs.
        RefreshAppList();
    } else if (text == QLatin1String("Force quit...")) {
        OpenForceQuitWindow(name, true);
    } else {
        runSharedEntry(*this, text, name);
    }

    selectFirstRowWhenNone(AppListBox);
    return true;
}

void MainWindow::AppIconCanvas_DoublePressed(int, int)
{
    ShowInformationsForSelected();
}
