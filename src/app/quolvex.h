#pragma once
// The application object: start-up, quit, activation and the application's
// handlers. Code below app/ reaches its state and requests through AppHost.
#ifdef QUOLVEX_BELOW_APP
#error "code below the application object reaches it only through apphost/apphost.h"
#endif

#include "apphost/apphost.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>

class QSystemTrayIcon;

namespace framework {
class Timer;
}

class Quolvex : public QApplication, public AppHost {
    Q_OBJECT
public:
    Quolvex(int &argc, char **argv);
    ~Quolvex() override;

    static Quolvex *app() { return static_cast<Quolvex *>(QCoreApplication::instance()); }

    // ---- start-up (app/) ----
    void Event_Opening();
    void AllowWindowOpening();
    void UnlockMainWindowOpening() override;
    void CreateMenuBarIcon();
    // The data folder, the load and the preferences start-up reads (delay,
    // excluded applications and their stored entry).
    void ReadStartupPreferences();
    // Hooks the program into the desktop: quit signals, the session manager, the
    // application's activation, the menu handlers. main() calls it once; tests that
    // only need the object leave it out.
    void InstallPlatformHooks();
    void BindMenuHandlers();

    // ---- sampling (monitor/) ----
    void StartCPUAnalysis(const QStringList &apps) override;
    void GetCPUAndStateBatch() override;
    void SendSmartSleepNotification(const QString &name);

    // ---- update check ----
    void CheckForUpdates(bool manualCheck) override;
    // The trace line of a failed update request; no request is bound to it.
    void VersionCheckError(QObject *request, const QString &errorMessage);

    // ---- quit (app/) ----
    void RequestQuit(int exitCode = 0) override;
    bool Event_CancelClosing();
    void Event_Closing();
    void ResumeAppsAndQuit() override;
    void RunQuitSteps() override;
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

    // ---- launch at login (app/) ----
    void EnableLaunchAtLogin(bool enable);
    void CheckIfShouldMoveToApplications();

    // ---- the application object's own state ----
    bool NeedsInitialCpuScan = true;
    QHash<QString, QString> LastCPUUsage;
    bool IsFirstLaunch = false;
    bool ResumePausedComplete = false;
    qint64 CurrentAnalysisIndex = 0;
    QPointer<QWidget> updateWindow;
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
