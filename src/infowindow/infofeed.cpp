// The information feed: the main window's header icon, filling the details
// window for one application, keeping its pause control in step, the entry
// points that open or switch it, and the folder size. Questions about the
// details window never create one.

#include "apphost/apphost.h"
#include "framework/displayname.h"
#include "framework/modal.h"
#include "infowindow/infoswin.h"
#include "infowindow/logic/foldersize.h"
#include "infowindow/logic/iconlookup.h"
#include "infowindow/logic/infotexts.h"
#include "infowindow/logic/safeutils.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "tables/apptables.h"

#include <QCoreApplication>

namespace windowentries {

bool InfosWinIsVisible()
{
    InfosWin *w = InfosWin::existing();
    return w && w->isVisible();
}

void InfosWinClose()
{
    if (InfosWin *w = InfosWin::existing())
        w->close();
}

void InfosWinMoveTo(int left, int top)
{
    InfosWin::instance()->PlaceAt(left, top);
}

bool InfosWinRefused(QWidget *parent)
{
    return InfosWin::AdminAccessRefused(parent);
}

void InfosWinShow()
{
    InfosWin *w = InfosWin::instance();
    w->show();
    w->raise();
}

} // namespace windowentries

void MainWindow::RefreshInfo()
{
    if (!AppListBox || !AppVersionLabel)
        return;
    const int row = AppListBox->SelectedRowIndex();
    if (row < 0)
        return;
    const QString name = AppListBox->CellTextAt(row, 0);
    AppVersionLabel->setText(framework::DisplayName(name));
    if (const auto icon = infowindow::IconLookup::shared().find(name))
        AppIcon = *icon;
    if (AppIconCanvas)
        AppIconCanvas->update();
    if (InfosWin *w = InfosWin::existing())
        w->RefreshAppInfo();
}

void MainWindow::LoadAppInfo(const QString &name)
{
    if (name.isEmpty()) {
        framework::Modal::message(QStringLiteral("Please select an application first."), this);
        return;
    }
    if (InfosWin::AdminAccessRefused(this))
        return;
    // The header icon belongs to the selected row; a name on no selected row
    // gets its own.
    const int row = AppListBox ? AppListBox->SelectedRowIndex() : -1;
    QPixmap icon = AppIcon;
    if (row < 0 || AppListBox->CellTextAt(row, 0) != name)
        icon = infowindow::IconLookup::shared().find(name).value_or(QPixmap());
    InfosWin::instance()->LoadFor(name, icon, GetGlobalCPUUsage(name));
}

bool InfosWin::AdminAccessRefused(QWidget *parent)
{
    if (AdminCheck ? AdminCheck() : SafeUtils::IsUserAdmin())
        return false;
    framework::Modal::message(QStringLiteral("🔒 Viewing detailed app information requires administrator access.")
                                  + infowindow::LineEnd()
                                  + QStringLiteral("No worries — you can still use all other Quolvex features "
                                                   "without any problem!"),
                              parent);
    return true;
}

void InfosWin::SyncPauseControls(const QString &name)
{
    if (!isVisible() || SelectedAppName != name || m_appEnded)
        return;
    UpdatePauseState();
    const auto &states = tables::Tables().AppStateList;
    const auto it = states.constFind(name);
    if (it == states.constEnd())
        return;
    const QString state = it->trimmed();
    const QString glyph = infowindow::PlayPauseGlyph(state);
    BtnControlPlayPause->setText(glyph.isEmpty() ? QStringLiteral("⏸") : glyph);
    CPUSummaryLabel->setText(infowindow::StateSummary(framework::DisplayName(name), state));
}

void MainWindow::SyncInfosWinPauseButton(const QString &name)
{
    if (InfosWin *w = InfosWin::existing())
        w->SyncPauseControls(name);
}

void MainWindow::ShowAppInfoFor(const QString &name)
{
    if (!AppListBox)
        return;
    int found = -1;
    for (int row = 0; row < AppListBox->RowCount(); ++row) {
        if (AppListBox->CellTextAt(row, 0) == name) {
            found = row;
            break;
        }
    }
    if (found < 0) {
        // The chosen application is on no row (a search hides it): it is
        // loaded as chosen, never the row that happens to be selected.
        if (InfosWin *w = InfosWin::existing())
            w->ResetInfoWindow();
        LoadAppInfo(name);
        return;
    }
    // Selecting the row runs the selection handling, header icon included.
    AppListBox->SetSelectedRowIndex(found);
    ShowInfosWindowDelayed();
}

void MainWindow::ShowInfosWindowDelayed()
{
    if (InfosWin::AdminAccessRefused(this))
        return;
    InfosWin::instance()->ResetInfoWindow();
    const int row = AppListBox ? AppListBox->SelectedRowIndex() : -1;
    LoadAppInfo(row < 0 ? QString() : AppListBox->CellTextAt(row, 0));
}

void MainWindow::ShowAppInfo(const QString &)
{
    ShowInformationsForSelected();
}

void MainWindow::DelayedShowAppInfo()
{
    if (AppHost *app = AppHost::app(); app && !app->SelectedAppToOpen.isEmpty())
        ShowAppInfoFor(app->SelectedAppToOpen);
}

void MainWindow::ReloadAppInfoAfterSwitch()
{
    if (AppHost *app = AppHost::app();
        app && !app->TemporarySelectedAppName.isEmpty())
        LoadAppInfo(app->TemporarySelectedAppName);
}

void MainWindow::UpdatePauseButtonStateInInfosWin()
{
    // Looks for an open details window and changes nothing.
    (void)InfosWin::existing();
}

QString MainWindow::folder() const
{
    return infowindow::ApplicationsFolder();
}

qint64 MainWindow::CalculateFolderSize(const QString &path) const
{
    return infowindow::CalculateFolderSize(path);
}
