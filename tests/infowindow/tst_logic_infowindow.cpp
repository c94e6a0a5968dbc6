// The details window's area on its own: the load wording, the history, the
// graph rendered into an image and probed where the drawing must be, the icon
// lookup over a fake tree, the folder size and the switcher's entries.

#include "infowindow/logic/cpugraph.h"
#include "infowindow/logic/foldersize.h"
#include "infowindow/logic/iconlookup.h"
#include "infowindow/logic/infotexts.h"
#include "support/held_by_fifo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace infowindow;

namespace {
// The canvas size shared by render() and the expected geometry; with a height of 114, GraphY maps
// 0 % to row 104 and 100 % to row 32.
constexpr int kW = 286;
constexpr int kH = 114;

// The image is filled with magenta before painting, so any pixel the graph leaves untouched cannot
// pass for the white background or a border colour. The painter stays active until it goes out of
// scope.
QImage render(const QList<double> &history, bool paused, int w = kW, int h = kH)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter g(&img);
    PaintCpuGraph(g, QSizeF(w, h), history, paused);
    return img;
}

// Both coordinates are floored, so fractional positions from GraphX and GraphY probe the pixel
// that contains them. For example, x = 281.2333 reads column 281.
QColor at(const QImage &img, double x, double y)
{
    return img.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

// An image file of a given size under any name (the reader sniffs the content).
void writeImage(const QString &path, int side)
{
    // This creates the nested bundle folders, such as Logo.app/Contents/Resources, before the file
    // is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    // The file is written through a QFile with an explicit "PNG" format, so the .icns, .ICNS or
    // .png extension never decides the encoding. A failed QVERIFY here returns only from this
    // helper and records the failure.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(img.save(&f, "PNG"));
}
} // namespace

// Each private slot runs as one test. A slot with a _data twin runs once per row that the twin
// adds.
class InfoLogicTest : public QObject {
    Q_OBJECT
private slots:
    // The C locale gives a dot as the decimal mark and no group separators, which the exact
    // strings below rely on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row sits on or just below a tier boundary, so 1.49 stays in tier 1 while 1.5 moves to
    // tier 2, and 84.9 stays in tier 9 while 85 reaches tier 10. Values far above 100 and NaN both
    // land in the top tier.
    void verdictTiers_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("tier");
        QTest::addColumn<QString>("firstLineTail");
        QTest::newRow("0") << 0.0 << 1 << " is nearly idle.";
        QTest::newRow("1.49") << 1.49 << 1 << " is nearly idle.";
        QTest::newRow("1.5") << 1.5 << 2 << " stays very quiet.";
        QTest::newRow("3") << 3.0 << 3 << " is slightly active.";
        QTest::newRow("6") << 6.0 << 4 << " is using a bit of CPU.";
        QTest::newRow("12") << 12.0 << 5 << " is fairly active.";
        QTest::newRow("20") << 20.0 << 6 << " is starting to impact performance.";
        QTest::newRow("35") << 35.0 << 7 << " is using a significant amount of CPU.";
        QTest::newRow("50") << 50.0 << 8 << " is likely slowing your system down.";
        QTest::newRow("84.9") << 84.9 << 9 << " is heavily taxing the CPU.";
        QTest::newRow("85") << 85.0 << 10 << " is maxing out your CPU!";
        QTest::newRow("250") << 250.0 << 10 << " is maxing out your CPU!";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 10 << " is maxing out your CPU!";
    }
    void verdictTiers()
    {
        QFETCH(double, v);
        QFETCH(int, tier);
        QFETCH(QString, firstLineTail);
        QCOMPARE(VerdictTier(v), tier);
        // The verdict must be exactly two lines, and the first must end with the app name followed
        // by the tier's wording.
        const QStringList lines = LoadVerdict(v, "Xeyes").split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith("Xeyes" + firstLineTail), qPrintable(lines[0]));
    }

    void verdictWholeTexts()
    {
        // Whole strings are compared here, so the leading emoji, the single space after it and the
        // second sentence are all fixed.
        QCOMPARE(LoadVerdict(0, "Mail"), QString("🟢 Mail is nearly idle.\nIts impact is negligible."));
        QCOMPARE(LoadVerdict(13, "Mail"),
                 QString("🟠 Mail is fairly active.\nA quick pause could boost your computer’s fluidity."));
        // The text must use the typographic apostrophe U+2019 rather than the ASCII one.
        QVERIFY(LoadVerdict(40, "X").contains(QChar(0x2019)));
        // Values are rounded to one decimal: 12.34 becomes "12.3", and 3 becomes "3.0".
        QCOMPARE(PeakText(12.34), QString("📈 Last peak: 12.3 %"));
        QCOMPARE(AverageText(3), QString("📊 Average: 3.0 %"));
        // No group separator appears, so 1234.56 becomes "1234.6" rather than "1,234.6".
        QCOMPARE(FormatPercentValue(1234.56), QString("1234.6"));
    }

    void captionsAndSummaries()
    {
        // The padded text shows that the paused state is recognised after trimming. "Busy" stands
        // for any state that is neither paused nor active.
        const QString active = "Active", paused = "😴 Paused", other = "Busy", padded = " 😴 Paused ";
        QCOMPARE(PauseResumeCaption(&active), QString("⏸ Pause this app"));
        QCOMPARE(PauseResumeCaption(&padded), QString("▶ Resume this app"));
        QCOMPARE(PauseResumeCaption(&other), QString("Pause this app"));
        // A null state pointer gives the same caption, without a glyph, as an unknown state.
        QCOMPARE(PauseResumeCaption(nullptr), QString("Pause this app"));
        QCOMPARE(PlayPauseGlyph(paused), QString("▶"));
        QCOMPARE(PlayPauseGlyph(active), QString("⏸"));
        QCOMPARE(PlayPauseGlyph(other), QString());
        // The name is used untrimmed: " Mail" after the emoji and its space yields two spaces
        // before "Mail".
        QCOMPARE(StateSummary(" Mail", paused), QString("💤  Mail is now paused.\nYour computer is already breathing easier."));
        QCOMPARE(StateSummary("Mail", active), QString("Mail is currently active.\nYou can pause it to free up resources."));
        // An unknown state gives an empty summary rather than a default sentence.
        QCOMPARE(StateSummary("Mail", other), QString());
    }

    void switcherEntries()
    {
        // The blank and whitespace-only entries are dropped, as are both "Quolvex" variants. The
        // duplicate "Mail" is kept twice, and "Notes " keeps its trailing space.
        const QStringList names = {"Mail", "   ", "", "Quolvex", "QUOLVEX Agent", "Safari", "Mail", "Notes "};
        const QList<SwitcherEntry> entries = SwitcherEntries(names, "Safari");
        QStringList texts;
        QList<bool> checks;
        for (const auto &e : entries) {
            texts << e.text;
            checks << e.checked;
        }
        QCOMPARE(texts, QStringList({"Mail", "Safari", "Mail", "Notes "}));
        // Only the entry equal to the selected name is ticked. Neither "Mail" is ticked.
        QCOMPARE(checks, QList<bool>({false, true, false, false}));
    }

    // Look-alike names: only the exact name shown is ticked.
    void switcherTicksTheExactName_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QList<bool>>("checks");
        const QList<bool> none{false, false, false, false};
        // The four listed names differ only by blanks, so each row ticks at most the one exact
        // match.
        QTest::newRow("plain") << "v_clock" << QList<bool>({true, false, false, false});
        QTest::newRow("trailing blank") << "v_clock " << QList<bool>({false, true, false, false});
        QTest::newRow("leading blank") << " v_clock" << QList<bool>({false, false, true, false});
        QTest::newRow("two trailing blanks") << "v_clock  " << QList<bool>({false, false, false, true});
        QTest::newRow("padded, not listed") << " v_clock " << none;
        // The selection is the literal text with a backslash, "x" and "20", which matches none of
        // the listed names.
        QTest::newRow("its display form") << "v_clock\\x20" << none;
    }
    void switcherTicksTheExactName()
    {
        QFETCH(QString, selected);
        QFETCH(QList<bool>, checks);
        QList<bool> got;
        for (const auto &e : SwitcherEntries({"v_clock", "v_clock ", " v_clock", "v_clock  "}, selected))
            got << e.checked;
        QCOMPARE(got, checks);
    }

    // AppendSample keeps at most 60 samples by dropping the oldest. After adding 0..59 and then
    // 60, the first sample is 1.
    void historyKeepsSixty()
    {
        QList<double> h;
        for (int i = 0; i < 60; ++i)
            AppendSample(h, i);
        AppendSample(h, 60);
        QCOMPARE(h.size(), 60);
        QCOMPARE(h.first(), 1.0);
        // Grown past 60 by the fills: the next tick brings it back to 60.
        QList<double> over(65, 1.0);
        // A history that has grown to 65 is cut back to 60 in a single call, with the new sample
        // last.
        AppendSample(over, 2);
        QCOMPARE(over.size(), 60);
        QCOMPARE(over.last(), 2.0);
        QCOMPARE(Peak({0, 0}), 0.0);
        // Peak never goes below 0, so a history of only negative values peaks at 0.
        QCOMPARE(Peak({-3}), 0.0);
        // An empty history averages to 0 instead of dividing by zero; {1, 2, 6} averages to 9 / 3
        // = 3.
        QCOMPARE(Average({}), 0.0);
        QCOMPARE(Average({1, 2, 6}), 3.0);
    }

    void graphGeometry()
    {
        // 100 % lies low enough for a badge above it; a low canvas keeps 10.
        QCOMPARE(GraphY(0, 114), 104.0);
        // The mapping is linear between the two ends: 50 % lies halfway between 104 and 32, at 68.
        QCOMPARE(GraphY(50, 114), 68.0);
        QCOMPARE(GraphY(100, 114), 32.0);
        // Values above 100 are clamped to the 100 % row.
        QCOMPARE(GraphY(250, 114), 32.0);
        QCOMPARE(GraphY(100, 60), 10.0);
        QVERIFY(std::abs(GraphX(59, 60, 286) - 281.2333) < 0.001);
        // The colour thresholds are green below 1.5, yellow from 1.5, orange from 3 and red from
        // 5.
        QCOMPARE(SegmentColor(1.49), QColor("#70D865"));
        QCOMPARE(SegmentColor(1.5), QColor("#FFD447"));
        QCOMPARE(SegmentColor(3), QColor("#FFA13D"));
        QCOMPARE(SegmentColor(5), QColor("#FF4B4B"));
        // The badge text is clamped in the same way, so 250 reads "100.0%".
        QCOMPARE(BadgeText(250), QString("100.0%"));
    }

    // A badge sits clear of its point, inside the canvas, at any value and
    // place; on a flat line nothing dark (its text) lies on the line.
    void badgesStayReadable_data()
    {
        QTest::addColumn<double>("value");
        // The values cover the bottom, the middle, the top and beyond the cap. 121 checks that
        // badges for clamped values also stay on the canvas.
        for (double v : {0.0, 1.0, 34.4, 50.0, 91.0, 100.0, 121.0})
            QTest::addRow("%.1f", v) << v;
    }
    void badgesStayReadable()
    {
        QFETCH(double, value);
        const QImage img = render(QList<double>(60, value), false);
        const double y = GraphY(value, kH);
        const QFont font = BadgeFont(QFont(), 60, kW);
        // A default QRectF is null and intersects nothing, so the first badge passes the overlap
        // check.
        QRectF previous;
        for (int i = 10; i <= 50; i += 10) {
            const QPointF point(GraphX(i, 60, kW), y);
            const QRectF badge = BadgeRect(font, value, point, QSizeF(kW, kH));
            QVERIFY(QRectF(0, 0, kW, kH).contains(badge));
            // The badge must be at least 3 pixels above or below its point, never straddling the
            // line.
            QVERIFY(badge.bottom() <= y - 3 || badge.top() >= y + 3);
            QVERIFY(!badge.intersects(previous));
            // Two pixels inside the badge's left edge, at mid-height, carry the colour of the
            // segment it labels.
            QCOMPARE(at(img, badge.left() + 2, badge.center().y()), SegmentColor(value));
            previous = badge;
        }
        int text = 0;
        for (int x = 0; x < kW; ++x) {
            for (int row = 0; row < kH; ++row) {
                const QColor c = img.pixelColor(x, row);
                // A pixel counts as badge text when all of its channels are below 90. No such
                // pixel may lie within 3 rows of the flat line.
                if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                    ++text;
                    QVERIFY2(std::abs(row - y) > 3, qPrintable(QString("text at %1,%2").arg(x).arg(row)));
                }
            }
        }
        // At least one dark pixel must exist, which proves that badge text was drawn at all.
        QVERIFY(text > 0);
    }

    // A steep line into a badge's point passes under the badge, not over it.
    void badgesLieOverTheLine()
    {
        // A single spike at index 11 makes a steep red segment from 0 % at index 10 up to 100 %.
        // The badge for index 10 sits where that segment passes.
        QList<double> h(21, 0.0);
        h[11] = 100;
        const QImage img = render(h, false);
        const QRectF badge =
            BadgeRect(BadgeFont(QFont(), 21, kW), 0, QPointF(GraphX(10, 21, kW), GraphY(0, kH)), QSizeF(kW, kH));
        const QColor red("#FF4B4B");
        // A 2-pixel margin is skipped so anti-aliased edges do not count. Inside the margin no
        // pixel may be red, which means the badge is painted after the line.
        for (int x = int(badge.left()) + 2; x < badge.right() - 2; ++x)
            for (int row = int(badge.top()) + 2; row < badge.bottom() - 2; ++row)
                QVERIFY(img.pixelColor(x, row) != red);
    }

    void emptyGraph()
    {
        // With an empty history, the paused flag has no effect.
        const QImage img = render({}, true);
        // The top and bottom rows hold the #CDCDCD border.
        QCOMPARE(at(img, 100, 0), QColor("#CDCDCD"));
        QCOMPARE(at(img, 100, kH - 1), QColor("#CDCDCD"));
        // No mid line, no marker, no paused notice.
        QCOMPARE(at(img, 10, kH * 0.5), QColor(Qt::white));
        QCOMPARE(at(img, kW - 3, 30), QColor(Qt::white));
        // "No Data Available" stands right of W/2 - 40, on the middle's baseline.
        bool grey = false;
        // The text is searched for in an 80 × 10 box centred horizontally and ending at the middle
        // row. Any non-white pixel there counts as the text.
        for (int x = kW / 2 - 40; x < kW / 2 + 40 && !grey; ++x)
            for (int y = kH / 2 - 10; y < kH / 2 && !grey; ++y)
                grey = img.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(grey);
    }

    void lineColoursBadgesAndMarker()
    {
        // Samples 0..19 at 20 %, then 20..39 at 1 %, a last one at 4 %.
        QList<double> h;
        for (int i = 0; i < 20; ++i)
            h << 20;
        for (int i = 0; i < 20; ++i)
            h << 1;
        h << 4;
        // There are 41 samples, so GraphX spaces points for n = 41.
        const int n = int(h.size());
        const QImage img = render(h, false);

        // Mid line between samples, away from the plotted line.
        QCOMPARE(at(img, GraphX(25, n, kW) + 2, GraphY(50, kH)), QColor("#D0D3D4"));
        // A red segment at 20 % between samples 3 and 4, a green one at 1 %.
        const double xRed = (GraphX(3, n, kW) + GraphX(4, n, kW)) / 2;
        QCOMPARE(at(img, xRed, GraphY(20, kH)), QColor("#FF4B4B"));
        const double xGreen = (GraphX(25, n, kW) + GraphX(26, n, kW)) / 2;
        QCOMPARE(at(img, xGreen, GraphY(1, kH)), QColor("#70D865"));
        // The badge at sample 10 in the red of its segment, left of its text.
        const QRectF badge =
            BadgeRect(BadgeFont(QFont(), n, kW), 20, QPointF(GraphX(10, n, kW), GraphY(20, kH)), QSizeF(kW, kH));
        QCOMPARE(at(img, badge.left() + 2, badge.center().y()), QColor("#FF4B4B"));
        // No badge at index 0; the marker at the newest sample.
        QCOMPARE(at(img, 4, GraphY(20, kH) - 12), QColor(Qt::white));
        // The #C0C0C0 marker runs vertically through the newest sample, from just below GraphTop
        // down to 12 pixels above the bottom.
        QCOMPARE(at(img, GraphX(n - 1, n, kW), GraphTop(kH) + 2), QColor("#C0C0C0"));
        QCOMPARE(at(img, GraphX(n - 1, n, kW), kH - 12), QColor("#C0C0C0"));
    }

    void capAndPausedNotice()
    {
        const QImage capped = render({250, 250, 250}, false);
        // Samples of 250 are drawn at GraphTop, the 100 % row, in red.
        QCOMPARE(at(capped, (GraphX(1, 3, kW) + GraphX(2, 3, kW)) / 2, GraphTop(kH)), QColor("#FF4B4B"));

        const QImage paused = render({20, 20, 20}, true);
        // Everything white but the two centred texts; the borders are covered.
        QCOMPARE(at(paused, 100, 0), QColor(Qt::white));
        // The paused overlay hides the line as well as the border.
        QCOMPARE(at(paused, (GraphX(1, 3, kW) + GraphX(2, 3, kW)) / 2, GraphY(20, kH)), QColor(Qt::white));
        bool text = false;
        for (int x = 0; x < kW && !text; ++x)
            text = paused.pixelColor(x, int(kH * 0.5 + 17)) != QColor(Qt::white);
        QVERIFY(text);
    }

    void graphOfNoHeightDrawsNothing()
    {
        // The image is one pixel high, but the graph is asked for a height of 0. The pixel staying
        // magenta shows that nothing, not even the background, is painted.
        QImage img(286, 1, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter g(&img);
        PaintCpuGraph(g, QSizeF(286, 0), {1, 2}, false);
        g.end();
        QCOMPARE(img.pixelColor(5, 0), QColor(Qt::magenta));
    }

    void iconChain()
    {
        QTemporaryDir dir;
        const QString apps = dir.filePath("Applications");
        // The fixture side lengths 3 to 11 are all distinct, so a picture's width tells which file
        // it came from.
        writeImage(dir.filePath("fixed/Finder.icns"), 3);
        // A bundle whose preferred name has no "icon" in it, after a non-hit.
        writeImage(apps + "/Logo.app/Contents/Resources/document.icns", 4);
        writeImage(apps + "/Logo.app/Contents/Resources/logo.icns", 5);
        writeImage(apps + "/Caps.app/Contents/Resources/MyAppIcon.ICNS", 6);
        writeImage(apps + "/Png.app/Contents/Resources/icon.png", 7);
        writeImage(apps + "/Nest/Nest.app/Contents/Resources/logo.icns", 8);
        writeImage(apps + "/Deep/Deep.app/Contents/Resources/deepicon.icns", 9);
        // VLC has a bundle icon of side 10, but its table entry points to a missing file. The
        // expected desktop result of 12 × 12 shows that the bundle is never scanned after a table
        // entry.
        writeImage(apps + "/VLC.app/Contents/Resources/AppIcon.icns", 10);
        writeImage(dir.filePath("generic.icns"), 11);

        QStringList desktopAsked;
        IconRoots roots;
        roots.fixedTable = {{"Finder", dir.filePath("fixed/Finder.icns")}, {"VLC", dir.filePath("fixed/vlc.icns")}};
        roots.applicationsFolder = apps;
        roots.genericIconFile = dir.filePath("generic.icns");
        // The desktop provider records every name it is asked for, so the test can check later
        // that a table hit skips this step.
        roots.desktopIcon = [&](const QString &name) {
            desktopAsked << name;
            if (name == "VLC") {
                QPixmap p(12, 12);
                p.fill(Qt::red);
                return QIcon(p);
            }
            return QIcon();
        };
        roots.windowIcon = [](const QString &name) {
            return name == "Windowed" ? QImage(13, 13, QImage::Format_ARGB32) : QImage();
        };
        IconLookup lookup(roots);

        struct Case {
            const char *name;
            const char *step;
            int side;
        };
        // Each case names the step that must answer and the expected width. The value 64 accepts
        // any width up to 64, which covers the 12-pixel desktop icon.
        const Case cases[] = {
            {"Finder", "table", 3},
            {"VLC", "desktop", 64},      // table file missing: no bundle scan
            {"Logo", "bundle", 5},
            {"Caps", "bundle", 6},
            {"Png", "generic", 11},
            {"Nest", "generic", 11},     // nested: "icon" names only
            {"Deep", "nested", 9},
            {"Windowed", "window", 13},
        };
        for (const Case &c : cases) {
            const auto p = lookup.find(QString::fromUtf8(c.name));
            QVERIFY2(p.has_value(), c.name);
            QCOMPARE(lookup.lastStep(), QString::fromLatin1(c.step));
            QVERIFY2(p->width() == c.side || (c.side == 64 && p->width() <= 64), c.name);
        }
        // Finder was answered by the table, so the desktop provider was never consulted for it.
        QVERIFY(!desktopAsked.contains("Finder"));

        // A name already seen costs no file-system probe.
        const int probes = lookup.fileSystemProbes();
        QVERIFY(lookup.find("Logo").has_value());
        QCOMPARE(lookup.lastStep(), QString("cache"));
        QCOMPARE(lookup.fileSystemProbes(), probes);
    }

    void iconNamesNeverBuildPaths()
    {
        QTemporaryDir dir;
        writeImage(dir.filePath("Applications/x.app/Contents/Resources/icon.icns"), 5);
        writeImage(dir.filePath("outside.app/Contents/Resources/icon.icns"), 6);
        IconRoots roots;
        roots.applicationsFolder = dir.filePath("Applications");
        IconLookup lookup(roots);
        // Names containing a slash or "..", or equal to "..", cause no file-system probe and never
        // resolve through "bundle", even though outside.app exists one level up.
        for (const QString &name : {QString("../outside"), QString("a/b"), QString("..")}) {
            const int before = lookup.fileSystemProbes();
            lookup.find(name);
            QCOMPARE(lookup.fileSystemProbes(), before);
            QVERIFY(lookup.lastStep() != "bundle");
        }
        // Nothing at all: a missing generic file opens nothing.
        roots.genericIconFile = dir.filePath("missing.icns");
        IconLookup bare(roots);
        QVERIFY(!bare.find("Nothing").has_value());
    }

    // A bundle's icon and the generic file that are FIFOs: the lookup returns
    // at once, with no picture from them.
    void iconFilesThatAreFifosHoldNothing()
    {
        QTemporaryDir dir;
        const QString resources = dir.filePath("Applications/Fifo.app/Contents/Resources");
        QVERIFY(QDir().mkpath(resources));
        // Both the bundle's icon file and the generic file are made FIFOs, so reading either could
        // block.
        const QStringList fifos{resources + "/icon.icns", dir.filePath("generic.icns")};
        for (const QString &fifo : fifos)
            QVERIFY(testsupport::makeFifo(fifo));
        IconRoots roots;
        roots.applicationsFolder = dir.filePath("Applications");
        roots.genericIconFile = fifos[1];
        IconLookup lookup(roots);
        std::optional<QPixmap> bundle, generic;
        QString bundleStep;
        // heldByFifo must report false for this block, while both lookups reach their steps.
        QVERIFY(!testsupport::heldByFifo(fifos, [&] {
            bundle = lookup.find("Fifo");
            bundleStep = lookup.lastStep();
            generic = lookup.find("Other");
        }));
        // The bundle step is reached and reported even though it yields no picture. The other name
        // falls through to "generic", which is also empty.
        QCOMPARE(bundleStep, QString("bundle"));
        QCOMPARE(lookup.lastStep(), QString("generic"));
        QVERIFY(!bundle && !generic);
    }

    void folderSize()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        QDir().mkpath(root + "/sub/deeper");
        // A failed QVERIFY inside the lambda returns only from the lambda.
        auto write = [](const QString &path, int bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(bytes, 'x'));
        };
        write(root + "/a", 10);
        write(root + "/sub/b", 20);
        write(root + "/sub/deeper/c", 30);
        write(dir.filePath("outside"), 7);
        // A link back up (a cycle) and a link to a file outside.
        QVERIFY(QFile::link(root, root + "/sub/deeper/loop"));
        QVERIFY(QFile::link(dir.filePath("outside"), root + "/linked"));
        // The total is a 10 + sub/b 20 + deeper/c 30 + the outside file through the link 7 = 67.
        // The loop back to root adds nothing a second time.
        QCOMPARE(CalculateFolderSize(root), qint64(67));
        // From below, the way up is walked once: the loop's own folder is not entered again.
        QCOMPARE(CalculateFolderSize(root + "/sub/deeper"), qint64(67));
        // A missing path and an empty string both give 0.
        QCOMPARE(CalculateFolderSize(dir.filePath("none")), qint64(0));
        QCOMPARE(CalculateFolderSize(QString()), qint64(0));
        QDir().mkpath(dir.filePath("empty/inner"));
        // A folder tree with no files gives 0.
        QCOMPARE(CalculateFolderSize(dir.filePath("empty")), qint64(0));
    }
};

// QTEST_MAIN supplies main() and runs every slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(InfoLogicTest)
#include "tst_logic_infowindow.moc"
