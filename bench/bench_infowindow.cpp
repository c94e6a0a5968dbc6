// The details window's hot paths: the icon lookup of a name already seen
// (against its first lookup over a tree of 200 bundles), and one paint of the
// graph with a full history.

#include "benchutil.h"
#include "infowindow/logic/cpugraph.h"
#include "infowindow/logic/iconlookup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString apps = dir.filePath("Applications");
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    // Each bundle holds ten empty .icns files and an AppIcon.icns that holds PNG data: 11 files.
    for (int i = 0; i < 200; ++i) {
        const QString res = apps + QStringLiteral("/App%1.app/Contents/Resources").arg(i);
        QDir().mkpath(res);
        for (int j = 0; j < 10; ++j) {
            QFile f(res + QStringLiteral("/file%1.icns").arg(j));
            f.open(QIODevice::WriteOnly);
        }
        img.save(res + "/AppIcon.icns", "PNG");
    }
    infowindow::IconRoots roots;
    roots.applicationsFolder = apps;
    std::printf("icon lookup, 200 bundles of 11 files:\n");
    int next = 0;
    infowindow::IconLookup first(roots);
    bench::print("first lookup of a name (bundle scan, decode)",
                 bench::measure(100, [&] { first.find(QStringLiteral("App%1").arg(next++ % 200)); }, 0));
    // The probe count is taken here, so the printed difference covers only the 10000 lookups of
    // App7, a name already found during the first loop.
    const int probes = first.fileSystemProbes();
    bench::print("lookup of a name already seen", bench::measure(10000, [&] { first.find("App7"); }));
    std::printf("  file-system probes for the names already seen: %d\n", first.fileSystemProbes() - probes);

    QList<double> history;
    for (int i = 0; i < 60; ++i)
        history << 20 + (i % 7) * 5;
    QImage canvas(286, 114, QImage::Format_ARGB32_Premultiplied);
    std::printf("graph:\n");
    bench::print("one paint, 60 samples, 286 x 114", bench::measure(2000, [&] {
                     // Each run opens a new painter on the same canvas.
                     QPainter g(&canvas);
                     infowindow::PaintCpuGraph(g, QSizeF(286, 114), history, false);
                 }));
    return 0;
}
