#pragma once
// The settings window: two pages chosen from its toolbar, every preference in
// one control, each change applied (and mostly saved) at once. Its decisions
// are in settings/logic; this class holds the controls and the handlers.

#include "framework/canvas.h"
#include "framework/listbox.h"
#include "framework/locks.h"
#include "framework/timer.h"
#include "framework/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <memory>
#include <optional>

namespace ZolToolbar {
class NSToolbar;
class NSToolbarItem;
class NSSearchToolbarItem;
class NSMenuToolbarItem;
class NSMenuItem;
} // namespace ZolToolbar

// The design-time toolbar of the window: a fixed row of ten buttons that the
// native toolbar takes the place of when the window opens.
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget *parent = nullptr);
    QAction *BackwardItem = nullptr;
    QAction *ForwardItem = nullptr;
    QAction *ToolItem2 = nullptr;
    QAction *TrashItem = nullptr;
    QAction *MoveItem = nullptr;
    QAction *MailItem = nullptr;
    QAction *PostponeItem = nullptr;
    QAction *NetworkItem = nullptr;
    QAction *ToolItem1 = nullptr;
    QAction *SaveMenuItem = nullptr;
};

class SettingsWindow : public QMainWindow, public framework::SingleWindow<SettingsWindow> {
    Q_OBJECT
public:
    SettingsWindow();
    ~SettingsWindow() override;

    // ---- properties ----
    qint64 kHeightGeneral = 430;
    qint64 kAnimationStep = 10;
    qint64 targetHeight = 0;
    qint64 kHeightExclusion = 298;
    std::shared_ptr<ZolToolbar::NSToolbarItem> mContainerItem;
    std::shared_ptr<ZolToolbar::NSToolbarItem> mFolderToolbarItem;

    // The height of the content below the toolbar; the page animation moves it.
    int Height() const;
    void SetHeight(int h);

    // ---- controls: window level ----
    QTabWidget *TabPanel1 = nullptr;
    QLabel *UpdateIntervalTitle2 = nullptr;
    QCheckBox *ColoredIconsCheckbox = nullptr;
    framework::Timer *ResizeTimer = nullptr;
    QPushButton *ResetButton = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *StateTab = nullptr;
    QPushButton *ToggleToolbar = nullptr;
    QPushButton *ToggleEnabled = nullptr;
    QPushButton *ToggleContainer = nullptr;
    QComboBox *ToolbarTypePopup = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label21 = nullptr;
    QLabel *Label20 = nullptr;
    QPushButton *ShowCustomize = nullptr;
    Toolbar1 *Toolbar11 = nullptr;
    std::shared_ptr<ZolToolbar::NSToolbar> NSToolbar1;
    QStackedWidget *PagePanel1 = nullptr;

    // ---- controls: General page ----
    QLabel *TitleGeneral = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *UpdateIntervalTitle1 = nullptr;
    QLabel *UpdateIntervalTxt = nullptr;
    QLabel *UpdateIntervalTitle3 = nullptr;
    QLabel *UpdateIntervalTitle4 = nullptr;
    QLabel *BckndUpdateIntervalTxt2 = nullptr;
    QComboBox *PopupMenuSeconds = nullptr;
    QComboBox *PopupMenuBackgroundSeconds = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QCheckBox *CheckOpenAtLogin = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *SmartSleepCheckbox = nullptr;
    QLabel *UpdateIntervalTitle5 = nullptr;

    // ---- controls: Apps exclusion page ----
    QGroupBox *GroupBox4 = nullptr;
    QPushButton *AddAppButton = nullptr;
    QLabel *ExcludedAppSubtitle1 = nullptr;
    framework::Canvas *Canvas3 = nullptr;
    QPushButton *RemoveAppButton = nullptr;
    framework::ListBox *ExcludedApplist = nullptr;
    QComboBox *PopupMenuRunningApps = nullptr;
    QLabel *TitleGeneral1 = nullptr;

    // ---- construction ----
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void AddMenuHandlers();

    // ---- opening and closing ----
    void Event_Opening();
    void Event_Closing();
    bool _closewindowmenuitem0_Action();
    void SaveBtn_Pressed();

    // ---- toolbar and pages ----
    void RebuildToolbar(qint64 style = 1);
    std::shared_ptr<ZolToolbar::NSToolbarItem> MakeItem(const QString &label, const QString &symbolName, bool enabled);
    void SelectInitialToolbarItem();
    void SimulateToolbarClick(const std::shared_ptr<ZolToolbar::NSToolbarItem> &item);
    void ProcessToolbarSelection(const std::shared_ptr<ZolToolbar::NSToolbarItem> &item);
    std::optional<QStringList> NSToolbar1_AllowedItemIdentifiers();
    std::optional<QStringList> NSToolbar1_DefaultItemIdentifiers();
    std::optional<QStringList> NSToolbar1_ImmovableItemIdentifiers();
    bool NSToolbar1_ItemCanBeInsertedAtIndex(const QString &identifier, qint64 index);
    void NSToolbar1_ItemPressed(const std::shared_ptr<ZolToolbar::NSToolbarItem> &item);
    void TabPanel1_PanelChanged();
    void ResizeTimer_Action();

    // ---- preferences ----
    void PopupMenuSeconds_SelectionChanged();
    void PopupMenuBackgroundSeconds_SelectionChanged();
    void ColoredIconsCheckbox_ValueChanged();
    void CheckOpenAtLogin_ValueChanged();
    void SmartSleepCheckbox_ValueChanged();
    // The box shows a Smart Sleep switched elsewhere (the Tasks menu).
    void ShowSmartSleep(bool on);
    // The login item; each shows its failure and answers whether it worked.
    bool AddAppToLoginItems();
    bool RemoveAppFromLoginItems();
    void ResetButton_Pressed();

    // ---- exclusions ----
    void PopupMenuRunningApps_SelectionChanged();
    void AddAppButton_Pressed();
    void ExcludedApplist_SelectionChanged();
    void RemoveAppButton_Pressed();
    void UpdateExcludedAppPreferences();

    // ---- toolbar demonstration and spare callbacks ----
    void Button1_Pressed();
    void ToggleToolbar_Pressed();
    void ToggleEnabled_Pressed();
    void ToggleContainer_Pressed();
    void ToolbarTypePopup_SelectionChanged();
    void ToolbarTypePopup_Opening();
    void ShowCustomize_Pressed();
    void SearchTextChanged(const std::shared_ptr<ZolToolbar::NSSearchToolbarItem> &item, const QString &text);
    void MenuItemSelected(const std::shared_ptr<ZolToolbar::NSMenuItem> &item);
    std::shared_ptr<ZolToolbar::NSMenuToolbarItem> MakeMenu();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Gives w its design rectangle (window content coordinates) inside parent.
    void place(QWidget *w, QWidget *parent, const QRect &windowRect,
               framework::Locks locks = framework::Locks{true, true, false, false});
    QLabel *makeLabel(const char *name, QWidget *parent, const QColor &textColor, const QString &text, int pixelSize = 0,
                      bool bold = false);
    QPushButton *makeButton(const char *name, QWidget *parent, const QString &caption, void (SettingsWindow::*handler)());
    QCheckBox *makeCheckBox(const char *name, QWidget *parent, const QString &caption,
                            void (SettingsWindow::*handler)());
    QComboBox *makePopup(const char *name, QWidget *parent, const QStringList &rows, int selected,
                         void (SettingsWindow::*handler)());
    QGroupBox *makeGroup(const char *name, QWidget *page, const QString &caption, const QRect &windowRect);
    // The page for a page index.
    QWidget *page(int index) const;
    // The login item change behind the check box.
    bool applyLoginItem(bool enable);
    // Chooses the page of a label; true when the label names one.
    bool showPageOf(const QString &label, qint64 *pageHeight);
    // The refresh and delay pop-ups, showing the values in force.
    void showRefreshAndDelay();

    framework::LockLayout *m_locks = nullptr;
    QHash<const QWidget *, QPoint> m_origins; // window-content origin of each container
    bool m_closingDone = false;
};
