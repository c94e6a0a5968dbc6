#pragma once
// The main window. Its layout and shell are defined here; the members that
// sampling, the list and pausing name are thin calls into those areas, defined
// in each area's adapter file beside it (monitor_adapter.cpp,
// applist_adapter.cpp, control_adapter.cpp).
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include "framework/canvas.h"
#include "framework/locks.h"
#include "framework/coopthread.h"
#include "framework/listbox.h"
#include "framework/timer.h"
#include "framework/windowregistry.h"
#include "monitor/refreshgate.h"
#include "tables/apptables.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <memory>
#include <optional>

class QMenu;
class QAction;
class QPainter;

namespace ZolToolbar {
class NSToolbar;
class NSToolbarItem;
class NSSearchToolbarItem;
class NSMenuToolbarItem;
class NSMenuItem;
} // namespace ZolToolbar

class MainWindow : public QMainWindow, public framework::SingleWindow<MainWindow> {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // ---- the application tables, seen from the window (they outlive it) ----
    QHash<QString, QString> &AppStateList = tables::Tables().AppStateList;
    QHash<QString, QString> &AppCPUList = tables::Tables().AppCPUList;
    QStringList &CurrentAppList = tables::Tables().CurrentAppList;
    QStringList &OriginalAppList = tables::Tables().OriginalAppList;
    QString SearchText;

    // ---- window properties (mainwindow/) ----
    QString previousSelectedAppName;
    int previousSelectedRow = -1;
    qint64 ProgressValue = 0;
    bool IsProgressRefreshManual = false;
    bool ProgressRefreshIsManual = false;
    qint64 TargetHeight = 0;
    QPixmap AppIcon;
    qint64 InfosWinLastLeft = -1;
    qint64 InfosWinLastTop = -1;
    bool InfosWinShouldReopen = false;
    // Start of a pending background pause, on the monotonic clock (ms).
    std::optional<qint64> PauseDelayStartTime;
    bool IsAppMonitoringPaused = false;
    bool cancel = false;
    bool appQuitting = false;
    bool IsHover = false;
    bool zoomEffect = false;
    double rotationAngle = 0;
    // Set by code that closes the window for good (quit, closing every window):
    // the window's close refusals do not apply then.
    bool ForceClose = false;

    // ---- controls (layout: mainwindow/) ----
    framework::ListBox *AppListBox = nullptr;
    QLabel *LblTotalCPU = nullptr;
    QLabel *ReloadAction = nullptr;
    QLabel *CPUGainLabel = nullptr;
    QProgressBar *ProgressRefreshBar = nullptr;
    framework::Canvas *AppListBoxOverlay = nullptr;
    QPushButton *PauseButton_MainW = nullptr;
    framework::Canvas *AppIconCanvas = nullptr;
    QLabel *AppVersionLabel = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *RelaunchBtn = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *infosButton = nullptr;
    QPushButton *InfosButton_MainW = nullptr;
    QPushButton *ForcequitBtn = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *ToggleToolbar = nullptr;
    QPushButton *ToggleContainer = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *ToggleContainer1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *PopupMenu1 = nullptr;
    QPushButton *ShowCustomize = nullptr;
    QPushButton *ToggleEnabled = nullptr;

    framework::Timer *ProgressBarHideTimer = nullptr;
    framework::Timer *ProgressBarAnimationTimer = nullptr;
    framework::CoopThread *RefreshThread = nullptr;
    framework::Timer *cpuAnalysisTimer = nullptr;
    framework::Timer *ApplyRefreshedDataTimer = nullptr;
    framework::Timer *AutoRefreshTimer = nullptr;
    framework::Timer *PauseDelayTimer = nullptr;
    framework::Timer *SelectFirstAppTimer = nullptr;
    framework::Timer *AutoSelectTimer = nullptr;
    framework::Timer *DelayedRefreshTimer = nullptr;
    framework::Timer *ResizeWindowTimer = nullptr;
    framework::Timer *DelayedResizeTimer = nullptr;
    framework::Timer *DelayedHeightFixTimer = nullptr;
    framework::Timer *DelayedRefreshSelectedApp = nullptr;

    // ---- layout and shell (mainwindow/) ----
    // Content-area height and its limits, in the controls' coordinates. A height
    // set from code is applied whatever the limits say; the limits bound only
    // the user's resizing.
    int WindowHeight() const;
    void SetWindowHeight(int h);
    int MinimumWindowHeight() const { return m_minContentHeight; }
    int MaximumWindowHeight() const { return m_maxContentHeight; }
    void SetMinimumWindowHeight(int h);
    void SetMaximumWindowHeight(int h);
    // The tallest content height whose whole window (frame, menu bar and
    // toolbar included) fits in the available height of its screen.
    int TallestWindowHeight() const;
    // Refresh period from "refresh_interval_ms" (AppHost::RefreshIntervalMs).
    static int RefreshPeriodFromPrefs();
    // The progress bar's indeterminate mode (a range of 0..0 in Qt).
    void SetProgressIndeterminate(bool on);
    // A menu item of the window's menu bar (or of the shared menu bar) by name.
    QAction *FindMenuItem(const QString &name) const;

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    void Event_Opening();
    void Event_Activated();
    void Event_Deactivated();
    bool Event_CancelClosing();
    void Event_Closing();
    bool Event_MouseDown(int x, int y);
    void Event_Resizing();
    void PauseDelayTimer_Action();
    void TriggerMonitoringPause();

    void AutoRefreshTimer_Action();
    void RefreshThread_Run();
    void ApplyRefreshedDataTimer_Action();
    void ProgressBarAnimationTimer_Action();
    void ProgressBarHideTimer_Action();
    void DelayedRefreshTimer_Action();

    void StartResizeTo(qint64 target);
    void AdjustWindowHeightToList();
    void SetWindowHeightInstantly();
    void TriggerAdjustWindowHeight();
    void ResizeWindowTimer_Action();
    void DelayedResizeTimer_Action();
    void DelayedHeightFixTimer_Action();
    void DelayedWindowHeightResize();
    void ResizeNowThatListIsReady();

    void ReplaceLoadingWithRealData();
    void LaunchFakeUserClick();
    void RefreshAppsAndStartAnalysis();
    void SelectFirstAppAndUpdateUI();
    void UpdateFooterInfo();
    void CloseLoadingWindow();
    void SelectFirstAppTimer_Action();
    void AutoSelectTimer_Action();
    void PrepareInitialAppList();
    void StartInitialCPUAnalysis();
    void EnableRefreshTimer();

    void DelayedRefreshSelectedApp_Action();

    void EnableMenuItems();
    void UpdateMenuTitles();
    void QuitApp(framework::Timer *timer);
    void ReallyQuitNow(framework::Timer *timer);
    void ClearListBoxSelection(framework::Timer *timer);
    void RemettreHover(framework::Timer *timer);
    void ZoomOff(framework::Timer *timer);
    void RefreshEffectAction(framework::Timer *timer);
    static void DrawRotatedPicture(QPainter &g, const QPixmap &p, double x, double y, double angle);
    qint64 response();
    void DoForceRefresh();
    void ForceRefreshNow();

    // The window's own update request and its answer (update/mainwindow_update.cpp).
    void SendVersionRequest();
    void VersionCheckReceived(const QString &content);
    // Never attached: a failed request ends silently.
    void VersionCheckError(QObject *request, const QString &errorMessage);
    // 1, 0 or -1: which of two dotted versions is the later.
    static int CompareVersions(const QString &first, const QString &second);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void applyBackgroundPausePolicy(bool closing);
    void applyHeightLimits();
    void keepFrameOnScreen();
    void centreOnScreen();
    int chromeHeight() const;

    framework::LockLayout *m_locks = nullptr;
    framework::LockLayout *m_footerLocks = nullptr;
    int m_minContentHeight = 50;
    int m_maxContentHeight = 10000;
    int m_minContentWidth = 350;
    int m_maxContentWidth = 10000;
    int m_lastCodeHeight = -1;   // the height last set from code
    bool m_settingHeight = false;
    int m_resizeTicks = 0;       // ticks of the running height animation
    qint64 m_lastResizingSnapMs = -1;
    bool m_centred = false;

public:

    // ---- sampling (monitor/) ----
    // The first of the refresh guards in `order` that stops a tick now.
    std::optional<monitor::Guard> RefreshStop(std::initializer_list<monitor::Guard> order) const;
    void cpuAnalysisTimer_Action();
    void ComputeRefreshData();
    void AdjustRefreshSpeed(bool fast);
    void UpdateCPULabel();
    // The footer counted again from the rows shown, after every rebuild of
    // the rows; the monitoring-paused notice stays while monitoring is off.
    void RecountFooter();
    void UpdateCPUGain();
    double GetGlobalCPUUsage(const QString &name) const;
    double GetCPUUsage(const QString &name) const;
    QHash<QString, QString> GetAllCPUData();
    QString cpuValue() const;
    bool isBackground() const;
    void AnalyzeNextApp();

    // ---- list collection and search (applist/) ----
    void RefreshAppList();
    QStringList InitializeOriginalAppList();
    // The search field's text changed (item: the toolbar's search item, unused).
    void SearchTextChanged(QObject *item, const QString &text);
    void FileForcerefreshapplist();
    void HideProgressBar();
    void SearchFilter();
    bool IsAppExcluded(const QString &name) const;
    void SortAppListByCPU();
    void SortAppListAlphabetically();

    // ---- merge and display (applist/) ----
    static QString GetCPUDisplay(const QString &cpuText);
    void ApplyRefreshedData();
    void UpdateAppListDisplay();
    void GetCPUAndStateAndPIDBatch();
    QHash<QString, QString> &AppPIDList = tables::Tables().AppPIDList;

    // ---- pause, resume, Smart Sleep (control/) ----
    void TogglePause();
    void PauseApp(const QString &name);
    void UpdatePauseButtonState();
    void UpdatePauseButtonText();
    void UpdateSmartSleep();
    void ResumeApp(const QString &name);
    void QuitApp(const QString &name);
    // True while a pause/resume walk (or a Smart Sleep pause) runs, its message
    // boxes included: timer-driven refreshes and the sampler wait for their next tick.
    static bool IsPauseWalkRunning();
    // Details window entry point (stubbed in control/ until that window exists).
    void SyncInfosWinPauseButton(const QString &name);

    // ---- list actions, menus, toolbar (mainwindow/) ----
    // What the layout's wiring leaves to the list actions (the menu bar, the
    // Return key); CreateControls calls it once.
    void ConnectListActions();
    void AppListBox_SelectionChanged();
    void AppListBox_DoublePressed();
    bool AppListBox_MouseDown(int x, int y);
    void AppListBox_Opening();
    bool AppListBox_PaintCellBackground(QPainter *g, int row, int column, const QRect &rect, bool selected);
    bool AppListBox_ConstructContextualMenu(QMenu *base, int x, int y);
    bool AppListBox_ContextualMenuItemSelected(QAction *item);
    bool AppListBox_PaintCellText(QPainter *g, int row, int column, const QRect &rect, bool selected);
    bool AppListBox_HeaderPressed(int column);
    void AppListBox_CellFocusReceived(int row, int column);
    bool ReloadAction_MouseDown(int x, int y);
    void ReloadAction_MouseEnter();
    void ReloadAction_MouseExit();
    void AppListBoxOverlay_Paint(QPainter &g);
    void RelaunchBtn_Pressed();
    void PauseButton_Pressed();
    void infosButton_Pressed();
    void InfosButton_MainW_Pressed();
    void ForcequitBtn_Pressed();
    void PauseButton_MainW_Pressed();
    void AppIconCanvas_Paint(QPainter &g);
    bool AppIconCanvas_ConstructContextualMenu(QMenu *base, int x, int y);
    bool AppIconCanvas_ContextualMenuItemSelected(QAction *item);
    void AppIconCanvas_DoublePressed(int x, int y);
    // The entries shared by the context menus and the menu commands.
    void ShowInformationsForSelected();
    void ShowSelectedInFileManager(const QString &name);
    void OpenForceQuitWindow(const QString &name, bool wait);
    // Continues a paused application before it is asked to quit, and the
    // state table and its rows follow.
    // False when it was paused and could not be continued.
    bool ResumeBeforeQuit(const QString &name);
    // The glyph's and the menu's manual refresh through the refresh thread.
    void StartManualRefresh();
    // The menu bar's commands.
    void AddMenuHandlers();
    bool _AboutWindow_Action();
    bool _Settings_Action();
    bool _HelpMenu_Action();
    bool _infosmenuitem_Action();
    bool _pauseresumemenuitem_Action();
    bool _closewindowmenuitem0_Action();
    bool _HelpDocumentationMenu_Action();
    bool _checkforUpdate_Action();
    bool _mnuQuitSelectedApp_Action();
    bool _mnuForceQuitSelectedApp_Action(int index);
    bool _FileForcerefreshapplist_Action();
    bool _HelpSmartAssistant_Action();
    bool _MinimizeMenuItem_Action();
    bool _ZoomMenuItem_Action();
    bool _BringAllToFrontMenuItem_Action();
    bool _TasksSmartSleepmode_Action();
    bool _WindowQuolvexMenu_Action();
    // Toolbar.
    void Button1_Pressed();
    void ToggleToolbar_Pressed();
    void ToggleContainer_Pressed();
    void ToggleContainer1_Pressed();
    void PopupMenu1_SelectionChanged();
    void ShowCustomize_Pressed();
    void ToggleEnabled_Pressed();
    void RebuildToolbar(int style = 1);
    void RebuildToolbarItems();
    void UpdateInfosToolbarState();
    void UpdateToolbar();
    // Makes NSToolbar1 with its design settings and events (once).
    void CreateToolbar();
    // The application's ForceRefreshMenuItem acts on this window's toolbar.
    void ForceRefreshMenuItem();
    std::shared_ptr<ZolToolbar::NSToolbarItem> MakeItem(const QString &label, const QString &symbolName, bool enabled);
    // A configured search item, nullptr where the system has no search field.
    std::shared_ptr<ZolToolbar::NSSearchToolbarItem> MakeSearchItem();
    std::optional<QStringList> NSToolbar1_AllowedItemIdentifiers();
    std::optional<QStringList> NSToolbar1_DefaultItemIdentifiers();
    std::optional<QStringList> NSToolbar1_ImmovableItemIdentifiers();
    bool NSToolbar1_ItemCanBeInsertedAtIndex(const QString &identifier, qint64 index);
    void NSToolbar1_ItemPressed(const std::shared_ptr<ZolToolbar::NSToolbarItem> &item);
    std::shared_ptr<ZolToolbar::NSMenuToolbarItem> MakeMenu();
    void MenuItemSelected(const std::shared_ptr<ZolToolbar::NSMenuItem> &item);
    std::shared_ptr<ZolToolbar::NSToolbar> NSToolbar1;
    std::shared_ptr<ZolToolbar::NSToolbarItem> mContainerItem;     // nothing stores one
    std::shared_ptr<ZolToolbar::NSToolbarItem> mFolderToolbarItem; // nothing stores one
    QStringList mLastUserConfig;
    qint64 c = 0;
    // The button that closed the last force-quit question of ForcequitBtn.
    int ResponseButton = -1;
    // Information feed (infowindow/).
    void RefreshInfo();
    void LoadAppInfo(const QString &name);
    void ShowAppInfoFor(const QString &name);
    void ShowInfosWindowDelayed();
    void ShowAppInfo(const QString &name);
    void DelayedShowAppInfo();
    void ReloadAppInfoAfterSwitch();
    void UpdatePauseButtonStateInInfosWin();
    QString folder() const;
    qint64 CalculateFolderSize(const QString &path) const;

private:
    bool m_listActionsConnected = false;

public:
};
