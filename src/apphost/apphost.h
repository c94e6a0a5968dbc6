#pragma once
// What the windows and their adapters see of the application object: the
// program-wide state, the preferences store, and the few requests only the
// application object carries out. Quolvex implements the requests; being made,
// it installs itself, and AppHost::app() reaches it from below app/.

#include "tables/apptables.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

namespace ZolToolbar {
class NSToolbarItem;
}

class AppHost {
public:
    AppHost();
    virtual ~AppHost();
    AppHost(const AppHost &) = delete;
    AppHost &operator=(const AppHost &) = delete;

    // The running application object, nullptr when there is none.
    static AppHost *app() { return s_app; }

    // ---- preferences (apphost/preferences.cpp) ----
    void LoadPreferences();
    void SavePreferences();
    QVariant GetPrefValue(const QString &key, const QVariant &defaultValue) const;
    void SetPrefValue(const QString &key, const QVariant &value, bool save);
    QStringList LoadExcludedApps();
    void SetExcludedApps(const QStringList &names);
    QStringList GetExcludedApps() const;
    void SaveExcludedApps();
    // The name is on the excluded list the main list leaves out.
    bool IsExcludedApp(const QString &name) const { return GetExcludedApps().contains(name); }
    // Typed readers: the stored value when it has the key's type and passes the
    // key's rule (an interval is positive, ...), else the reader's default.
    bool GetPrefBool(const QString &key, bool defaultValue) const;
    qint64 GetPrefInt(const QString &key, qint64 defaultValue) const;
    double GetPrefDouble(const QString &key, double defaultValue) const;
    QString GetPrefString(const QString &key, const QString &defaultValue) const;
    // The same with the key's own fallback from the key table.
    bool GetPrefBool(const QString &key) const;
    qint64 GetPrefInt(const QString &key) const;
    // The main list's refresh period from "refresh_interval_ms": its fallback
    // without a usable value, held between 1 s and a day.
    qint64 RefreshIntervalMs() const;

    // Base address of the product's web host, without a trailing slash
    // ($QUOLVEX_WEB_BASE overrides it, for tests).
    static QString WebBaseUrl();

    // ---- the application object's own work (app/) ----
    virtual void UnlockMainWindowOpening() = 0;
    virtual void StartCPUAnalysis(const QStringList &apps) = 0;
    virtual void GetCPUAndStateBatch() = 0;
    virtual void CheckForUpdates(bool manualCheck) = 0;
    // The one road of every quit request (menu, window manager, signals, session
    // end, the program's own final request).
    virtual void RequestQuit(int exitCode = 0) = 0;
    virtual void ResumeAppsAndQuit() = 0;
    // The resume-and-quit steps shared by the 300 ms step and the quit window's
    // own timer; whichever runs first does the work.
    virtual void RunQuitSteps() = 0;

    // ---- program-wide state ----
    std::optional<QVariantMap> AppPreferences;
    // The store as this instance last loaded or saved it: a save brings to the
    // file only the keys the store has added, changed or removed since, so
    // what other instances of the user saved meanwhile, or a hand edit, stays.
    QVariantMap PrefsBaseline;
    // How long a save waits while another process holds the preferences lock.
    int PrefsLockWaitMs = 2000;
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
    QHash<QString, QDateTime> LastAnalysisPerApp;
    QString TemporarySelectedAppName;
    QString SelectedAppToOpen;
    QPointer<QWidget> InfosWindowInstance;
    // Where the details window stood when it last closed (-1: not yet).
    qint64 InfosWinLastLeft = -1;
    qint64 InfosWinLastTop = -1;
    // The details item of the main window's toolbar (mainwindow/), nullptr
    // before the toolbar is built.
    std::shared_ptr<ZolToolbar::NSToolbarItem> InfoToolbarItem;

private:
    static inline AppHost *s_app = nullptr;
};
