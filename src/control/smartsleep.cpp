#include "control/smartsleep.h"

#include "control/pauseresume.h"
#include "framework/debuglog.h"
#include "framework/timer.h"
#include "platform/desktopsession.h"
#include "tables/apptables.h"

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

void UpdateSmartSleep(PauseHost &host, tables::AppTables &tables, const QVariant &enabled,
                      QHash<QString, double> &sleepTracking)
{
    using framework::DebugLog;
    if (enabled.typeId() != QMetaType::Bool || !enabled.toBool()) {
        DebugLog(QStringLiteral("🟥 SmartSleep désactivé dans les préférences (AppPreferences)"));
        return;
    }
    DebugLog(QStringLiteral("🟩 SmartSleep ACTIVÉ dans les préférences ✅"));
    DebugLog(QStringLiteral("🌀 UpdateSmartSleep called"));

    // A pause below may rebuild the list and run this step again: walk a copy.
    const QStringList names = tables.CurrentAppList;
    if (names.isEmpty())
        return;
    // The application in front of the user is in use: its clock never runs.
    const QString frontmost = platform::DesktopSession::instance().frontmostAppName();

    for (const QString &name : names) {
        DebugLog(QStringLiteral("🔍 Analyse SmartSleep pour : ") + name);
        if (tables::AppTables::IsSelfName(name))
            continue;
        if (IsSmartSleepException(name)) {
            DebugLog(QStringLiteral("⏭ App ignorée (exception SmartSleep) : ") + name);
            continue;
        }
        if (g_beingPaused.contains(name))
            continue;

        const auto state = tables.AppStateList.constFind(name);
        // An excluded application stays in the list of names but has no row.
        const bool tracked = state != tables.AppStateList.constEnd() && state.value() == kActive && name != frontmost
                             && !host.IsExcluded(name);
        if (!tracked) {
            sleepTracking.remove(name);
            continue;
        }

        const double now = SmartSleepNow();
        const auto started = sleepTracking.constFind(name);
        if (started == sleepTracking.constEnd()) {
            sleepTracking.insert(name, now);
            DebugLog(QStringLiteral("🕒 Démarrage du suivi pour : ") + name);
            continue;
        }
        const double elapsed = now - started.value();
        DebugLog(QStringLiteral("⏳ ") + name + QStringLiteral(" : ") + QString::number(elapsed, 'f', 1)
                 + QStringLiteral(" secondes"));
        if (elapsed < kSmartSleepThresholdS)
            continue;

        // Forget the clock first and mark the name, so a run nested in this
        // pause (through a rebuild) cannot pause the same application again.
        sleepTracking.remove(name);
        g_beingPaused.insert(name);
        {
            WalkGuard walking;
            const auto current = tables.AppStateList.constFind(name);
            if (current != tables.AppStateList.constEnd() && current.value() == kActive)
                PauseOneApp(host, tables, name);
            FinishToggle(host);
            host.SyncInfosWinPauseButton(name);
        }
        g_beingPaused.remove(name);
        DebugLog(QStringLiteral("😴 SmartSleep : mise en pause automatique de ") + name);
        sleepTracking.remove(name);
    }
}

} // namespace control
