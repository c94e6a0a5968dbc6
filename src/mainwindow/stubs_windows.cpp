// Least bodies of the windows that the list actions and the menu commands
// reach, until their own areas build them: no details, settings or About
// window opens yet.

#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"

namespace windowentries {
bool InfosWinIsVisible() { return false; }
void InfosWinClose() {}
void InfosWinMoveTo(int, int) {}
void InfosWinShow() {}
} // namespace windowentries

void MainWindow::LoadAppInfo(const QString &) {}

// The header shows the name; the icon comes with the information feed.
void MainWindow::RefreshInfo()
{
    if (!AppListBox || !AppVersionLabel)
        return;
    const int row = AppListBox->SelectedRowIndex();
    if (row < 0)
        return;
    AppVersionLabel->setText(AppListBox->CellTextAt(row, 0));
    if (AppIconCanvas)
        AppIconCanvas->update();
}
