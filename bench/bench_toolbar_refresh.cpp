// The toolbar refresh that runs on every list press, selection change and
// activation (MainWindow::ForceRefreshMenuItem), called 20,000 times: time per
// call at the start and at the end, and resident memory before and after.
// Target: resident memory grows by less than 5 MB. CALLS=<n> changes the count.
#include "benchutil.h"
#include "benchwindow.h"

#include <QFile>
#include <unistd.h>

namespace {
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreen();
    Quolvex app(argc, argv);
    testsupport::PlatformFakes fakes;
    MainWindow *w = bench::quietMainWindow();
    w->RebuildToolbar();

    const int calls = qEnvironmentVariableIntValue("CALLS") ? qEnvironmentVariableIntValue("CALLS") : 20000, slice = calls / 20;
    const double before = residentMb();
    double firstMs = 0, lastMs = 0;
    for (int i = 0; i < calls; ++i) {
        const double t0 = bench::nowUs();
        w->ForceRefreshMenuItem();
        const double us = bench::nowUs() - t0;
        if (i < slice)
            firstMs += us / 1000.0;
        else if (i >= calls - slice)
            lastMs += us / 1000.0;
        if (i % 500 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const double after = residentMb();
    std::printf("ForceRefreshMenuItem x %d\n", calls);
    std::printf("  per call: %.3f ms over the first %d, %.3f ms over the last %d\n", firstMs / slice, slice,
                lastMs / slice, slice);
    std::printf("  resident memory: %.1f MB before, %.1f MB after\n", before, after);
    const bool met = after - before < 5.0;
    std::printf("  target growth under 5 MB: %s\n", met ? "met" : "MISSED");
    delete w;
    return met ? 0 : 1;
}
