// The header above the list follows the selection; the header's pause button,
// a double click and the Return key pause or resume the selected rows.

#include "apphost/apphost.h"
#include "applist/appstate.h"
#include "framework/displayname.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

namespace {

const QString &kPausedState = appstate::Paused;

void setLabelLeft(QLabel *label, int left)
{
    if (label)
        label->move(left, label->y());
}

void enableControl(QWidget *w, bool on)
{
    if (w)
        w->setEnabled(on);
}

} // namespace

void MainWindow::AppListBox_SelectionChanged()
{
    if (!AppListBox)
        return;

    if (AppListBox->SelectedRowIndex() < 0) {
        enableControl(RelaunchBtn, false);
        enableControl(ForcequitBtn, false);
        enableControl(infosButton, false);
        enableControl(PauseButton_MainW, false);
        AppVersionLabel->setText(QStringLiteral("No selection"));
        setLabelLeft(AppVersionLabel, 64);
        AppIconCanvas->setVisible(true);
        return;
    }

    int selectedCount = 0;
    QString shownName; // exact: blanks at its ends show escaped
    for (int row = 0; row < AppListBox->RowCount(); ++row) {
        if (AppListBox->RowSelectedAt(row)) {
            ++selectedCount;
            shownName = AppListBox->CellTextAt(row, 0);
        }
    }

    listactions::setInfoToolbarItemEnabled(selectedCount == 1);
    enableControl(InfosButton_MainW, selectedCount == 1);

    // Every listed row is a running application, sampled yet or not, and the
    // pause acts on every selected row: the button stays usable and reads the
    // state of the row it passes on (the lowest selected one). A name the
    // tables do not hold yet is active, as its row says.
    const int passedRow = AppListBox->SelectedRowIndex();
    // The exact name: one with a blank at its end is another application.
    const QString passedName = AppListBox->CellTextAt(passedRow, 0);
    const QString state = AppStateList.value(passedName, AppListBox->CellTextAt(passedRow, 1)).trimmed();
    PauseButton_MainW->setText(state == kPausedState ? QStringLiteral("▶ Resume") : QStringLiteral("⏸ Pause"));
    enableControl(PauseButton_MainW, true);

    if (selectedCount > 1) {
        AppVersionLabel->setText(QString::number(selectedCount) + QStringLiteral(" selected apps"));
        setLabelLeft(AppVersionLabel, 22);
        AppIconCanvas->setVisible(false);
        enableControl(infosButton, false);
    } else {
        AppVersionLabel->setText(framework::DisplayName(shownName));
        setLabelLeft(AppVersionLabel, 64);
        AppIconCanvas->setVisible(true);
        enableControl(infosButton, true);
        enableControl(RelaunchBtn, true);
        enableControl(ForcequitBtn, true);
        RefreshInfo();
    }

    UpdateInfosToolbarState();
    AppListBox->viewport()->update();
    UpdateMenuTitles();
    ForceRefreshMenuItem();
}

void MainWindow::PauseButton_MainW_Pressed()
{
    if (!AppListBox)
        return;
    const int row = AppListBox->SelectedRowIndex();
    if (row == -1)
        return;
    PauseApp(AppListBox->CellTextAt(row, 0));
    UpdateCPULabel();
    ForceRefreshMenuItem();
}

void MainWindow::AppListBox_DoublePressed()
{
    PauseButton_MainW_Pressed();
}

bool MainWindow::AppListBox_MouseDown(int, int)
{
    ForceRefreshMenuItem();
    enableControl(infosButton, AppListBox && AppListBox->SelectedRowCount() == 1);
    return false;
}

void MainWindow::AppListBox_CellFocusReceived(int, int)
{
    ForceRefreshMenuItem();
}

void MainWindow::AppListBox_Opening() {}

bool MainWindow::AppListBox_HeaderPressed(int)
{
    return false;
}

void MainWindow::AppListBoxOverlay_Paint(QPainter &) {}
