// The settings window's opening, closing and value handlers: each change is
// applied at once and stored in the preferences.

#include "apphost/apphost.h"
#include "control/pauseresume.h"
#include "framework/debuglog.h"
#include "framework/displayname.h"
#include "framework/modal.h"
#include "infowindow/pausehost.h"
#include "mainwindow/mainmenubar.h"
#include "settings/logic/loginitem.h"
#include "settings/logic/settingslogic.h"
#include "settings/mainwindowlink.h"
#include "settings/settingswindow.h"
#include "tables/apptables.h"
#include "toolbar/zoltoolbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

const QString kRefreshKey = QStringLiteral("refresh_interval_ms");
const QString kBackgroundKey = QStringLiteral("pause_background_delay_ms");

QVariantMap &prefs(AppHost *app)
{
    if (!app->AppPreferences)
        app->AppPreferences = QVariantMap();
    return *app->AppPreferences;
}

// Fills a pop-up with its rows and selects the one of the value in force; a
// value no row lists gets a row of its own, so the pop-up never shows a value
// the program does not use.
void showValue(QComboBox *popup, const QStringList &rows, int listedRow, qint64 value)
{
    popup->clear();
    popup->addItems(rows);
    if (listedRow < 0) {
        popup->addItem(settingslogic::durationText(value));
        listedRow = popup->count() - 1;
    }
    popup->setCurrentIndex(listedRow);
}

} // namespace

void SettingsWindow::Event_Opening()
{
    AppHost *app = AppHost::app();

    // The hidden style pop-up's own opening, then the window's toolbar.
    ToolbarTypePopup_Opening();
    RebuildToolbar();
    ToolbarTypePopup->setCurrentIndex(-1);
    ToolbarTypePopup->setCurrentIndex(2);
    ResizeTimer->setEnabled(false);
    SetHeight(static_cast<int>(TabPanel1->currentIndex() == 1 ? kHeightExclusion : kHeightGeneral));

    // Each control shows the value the program goes by, the key's fallback
    // when nothing is stored.
    showRefreshAndDelay();
    // Whether the program starts at login is the autostart entry's to say.
    CheckOpenAtLogin->setChecked(settingslogic::loginItemExists());
    ColoredIconsCheckbox->setChecked(app->GetPrefBool(QStringLiteral("color_usage_icons")));

    // The running applications that are not excluded, and the excluded ones.
    const QStringList storedExcluded = app->GetExcludedApps();
    ExcludedApplist->RemoveAllRows();
    PopupMenuRunningApps->clear();
    // Each entry shows the name's display form and carries the exact name.
    for (const QString &name : settingslogic::runningChoices(tables::Tables().CurrentAppList, storedExcluded))
        PopupMenuRunningApps->addItem(framework::DisplayName(name), name);
    SmartSleepCheckbox->setChecked(app->SmartSleepEnabled);
    UpdateExcludedAppPreferences();
    if (PopupMenuRunningApps->count() > 0) {
        PopupMenuRunningApps->setCurrentIndex(0);
        // The button tells at once whether the name shown can be excluded.
        AddAppButton->setEnabled(settingslogic::canExclude(PopupMenuRunningApps->currentData().toString(), app->ExcludedApps));
    }

    mainwindowlink::SetRefreshPeriod(app->RefreshIntervalMs());

    SelectInitialToolbarItem();
    if (const auto general = NSToolbar1->ItemWithIdentifier(QStringLiteral("general"))) {
        NSToolbar1->SetSelectedItemIdentifier(QStringLiteral("general"));
        ProcessToolbarSelection(general);
    }
    // The keyboard starts on the General page's first control, which the
    // window gives the focus when it becomes active.
    PopupMenuSeconds->setFocus();
}

void SettingsWindow::showRefreshAndDelay()
{
    AppHost *app = AppHost::app();
    const qint64 period = app->RefreshIntervalMs();
    showValue(PopupMenuSeconds, settingslogic::refreshRows(), settingslogic::refreshRowOf(period), period);
    const qint64 delay = app->PauseInBackgroundDelayMS;
    showValue(PopupMenuBackgroundSeconds, settingslogic::backgroundRows(), settingslogic::backgroundRowOf(delay), delay);
}

void SettingsWindow::closeEvent(QCloseEvent *e)
{
    Event_Closing();
    QMainWindow::closeEvent(e);
}

// Return presses the default button, which lies below the visible area.
void SettingsWindow::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && SaveBtn && SaveBtn->isEnabled()) {
        SaveBtn->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void SettingsWindow::Event_Closing()
{
    if (m_closingDone)
        return;
    m_closingDone = true;
    AppHost *app = AppHost::app();
    if (const auto delay = settingslogic::backgroundDelayForRow(PopupMenuBackgroundSeconds->currentIndex()))
        prefs(app).insert(QStringLiteral("refresh_background_ms"), *delay);
    prefs(app).insert(QStringLiteral("color_usage_icons"), ColoredIconsCheckbox->isChecked());
    // One save brings every change made in memory to the file.
    app->SavePreferences();
    mainwindowlink::SetRefreshPeriod(app->RefreshIntervalMs());
}

bool SettingsWindow::_closewindowmenuitem0_Action()
{
    close();
    return false;
}

void SettingsWindow::SaveBtn_Pressed()
{
    close();
}

// ---------------------------------------------------------------- preferences

void SettingsWindow::PopupMenuSeconds_SelectionChanged()
{
    const auto period = settingslogic::refreshPeriodForRow(PopupMenuSeconds->currentIndex());
    if (!period)
        return;
    AppHost *app = AppHost::app();
    prefs(app).insert(kRefreshKey, *period);
    mainwindowlink::SetRefreshPeriod(*period);
    app->SavePreferences();
}

void SettingsWindow::PopupMenuBackgroundSeconds_SelectionChanged()
{
    AppHost *app = AppHost::app();
    if (const auto delay = settingslogic::backgroundDelayForRow(PopupMenuBackgroundSeconds->currentIndex()))
        app->PauseInBackgroundDelayMS = *delay;
    prefs(app).insert(kBackgroundKey, app->PauseInBackgroundDelayMS);
    app->SavePreferences();
    framework::DebugLog(QStringLiteral("💾 Nouveau délai sauvegardé : ") + QString::number(app->PauseInBackgroundDelayMS));
}

void SettingsWindow::ColoredIconsCheckbox_ValueChanged()
{
    AppHost *app = AppHost::app();
    app->UseColoredIcons = ColoredIconsCheckbox->isChecked();
    prefs(app).insert(QStringLiteral("color_usage_icons"), app->UseColoredIcons);
    app->SavePreferences();
    mainwindowlink::RefreshAppList();
}

void SettingsWindow::CheckOpenAtLogin_ValueChanged()
{
    const bool wanted = CheckOpenAtLogin->isChecked();
    if (!applyLoginItem(wanted)) {
        // The box shows what the system has; the preference keeps its value.
        CheckOpenAtLogin->setChecked(settingslogic::loginItemExists());
        return;
    }
    AppHost *app = AppHost::app();
    prefs(app).insert(QStringLiteral("open_at_login"), wanted);
    app->SavePreferences();
}

bool SettingsWindow::applyLoginItem(bool enable)
{
    return enable ? AddAppToLoginItems() : RemoveAppFromLoginItems();
}

bool SettingsWindow::AddAppToLoginItems()
{
    const auto failure = settingslogic::setLoginItem(true, QCoreApplication::applicationFilePath());
    if (failure)
        framework::Modal::message(*failure, this);
    return !failure;
}

bool SettingsWindow::RemoveAppFromLoginItems()
{
    const auto failure = settingslogic::setLoginItem(false, QCoreApplication::applicationFilePath());
    if (failure)
        framework::Modal::message(*failure, this);
    return !failure;
}

void SettingsWindow::SmartSleepCheckbox_ValueChanged()
{
    AppHost *app = AppHost::app();
    app->SmartSleepEnabled = SmartSleepCheckbox->isChecked();
    prefs(app).insert(QStringLiteral("SmartSleepEnabled"), app->SmartSleepEnabled);
    app->SavePreferences();
    MainMenuBar::instance().ShowSmartSleep(app->SmartSleepEnabled);
}

void SettingsWindow::ShowSmartSleep(bool on)
{
    // Set from code: no handler runs, so the preference is not written again.
    const QSignalBlocker quiet(SmartSleepCheckbox);
    SmartSleepCheckbox->setChecked(on);
}

void SettingsWindow::ResetButton_Pressed()
{
    framework::MessageBoxRequest ask;
    ask.icon = QMessageBox::Warning;
    ask.text = QStringLiteral("Reset Quolvex to default settings?");
    ask.informativeText = QStringLiteral("Your custom preferences will be permanently deleted.");
    ask.buttons = {QStringLiteral("Reset Quolvex"), QStringLiteral("Cancel")};
    ask.cancelButton = 1;
    if (framework::Modal::messageBox(ask) != 0)
        return;

    AppHost *app = AppHost::app();
    try {
        app->AppPreferences = settingslogic::resetPreferences();
        // The reset values are in force at once, and the controls show them.
        app->PauseInBackgroundDelayMS = app->GetPrefInt(kBackgroundKey);
        app->UseColoredIcons = app->GetPrefBool(QStringLiteral("color_usage_icons"));
        app->SmartSleepEnabled = app->GetPrefBool(QStringLiteral("SmartSleepEnabled"));
        mainwindowlink::SetRefreshPeriod(app->RefreshIntervalMs());
        showRefreshAndDelay();
        ColoredIconsCheckbox->setChecked(app->UseColoredIcons);
        SmartSleepCheckbox->setChecked(app->SmartSleepEnabled);
        MainMenuBar::instance().ShowSmartSleep(app->SmartSleepEnabled);
        app->ExcludedApps.clear();
        UpdateExcludedAppPreferences();
        app->SavePreferences();
    } catch (const std::exception &e) {
        framework::Modal::message(QStringLiteral("⚠️ An error occurred while resetting preferences: ")
                                      + QString::fromStdString(e.what()),
                                  this);
        return;
    }
    framework::Modal::message(QStringLiteral("Quolvex preferences have been reset to default.\n"
                                             "Please restart the app to ensure all changes take effect."),
                              this);
}

// ---------------------------------------------------------------- exclusions

void SettingsWindow::PopupMenuRunningApps_SelectionChanged()
{
    AddAppButton->setEnabled(
        settingslogic::canExclude(PopupMenuRunningApps->currentData().toString(), AppHost::app()->ExcludedApps));
}

void SettingsWindow::AddAppButton_Pressed()
{
    AppHost *app = AppHost::app();
    const QString name = settingslogic::chosenName(PopupMenuRunningApps->currentData().toString());
    // A name holding "|" would split into several names in the stored form.
    if (name.isEmpty() || name.contains(QLatin1Char('|')))
        return;
    if (settingslogic::addExclusion(app->ExcludedApps, name)) {
        app->SaveExcludedApps();
        UpdateExcludedAppPreferences();
    }
    // Its row goes: paused, it would stay stopped where nothing can resume it.
    OpenWindowsPauseHost host(this);
    control::ReleaseExcludedApp(host, tables::Tables(), app->SleepTracking, name);
    mainwindowlink::RefreshAppList();
    mainwindowlink::SelectFirstRow();
}

void SettingsWindow::ExcludedApplist_SelectionChanged()
{
    const int row = ExcludedApplist->SelectedRowIndex();
    RemoveAppButton->setEnabled(row >= 0
                                && AppHost::app()->ExcludedApps.contains(ExcludedApplist->CellTextAt(row, 0)));
}

void SettingsWindow::RemoveAppButton_Pressed()
{
    const int row = ExcludedApplist->SelectedRowIndex();
    if (row < 0)
        return;
    AppHost *app = AppHost::app();
    settingslogic::removeExclusion(app->ExcludedApps, ExcludedApplist->CellTextAt(row, 0));
    app->SaveExcludedApps();
    UpdateExcludedAppPreferences();
    mainwindowlink::RefreshAppList();
}

void SettingsWindow::UpdateExcludedAppPreferences()
{
    AppHost *app = AppHost::app();
    app->SetExcludedApps(app->ExcludedApps);
    ExcludedApplist->RemoveAllRows();
    for (const QString &name : std::as_const(app->ExcludedApps))
        ExcludedApplist->AddRow({name});
}
