#include "app/quolvex.h"

#include "apphost/preferences.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "platform/datafolder.h"
#include "platform/processtable.h"
#include "windows/logic/pictures.h"

#include <QIcon>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <utility>

Quolvex::Quolvex(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quolvex"));
    setApplicationVersion(QStringLiteral("1.1.3"));
    // Every window carries the program's own picture, the one About shows. The
    // windows' class (WM_CLASS "Quolvex", from the application name) and the
    // desktop entry's name tie them to their launcher.
    setWindowIcon(QIcon(windowslogic::Picture(QStringLiteral("icnquolvex"))));
    setDesktopFileName(QStringLiteral("app.quolvex.Quolvex"));
    // No display name: the window system would add it to every window's title
    // ("Apps Loading — Quolvex"), and each window carries its own exact title.
    // Closing the main window does not end the program: a second launch brings
    // it back, and only a quit request ends the run.
    setQuitOnLastWindowClosed(false);

    ResumeStoppedProcesses = [] { return platform::ProcessTable::instance().continueAllStopped(); };
    ExitProcess = [this](int code) {
        QCoreApplication::exit(code);
        // Should something keep the event loop alive, the program ends all the
        // same: the stopped processes were continued before this point. Owned
        // by this object, so a normal end frees it.
        auto *watchdog = new QTimer(this);
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, [code] { std::_Exit(code); });
        watchdog->start(3000);
    };
}

Quolvex::~Quolvex()
{
    // The window of the last update offer has no parent window to take it.
    delete updateWindow.data();
}

namespace {
// A failing start-up step is logged and start-up goes on: the program never runs
// without its main window or its monitoring.
template <class F>
void startupStep(const char *what, F &&step)
{
    framework::CatchAndLog(QStringLiteral("❌ Étape de démarrage « %1 » en échec").arg(QString::fromUtf8(what)),
                           std::forward<F>(step));
}
} // namespace

void Quolvex::Event_Opening()
{
    framework::DebugLog(QStringLiteral("✅ Test log depuis App.Open"));

    IsMainWindowOpeningAllowed = false;
    framework::DelayedCall(300, this, [this] { AllowWindowOpening(); });

    ReadStartupPreferences();

    if (GetPrefBool(QStringLiteral("auto_check_for_updates")))
        startupStep("vérification des mises à jour", [this] { CheckForUpdates(false); });

    MainWindow *mw = nullptr;
    startupStep("fenêtre principale", [&mw] {
        mw = MainWindow::instance();
        mw->setWindowTitle(QStringLiteral("Quolvex"));
    });
    if (!mw)
        mw = MainWindow::existing();

    UseColoredIcons = GetPrefBool(QStringLiteral("color_usage_icons"));
    SmartSleepEnabled = GetPrefBool(QStringLiteral("SmartSleepEnabled"));
    CPUAnalysisDelayS = GetPrefInt(QStringLiteral("cpu_analysis_delay_s"));
    SleepTracking = {};
    IsFirstDisplayDone = false;

    if (mw) {
        startupStep("liste des applications", [mw] { mw->RefreshAppList(); });
        QPointer<MainWindow> guard(mw);
        framework::DelayedCall(500, mw, [guard] {
            if (guard)
                guard->ReplaceLoadingWithRealData();
        });
        startupStep("menus", [mw] { mw->EnableMenuItems(); });
        if (mw->AppIconCanvas)
            mw->AppIconCanvas->update();
    }
    startupStep("icône de barre d'état", [this] { CreateMenuBarIcon(); });
    if (mw && !mw->isVisible() && !UserClosedMainWindow)
        mw->show();

    framework::DelayedCall(800, this, [] { MonitoringManager::Start(); });

    startupStep("fenêtre de chargement", [] { LoadAppLaunch::instance()->show(); });
}

void Quolvex::ReadStartupPreferences()
{
    startupStep("dossier de données", [] {
        QString error;
        if (platform::ensureDataFolder(&error).isEmpty())
            framework::DebugLog(QStringLiteral("❌ Dossier de données indisponible : ") + error);
    });

    if (!AppPreferences)
        AppPreferences = QVariantMap();
    startupStep("préférences", [this] { LoadPreferences(); });
    if (!AppPreferences)
        AppPreferences = QVariantMap();

    PauseInBackgroundDelayMS = GetPrefInt(QStringLiteral("pause_background_delay_ms"));
    framework::DebugLog(QStringLiteral("🕒 Délai pause arrière-plan : %1 ms").arg(PauseInBackgroundDelayMS));

    if (!AppPreferences->contains(QStringLiteral("pause_background_delay_ms")))
        SetPrefValue(QStringLiteral("pause_background_delay_ms"), 0, true);

    ExcludedApps = LoadExcludedApps();

    // The stored entry keeps its text when it holds anything but blanks, and
    // becomes the empty text otherwise.
    if (AppPreferences->contains(QStringLiteral("excluded_apps"))) {
        const QString text = GetPrefString(QStringLiteral("excluded_apps"), QString());
        if (!text.trimmed().isEmpty())
            SetExcludedApps(prefs::splitExcluded(text));
        else
            SetExcludedApps(QStringList{QString()});
    } else {
        SetExcludedApps(QStringList{QString()});
    }
    // The entry now says what the file says, in a fixed form: that is no
    // change of this instance, and no save writes it over another's list.
    PrefsBaseline.insert(QStringLiteral("excluded_apps"), AppPreferences->value(QStringLiteral("excluded_apps")));
}

void Quolvex::AllowWindowOpening()
{
    IsMainWindowOpeningAllowed = true;
}

void Quolvex::UnlockMainWindowOpening()
{
    IsMainWindowOpeningAllowed = true;
    framework::DebugLog(QStringLiteral("✅ Réouverture de MainWindow désormais autorisée"));
}

void Quolvex::CreateMenuBarIcon()
{
    delete MenuBarIcon;
    MenuBarIcon = new QSystemTrayIcon(this);
    const bool dark = SystemUtils::SystemAppearance() == QLatin1String("Dark");
    MenuBarIconName = dark ? QStringLiteral("AppIconSmallWhite") : QStringLiteral("AppIconSmallBlack");
    QPixmap glyph(16, 16);
    glyph.fill(dark ? Qt::white : Qt::black);
    MenuBarIcon->setIcon(QIcon(glyph));
    MenuBarIcon->setToolTip(QStringLiteral("Quolvex"));
    // Never shown: the program puts no item in the panel.
}

namespace SystemUtils {

QString SystemAppearance()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? QStringLiteral("Dark") : QStringLiteral("Light");
}

} // namespace SystemUtils
