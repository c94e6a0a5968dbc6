/*
 * Runs a sampling pass one application per tick. BeginPass stores the list of names and resets the
 * cursor inside the tables. Each SampleNext then hands those names and that cursor to SampleStep.
 * SampleStep starts the process table's pass on the first name, advances the cursor, and measures
 * through MeasureApp into the state and CPU tables.
 */
#include "monitor/sampler.h"

#include "monitor/cputext.h"
#include "monitor/refreshgate.h"
#include "platform/processtable.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace monitor {

void MeasureApp(const QString &name, platform::ProcessTable &table, tables::AppTables &tables)
{
    const platform::ProcessTable::Sample sample = table.sampleOf(name);
    // A state of "T" marks the first process as stopped. The application is then recorded as
    // paused with "0%", and its CPU figure is not read.
    if (sample.state.trimmed() == QLatin1String("T")) {
        tables.Record(name, kPaused, QStringLiteral("0%"));
        return;
    }
    tables.Record(name, kActive, CpuTextFromFigure(sample.cpuText));
}

StepOutcome SampleStep(const QStringList &apps, qint64 &index, bool monitoringPaused, const QString &ownExecutableName,
                       platform::ProcessTable &table, tables::AppTables &tables)
{
    if (monitoringPaused)
        return StepOutcome::Held;
    // The cursor is left untouched here, so every tick after the last name keeps returning Ended
    // until BeginPass sets it back to 0. Example with three names: indexes 0, 1 and 2 are
    // measured, and index 3 gives Ended.
    if (index < 0 || index > apps.size() - 1)
        return StepOutcome::Ended;
    if (index == 0)
        table.beginSamplingPass(); // one /proc walk for the whole pass
    const QString name = apps.at(index);
    // The cursor moves before the skip test, so a blank name or the program's own name still
    // advances the pass by one.
    ++index; // a skipped name uses up its tick too
    if (name.trimmed().isEmpty() || name == ownExecutableName)
        return StepOutcome::Skipped;
    MeasureApp(name, table, tables);
    return StepOutcome::Measured;
}

StepOutcome SampleNext(platform::ProcessTable &table, tables::AppTables &tables)
{
    // An empty GateState is enough here, because AppMonitoringPaused is read from the tables
    // alone.
    const bool held = Holds(Guard::AppMonitoringPaused, {}, tables);
    return SampleStep(tables.appsToCheck, tables.currentAppIndexWin, held, OwnExecutableName(), table, tables);
}

void BeginPass(tables::AppTables &tables, const QStringList &apps)
{
    tables.appsToCheck = apps;
    tables.currentAppIndexWin = 0;
}

QString OwnExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace monitor
