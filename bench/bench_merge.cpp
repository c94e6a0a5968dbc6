// The threaded refresh's merge of a 100-application list into the main list's
// rows (tables, labels, selection, footer), over an in-memory desktop session.
// Target: under 5 ms.
#include "benchutil.h"
#include "benchwindow.h"

#include "app/quolvex.h"
#include "applist/rows.h"
#include "framework/debuglog.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"

int main(int argc, char **argv)
{
    bench::useOffscreen();
    Quolvex app(argc, argv);
    testsupport::PlatformFakes fakes;
    MainWindow *w = bench::quietMainWindow();

    QStringList names;
    for (int i = 0; i < 100; ++i) {
        const QString n = QStringLiteral("application-%1").arg(i);
        names << n;
        // Every tenth application starts out paused: 10 of the 100.
        w->AppStateList.insert(n, i % 10 == 0 ? QStringLiteral("😴 Paused") : QStringLiteral("Active"));
        w->AppCPUList.insert(n, QStringLiteral("%1.%2%").arg(i % 40).arg(i % 10));
    }
    // The fake desktop session reports these 100 names to the refresh.
    fakes.desktop.names = names;
    // A first apply fills the list, so row 3 exists to be selected, and the timed applies merge
    // into rows that already exist and have a selection.
    w->ApplyRefreshedData();
    w->AppListBox->SetSelectedRowIndex(3);

    std::printf("merge of 100 applications\n");
    bench::print("rows from the tables (BuildRows)", bench::measure(500, [&] {
                     // The rows are built from the tables alone, with an empty second list.
                     applist::BuildRows(names, {}, w->AppStateList, w->AppCPUList, true);
                 }));
    const bench::Figures whole = bench::measure(200, [&] { w->ApplyRefreshedData(); });
    bench::print("whole apply step (ApplyRefreshedData)", whole);
    std::printf("  target under 5000 us: %s\n", whole.median < 5000 ? "met" : "MISSED");
    delete w;
    // The exit code is 1 when the median misses the 5 ms target, so a script can treat that as a
    // failure.
    return whole.median < 5000 ? 0 : 1;
}
