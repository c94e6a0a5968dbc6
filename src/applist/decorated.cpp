// The decorated list builder (glyph before the name, raw CPU text or a coloured
// dot) and the batch sampler over the whole process table. Neither is on a
// live path of the program.
#include "app/quolvex.h"
#include "applist/appstate.h"
#include "applist/merge.h"
#include "framework/debuglog.h"
#include "framework/listbox.h"
#include "mainwindow/mainwindow.h"
#include "platform/processtable.h"

#include <QSet>

namespace {
const QString &kPaused = appstate::Paused;

QString replaceFirstComma(QString text)
{
    const qsizetype i = text.indexOf(QLatin1Char(','));
    if (i >= 0)
        text[i] = QLatin1Char('.');
    return text;
}

QString colouredDot(const QString &display)
{
    QString number = display;
    const qsizetype pct = number.indexOf(QLatin1Char('%'));
    if (pct >= 0)
        number.remove(pct, 1);
    bool ok = false;
    double v = number.trimmed().toDouble(&ok);
    if (!ok)
        v = 0;
    if (v > 50)
        return QStringLiteral("🔴");
    if (v > 20)
        return QStringLiteral("🟠");
    if (v > 5)
        return QStringLiteral("🟡");
    return QStringLiteral("🟢");
}
} // namespace

void MainWindow::UpdateAppListDisplay()
{
    if (!AppListBox)
        return;
    Quolvex *app = Quolvex::app();
    const QStringList remembered = applist::SelectedNames(*AppListBox);
    const QStringList excludedList = app ? app->GetExcludedApps() : QStringList();
    const QSet<QString> excluded(excludedList.cbegin(), excludedList.cend());
    const bool coloured = app && app->UseColoredIcons;

    QList<QStringList> rows;
    for (const QString &name : std::as_const(CurrentAppList)) {
        if (excluded.contains(name))
            continue;
        const QString state = AppStateList.value(name, appstate::Active);
        const QString cpu = AppCPUList.value(name, QStringLiteral("0%"));
        QString display;
        if (state == kPaused)
            display = kPaused;
        else if (cpu == QLatin1String("N/A") || cpu.trimmed().isEmpty())
            display = QStringLiteral("0%");
        else
            display = replaceFirstComma(cpu);
        const QString third = coloured && display != kPaused ? colouredDot(display) : display;
        if (name.contains(QLatin1String("quolvex"), Qt::CaseInsensitive))
            continue;
        const QString glyph = state == kPaused ? QStringLiteral("⏸ ") : QStringLiteral("⏵ ");
        rows.append({glyph + name, state, third});
    }
    applist::FillRows(*AppListBox, rows, remembered);
}

void MainWindow::GetCPUAndStateAndPIDBatch()
{
    const auto usage = platform::ProcessTable::instance().processUsage();
    if (!usage) {
        framework::DebugLog(QStringLiteral("❌ ps -axo failed"));
        return;
    }
    // The texts kept under "_LastUsage" are what a resume restores: they stay.
    AppPIDList.clear();
    AppStateList.clear();
    AppCPUList.removeIf([](const QHash<QString, QString>::iterator it) {
        return !it.key().endsWith(QLatin1String("_LastUsage"));
    });
    for (const platform::ProcessUsage &p : *usage) {
        if (p.name.trimmed().isEmpty())
            continue;
        if (p.name.contains(QLatin1String("quolvex"), Qt::CaseInsensitive))
            continue;
        AppPIDList.insert(p.name, QString::number(p.pid));
        AppCPUList.insert(p.name, QString::number(p.cpuPercent, 'f', 1) + QStringLiteral("%"));
        AppStateList.insert(p.name, p.state == 'T' ? kPaused : appstate::Active);
    }
    framework::DebugLog(QStringLiteral("✅ Analyse groupée via ps -axo"));
}
