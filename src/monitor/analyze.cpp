/*
 * Runs one step of the per-application analysis over appsToCheck, kept in place by the shared
 * index currentAppIndexWin. At index 0 the step first runs readBatch. It then either ends the pass
 * once the index is past the last name, skips the name, or records it. Only a recorded name calls
 * scheduleNext, so a skipped name (blank, the program's own, or analysed too recently) leaves the
 * chain waiting for its caller. IsAnalyzing is raised on entry and lowered on every return.
 */
#include "monitor/analyze.h"

#include "framework/debuglog.h"
#include "monitor/sampler.h"
#include "tables/apptables.h"

namespace monitor {

void AnalyzeStep(AnalyzePass &pass)
{
    tables::AppTables &t = pass.tables;
    t.IsAnalyzing = true;
    framework::DebugLog(QStringLiteral("🧩 AnalyzeNextApp started"));

    if (t.currentAppIndexWin == 0 && pass.readBatch)
        pass.readBatch();

    // With three names, index 3 is greater than 2, so the pass ends. With no names, size()-1 is
    // -1, so index 0 ends it at once.
    if (t.currentAppIndexWin > t.appsToCheck.size() - 1) {
        if (pass.passEnded)
            pass.passEnded();
        t.IsAnalyzing = false;
        return;
    }

    const QString name = t.appsToCheck.at(t.currentAppIndexWin);
    if (name.trimmed().isEmpty() || tables::AppTables::IsSelfName(name)) {
        framework::DebugLog(QStringLiteral("⛔ App ignorée dans AnalyzeNextApp : ") + name);
        ++t.currentAppIndexWin;
        t.IsAnalyzing = false;
        return;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const auto last = pass.lastAnalysis.constFind(name);
    if (last != pass.lastAnalysis.constEnd()) {
        // Seconds since this name's last analysis. With a delay of 10, one analysed 4 s ago is
        // skipped; one analysed 12 s ago goes on.
        const double elapsed = (now.toMSecsSinceEpoch() - last->toMSecsSinceEpoch()) / 1000.0;
        if (double(pass.delayS) > elapsed) {
            framework::DebugLog(QStringLiteral("⏭ Skipped analysis for ") + name + QStringLiteral(" (trop récent)"));
            ++t.currentAppIndexWin;
            t.IsAnalyzing = false;
            return;
        }
    }
    // The time is stamped before the record, so the next pass measures its delay from now.
    pass.lastAnalysis.insert(name, now);

    // A name missing from the tables is recorded as active with "0%".
    const QString state = t.AppStateList.value(name, kActive);
    const QString cpu = t.AppCPUList.value(name, QStringLiteral("0%"));
    t.Record(name, state, cpu);
    framework::DebugLog(QStringLiteral("🔁 Analyse app : ") + name + QStringLiteral(" → ") + cpu + QStringLiteral(" · ") +
                        state);

    ++t.currentAppIndexWin;
    t.IsAnalyzing = false;
    if (pass.scheduleNext)
        pass.scheduleNext();
}

} // namespace monitor
