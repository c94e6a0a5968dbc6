#pragma once
// The application object: program-wide state and the application's handlers.
// Every area reaches it through Quolvex::app().

#include "tables/apptables.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace ZolToolbar {
class NSToolbarItem;
}

namespace framework {
class Timer;
}

class Quolvex : public QApplication {
    Q_OBJECT
public:
    Quolvex(int &argc, char **argv);
    ~Quolvex() override;

    static Quolvex *app() { return static_cast<Quolvex *>(QCoreApplication::instance()); }

    // ---- start-up (app/) ----
    void Event_Opening();
    void AllowWindowOpening();
    void UnlockMainWindowOpening();
    void CreateMenuBarIcon();
    // The data folder, the load and the preferences start-up reads (delay,
    // excluded applications and their stored entry).
    void ReadStartupPreferences();
    // Hooks the program into the desktop: quit signals, the session manager, the
    // application's activation, the menu handlers. main() calls it once; tests that
    // only need the object leave it out.
    void InstallPlatformHooks();
    void BindMenuHandlers();

    // ---- preferences (app/) ----
    void LoadPreferences();
    void SavePreferences();
    QVariant GetPrefValue(const QString &key, const QVariant &defaultValue) const;
    void SetPrefValue(const QString &key, const QVariant &value, bool save);
    QStringList LoadExcludedApps();
    void SetExcludedApps(const QStringList &names);
    QStringList GetExcludedApps() const;
    void SaveExcludedApps();
    // Typed readers: the stored value when it has the key's type and passes the
    // key's rule (an interval is positive, ...), else the reader's default.
    bool GetPrefBool(const QString &key, bool defaultValue) const;
    qint64 GetPrefInt(const QString &key, qint64 defaultValue) const;
    double GetPrefDouble(const QString &key, double defaultValue) const;
    QString GetPrefString(const QString &key, const QString &defaultValue) const;

    // ---- sampling (monitor/) ----
    void StartCPUAnalysis(const QStringList &apps);
    void GetCPUAndStateBatch();
    void SendSmartSleepNotification(const QString &name);

    // ---- update check (update/) ----
    void CheckForUpdates(bool manualCheck);
    // The trace line of a failed update request; no request is bound to it.
    void VersionCheckError(QObject *request, const QString &errorMessage);

    // ---- quit (app/) ----
    // The one road of every quit request (menu, window manager, signals, session
    // end, the program's own final request).
    void RequestQuit(int exitCode = 0);
    bool Event_CancelClosing();
    void Event_Closing();
    void ResumeAppsAndQuit();
    // The resume-and-quit steps shared by the 300 ms step and the quit window's
    // own timer; whichever runs first does the work.
    void RunQuitSteps();
    void ReallyQuitApp(framework::Timer *timer);
    void FinishQuit(framework::Timer *timer);
    void CleanUpAndQuit();
    bool IsResumeDone() const { return m_resumeDone; }
    // Back to a program that never asked to quit; for tests only.
    void ResetQuitStateForTests();
    // Continues every stopped process of the user; answers the number continued or
    // -1. Tests replace it.
    std::function<int()> ResumeStoppedProcesses;
    // Ends the event loop with the code. Tests replace it to observe the exit.
    std::function<void(int)> ExitProcess;

    // ---- activation, reopen, application menu (app/) ----
    void Event_Activated();
    bool Event_AppleEventReceived(const QString &eventClass, const QString &eventID);
    bool _AboutWindow_Action();
    bool _Settings_Action();
    bool _HelpMenu_Action();
    bool _WindowQuolvexMenu_Action();
    // Base address of the product's web host, without a trailing slash
    // ($QUOLVEX_WEB_BASE overrides it, for tests).
    static QString WebBaseUrl();

    // ---- launch at login (app/) ----
    void EnableLaunchAtLogin(bool enable);
    void CheckIfShouldMoveToApplications();

    // ---- program-wide state ----
    std::optional<QVariantMap> AppPreferences;
    // The preferences file that the last load could not use; the next save
    // keeps it aside before writing its own.
    bool PrefsFileUnread = false;
    QStringList ExcludedApps;
    qint64 PauseInBackgroundDelayMS = 60000;
    bool UseColoredIcons = false;
    bool SmartSleepEnabled = false;
    qint64 CPUAnalysisDelayS = 10;
    QHash<QString, double> SleepTracking; // app name -> seconds since 1970
    bool IsFirstDisplayDone = false;
    bool IsMainWindowOpeningAllowed = true;
    bool UserClosedMainWindow = false;
    QDateTime MainWindowLockedUntil;
    bool IsQuitting = false;
    // The run state the areas share, seen from the application object.
    bool &IsAppMonitoringPaused = tables::Tables().IsAppMonitoringPaused;
    bool &IsAnalyzing = tables::Tables().IsAnalyzing;
    bool &IsSearchActive = tables::Tables().IsSearchActive;
    QStringList &appsToCheck = tables::Tables().appsToCheck;
    qint64 &currentAppIndexWin = tables::Tables().currentAppIndexWin;
    QStringList VisibleAppsForAnalysis;
    bool NeedsInitialCpuScan = true;
    QHash<QString, QString> LastCPUUsage;
    bool IsFirstLaunch = false;
    bool ResumePausedComplete = false;
    qint64 CurrentAnalysisIndex = 0;
    QHash<QString, QDateTime> LastAnalysisPerApp;
    QString TemporarySelectedAppName;
    QString SelectedAppToOpen;
    QPointer<QWidget> InfosWindowInstance;
    // Where the details window stood when it last closed (-1: not yet).
    qint64 InfosWinLastLeft = -1;
    qint64 InfosWinLastTop = -1;
    QPointer<QWidget> updateWindow;
    // The details item of the main window's toolbar (mainwindow/), nullptr
    // before the toolbar is built.
    std::shared_ptr<ZolToolbar::NSToolbarItem> InfoToolbarItem;
    QSystemTrayIcon *MenuBarIcon = nullptr; // built, never shown
    QString MenuBarIconName;                // "AppIconSmallWhite" / "AppIconSmallBlack"

protected:
    bool event(QEvent *e) override;

private:
    void runResumeStep();
    void finalQuit(int exitCode);
    void installQuitSignalHandlers();
    void onQuitSignal();

    bool m_resumeDone = false;    // the stopped processes were continued
    bool m_quitStepsDone = false; // the resume-and-quit steps ran
    bool m_finalQuit = false;     // the final request passed the gate
    bool m_closingDone = false;   // Event_Closing ran
};

// The function that names the application's appearance.
namespace SystemUtils {
QString SystemAppearance();
}
