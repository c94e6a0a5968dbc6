#pragma once
// The main window. Its members are defined in several folders: the layout and
// shell here, sampling in monitor/, list collection and merge in applist/,
// pause and Smart Sleep in control/. Each area adds its members in its section.

#include "framework/canvas.h"
#include "framework/coopthread.h"
#include "framework/listbox.h"
#include "framework/timer.h"
#include "framework/windowregistry.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

class MainWindow : public QMainWindow, public framework::SingleWindow<MainWindow> {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // ---- shared tables ----
    QHash<QString, QString> AppStateList; // app name -> "Active" / "😴 Paused"
    QHash<QString, QString> AppCPUList;   // app name -> CPU text; name + "_LastUsage" -> kept text
    QStringList CurrentAppList;
    QStringList OriginalAppList;
    QString SearchText;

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
    void Event_Opening();
    void ReplaceLoadingWithRealData();
    void EnableMenuItems();
    void CloseLoadingWindow();

    // ---- sampling (monitor/) ----

    // ---- list collection and search (applist/) ----
    void RefreshAppList();

    // ---- merge and display (applist/) ----

    // ---- pause, resume, Smart Sleep (control/) ----

    // ---- list actions, menus, toolbar (mainwindow/) ----
};
