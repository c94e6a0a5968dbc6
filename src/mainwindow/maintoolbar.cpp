// The main window's toolbar: the details item and the search field.

#include "app/quolvex.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

namespace listactions {

QObject *infoToolbarItem()
{
    return Quolvex::app() ? Quolvex::app()->InfoToolbarItem.data() : nullptr;
}

void setToolbarItemEnabled(QObject *item, bool enabled)
{
    Q_UNUSED(item);
    Q_UNUSED(enabled);
}

} // namespace listactions

void MainWindow::RebuildToolbar(int) {}
void MainWindow::UpdateInfosToolbarState() {}
void MainWindow::UpdateToolbar() {}
void MainWindow::ForceRefreshMenuItem() {}
void MainWindow::PopupMenu1_SelectionChanged() {}
void MainWindow::Button1_Pressed()
{
    RebuildToolbar();
}
void MainWindow::ToggleToolbar_Pressed() {}
void MainWindow::ToggleContainer_Pressed() {}
void MainWindow::ToggleContainer1_Pressed() {}
void MainWindow::ShowCustomize_Pressed() {}
void MainWindow::ToggleEnabled_Pressed() {}
