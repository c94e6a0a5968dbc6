#pragma once
// The details window: the live load of one application, its graph, the
// application switcher, the actions menu and the pause control. It reads the
// application tables and reaches the main window only to act on its list.

#include "framework/canvas.h"
#include "framework/locks.h"
#include "framework/timer.h"
#include "framework/windowregistry.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QAction;

class InfosWin : public QWidget, public framework::SingleWindow<InfosWin> {
    Q_OBJECT
public:
    InfosWin();

    // ---- properties ----
    QList<double> cpuValues;
    qint64 CurrentPID = 0;
    QPixmap appIcon;
    QString SelectedAppName;
    double CurrentCPUValue = 0;
    bool Highlight = false;

    // ---- controls ----
    QLabel *AppNameLabel = nullptr;
    QLabel *InfosTxt = nullptr;
    framework::Canvas *CPUCanvas = nullptr;
    framework::Timer *CPUTimer = nullptr;
    framework::Timer *cpuGraphTimer = nullptr;
    framework::Canvas *AppIconCanvas = nullptr;
    QLabel *Infosbottom = nullptr;
    QPushButton *BtnControlPlayPause = nullptr;
    QLabel *LastPeakLabel = nullptr;
    QLabel *AverageCPULabel = nullptr;
    QFrame *Separator1 = nullptr;
    QLabel *CPUSummaryLabel = nullptr;
    QPushButton *PauseResumeButton = nullptr;
    QPushButton *PauseResumeButton1 = nullptr;
    framework::Canvas *Canvas1 = nullptr;
    framework::Timer *LowerCPURefresh = nullptr;

    // The design's content size and its minimum.
    static constexpr QSize kDesignSize{286, 258};
    static constexpr QSize kMinimumSize{268, 128};

    // ---- construction ----
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The rectangle the locks give a control at a content size.
    QRect DesignRectFor(QWidget *control, QSize contentSize) const;

    // ---- handlers ----
    void CPUCanvas_Paint(QPainter &g);
    void CPUCanvas_DoublePressed(int x, int y);
    void CPUTimer_Action();
    void cpuGraphTimer_Action();
    void AppIconCanvas_Paint(QPainter &g);
    bool AppIconCanvas_ConstructContextualMenu(QMenu *base, int x, int y);
    bool AppIconCanvas_ContextualMenuItemSelected(QAction *item);
    bool AppIconCanvas_MouseDown(int x, int y, bool contextual);
    void AppIconCanvas_MouseEnter();
    void AppIconCanvas_MouseExit();
    void BtnControlPlayPause_Pressed();
    void PauseResumeButton_Pressed();
    void PauseResumeButton1_Pressed();
    void Canvas1_Paint(QPainter &g);
    void LowerCPURefresh_Action();

    // ---- window events and menu ----
    void AddMenuHandlers();
    void Event_Opening();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_Moved();
    void Event_Closing();
    bool _closewindowmenuitem0_Action();

    // ---- methods ----
    void UpdatePauseState();
    void RefreshAppInfo() {}
    void ShowAppSwitchMenu();
    void ResetInfoWindow();
    // Fills the window for one application (the checks are the caller's).
    void LoadFor(const QString &name, const QPixmap &icon, double firstSample);
    // Whether the shown application is paused in the state table.
    bool ShownAppPaused() const;
    // The glyph, the hidden caption and the summary after name was paused or
    // resumed, when this window is shown for it.
    void SyncPauseControls(const QString &name);
    // Shows the administrator message and answers true when the user may not
    // see the details; asked before any details window is shown or filled.
    static bool AdminAccessRefused(QWidget *parent);
    // The window's left and top (its content area on the screen), and placing it there.
    int Left() const;
    int Top() const;
    void PlaceAt(int left, int top);

    // The administrator test in front of every fill; tests replace it (null:
    // SafeUtils::IsUserAdmin).
    static inline std::function<bool()> AdminCheck;

    // The switcher menu while it is open (for tests); nullptr otherwise.
    QMenu *SwitchMenu() const { return m_switchMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

private:
    // The one road of every pause button: pauses or resumes the application
    // the window shows, whatever the main list selects.
    void pausePressed(QPushButton *captionTarget, bool glyph);
    // Loads a name chosen in the switcher: through the main window when one is
    // open, else here.
    void switchTo(const QString &name);
    // Once a second: whether a process of the shown name still runs (false
    // once none does; a failed lookup proves nothing) and, with no main window
    // open to sample the tables, the shown application measured.
    bool checkShownApp();
    // The shown application has ended: said in the verdict, the graph kept,
    // the controls that act on it off, until another one is loaded.
    void showAppEnded();
    void enableAppControls(bool enabled);
    void repaintGraphIfChanged();
    void openActionsMenu(framework::Canvas *canvas, const QPoint &pos);

    framework::LockLayout *m_locks = nullptr;
    QPointer<QMenu> m_switchMenu;
    // What the graph last drew: the graph tick repaints only when it changed.
    QList<double> m_drawnValues;
    bool m_drawnPaused = false;
    bool m_drawnOnce = false;
    // The CPU text last read for the shown name and its value.
    QString m_cpuText, m_cpuTextName;
    double m_cpuValue = 0;
    bool m_cpuTextRead = false;
    qint64 m_checkedAt = 0;
    bool m_checked = false;
    bool m_appEnded = false;
};
