#include "control/smartsleep.h"

#include "app/quolvex.h"
#include "control/pauseresume.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "mainwindow/mainwindow.h"
#include "platform/desktopsession.h"

#include <QDateTime>
#include <QSet>

namespace control {

namespace {
// Names an outer run is pausing right now; nested runs leave them alone.
QSet<QString> g_beingPaused;
} // namespace

double SmartSleepNow()
{
    static const qint64 epochAtZero = QDateTime::currentMSecsSinceEpoch() - framework::monotonicMs();
    return double(epochAtZero + framework::monotonicMs()) / 1000.0;
}

} // namespace control

void MainWindow::UpdateSmartSleep()
{
    using framework::DebugLog;
    Quolvex *app = Quolvex::app();
    if (!app)
        return;

    const QVariant enabled = app->GetPrefValue(QStringLiteral("SmartSleepEnabled"), false);
    if (enabled.typeId() != QMetaType::Bool || !enabled.toBool()) {
        DebugLog(QStringLiteral("🟥 SmartSleep désactivé dans les préférences (AppPreferences)"));
        return;
    }
    DebugLog(QStringLiteral("🟩 SmartSleep ACTIVÉ dans les préférences ✅"));
    DebugLog(QStringLiteral("🌀 UpdateSmartSleep called"));

    // A pause below may rebuild the list and run this step again: walk a copy.
    const QStringList names = CurrentAppList;
    if (names.isEmpty())
        return;
    // The application in front of the user is in use: its clock never runs.
    const QString frontmost = platform::DesktopSession::instance().frontmostAppName();

    for (const QString &name : names) {
        DebugLog(QStringLiteral("🔍 Analyse SmartSleep pour : ") + name);
        if (name.toLower().contains(QLatin1String("quolvex")))
            continue;
        if (control::IsSmartSleepException(name)) {
            DebugLog(QStringLiteral("⏭ App ignorée (exception SmartSleep) : ") + name);
            continue;
        }
        if (control::g_beingPaused.contains(name))
            continue;

        const auto state = AppStateList.constFind(name);
        const bool tracked = state != AppStateList.constEnd() && state.value() == control::kActive
                             && name != frontmost;
        if (!tracked) {
            app->SleepTracking.remove(name);
            continue;
        }

        const double now = control::SmartSleepNow();
        const auto started = app->SleepTracking.constFind(name);
        if (started == app->SleepTracking.constEnd()) {
            app->SleepTracking.insert(name, now);
            DebugLog(QStringLiteral("🕒 Démarrage du suivi pour : ") + name);
            continue;
        }
        const double elapsed = now - started.value();
        DebugLog(QStringLiteral("⏳ ") + name + QStringLiteral(" : ") + QString::number(elapsed, 'f', 1)
                 + QStringLiteral(" secondes"));
        if (elapsed < control::kSmartSleepThresholdS)
            continue;

        // Forget the clock first and mark the name, so a run nested in this
        // pause (through a rebuild) cannot pause the same application again.
        app->SleepTracking.remove(name);
        control::g_beingPaused.insert(name);
        {
            control::WalkGuard walking;
            const auto current = AppStateList.constFind(name);
            if (current != AppStateList.constEnd() && current.value() == control::kActive)
                control::PauseOneApp(*this, name);
            control::FinishToggle(*this);
            SyncInfosWinPauseButton(name);
        }
        control::g_beingPaused.remove(name);
        DebugLog(QStringLiteral("😴 SmartSleep : mise en pause automatique de ") + name);
        app->SleepTracking.remove(name);
    }
}
