#pragma once
// The application object: program-wide state and the application's handlers.
// Every area reaches it through Quolvex::app().

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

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

    // ---- preferences (app/) ----
    void LoadPreferences();
    void SavePreferences();
    QVariant GetPrefValue(const QString &key, const QVariant &defaultValue) const;
    void SetPrefValue(const QString &key, const QVariant &value, bool save);
    QStringList LoadExcludedApps();
    void SetExcludedApps(const QStringList &names);
    QStringList GetExcludedApps() const;
    void SaveExcludedApps();

    // ---- update check (update/) ----
    void CheckForUpdates(bool manualCheck);

    // ---- quit (app/) ----
    void ResumeAppsAndQuit();

    // ---- program-wide state ----
    std::optional<QVariantMap> AppPreferences;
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
    bool IsAppMonitoringPaused = false;
    bool IsAnalyzing = false;
    bool IsSearchActive = false;
    QStringList appsToCheck;
    qint64 currentAppIndexWin = 0;
    QStringList VisibleAppsForAnalysis;
    bool NeedsInitialCpuScan = true;
    QHash<QString, QString> LastCPUUsage;
};
