/*
 * Keeps a bounded history of CPU samples and paints it as a graph. AppendSample trims the list,
 * Peak and Average summarise it, and GraphTop, GraphY and GraphX map a sample and its index onto a
 * canvas of a given size. PaintCpuGraph draws the frame, the coloured segments, a marker at the
 * newest point and badges placed by BadgeRect, then covers everything with a message when paused.
 */
#include "infowindow/logic/cpugraph.h"

#include "infowindow/logic/infotexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <algorithm>

namespace infowindow {

void AppendSample(QList<double> &history, double v)
{
    history.append(v);
    // A loop rather than one removal, so a list that was already too long is cut back to
    // kHistoryLength too.
    while (history.size() > kHistoryLength)
        history.removeFirst();
}

double Peak(const QList<double> &history)
{
    // Starting from zero, an empty history or one with only negative samples reports a peak of 0.
    double peak = 0;
    for (double v : history)
        peak = std::max(peak, v);
    return peak;
}

double Average(const QList<double> &history)
{
    if (history.isEmpty())
        return 0;
    double sum = 0;
    for (double v : history)
        sum += v;
    return sum / history.size();
}

double CappedValue(double v)
{
    return v > 100 ? 100 : v;
}

double GraphTop(double h)
{
    // A badge (about 20 high) fits above a point at 100 % on the design
    // height; a low canvas gives its height to the line first.
    return std::clamp(h - 82, 10.0, 32.0);
}

double GraphY(double v, double h)
{
    // The baseline sits 10 pixels above the bottom and 100 % sits at GraphTop; for h = 100 the top
    // is 18, so 50 % lands at 90 - 0.5 * 72 = 54. Values above 100 are capped, but values below 0
    // are not.
    return (h - 10) - CappedValue(v) / 100.0 * (h - 10 - GraphTop(h));
}

double GraphX(int index, int count, double w)
{
    // Index count - 1 falls one step short of the right edge: with 60 samples on a width of 300
    // the newest point is at x = 295.
    return count > 0 ? double(index) / count * w : 0;
}

QColor SegmentColor(double v)
{
    v = CappedValue(v);
    // Cut points at 1.5, 3 and 5 % choose green, yellow, orange and then red.
    if (v < 1.5)
        return QColor(0x70, 0xD8, 0x65);
    if (v < 3)
        return QColor(0xFF, 0xD4, 0x47);
    if (v < 5)
        return QColor(0xFF, 0xA1, 0x3D);
    return QColor(0xFF, 0x4B, 0x4B);
}

QString BadgeText(double v)
{
    return FormatPercentValue(CappedValue(v)) + QStringLiteral("%");
}

namespace {
// Between a badge and its point: clear of the 3-pixel line.
constexpr double kBadgeGap = 4;
constexpr double kBadgePadX = 4, kBadgePadY = 1;
} // namespace

QRectF BadgeRect(const QFont &font, double v, QPointF point, QSizeF canvas)
{
    const QFontMetricsF fm(font);
    const double bw = fm.horizontalAdvance(BadgeText(v)) + 2 * kBadgePadX;
    const double bh = fm.height() + 2 * kBadgePadY;
    // The std::max keeps the upper bound at or above the lower one, which std::clamp requires,
    // even when the badge is wider than the canvas.
    const double left = std::clamp(point.x() - bw / 2, 1.0, std::max(1.0, canvas.width() - bw - 1));
    double top = point.y() - kBadgeGap - bh;
    // With no room above the point, the badge goes below it instead.
    if (top < 1)
        top = point.y() + kBadgeGap;
    return QRectF(left, top, bw, bh);
}

namespace {
// The badge texts repeat from paint to paint: their layout is kept.
const QStaticText &badgeText(const QString &text)
{
    static QHash<QString, QStaticText> cache;
    // Clearing the whole cache once it passes 512 texts bounds its size, at the cost of rebuilding
    // the layouts.
    if (cache.size() > 512)
        cache.clear();
    auto it = cache.find(text);
    if (it == cache.end()) {
        it = cache.insert(text, QStaticText(text));
        it->setTextFormat(Qt::PlainText);
    }
    return *it;
}

void drawCentred(QPainter &g, double w, double baseline, const QString &text)
{
    const double tw = QFontMetricsF(g.font()).horizontalAdvance(text);
    g.drawText(QPointF((w - tw) * 0.5, baseline), text);
}
} // namespace

void PaintCpuGraph(QPainter &g, QSizeF size, const QList<double> &history, bool paused, const QColor &background)
{
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0)
        return;
    const QFont startFont = g.font();
    const double startPen = g.pen().widthF();
    auto pen = [&g](const QColor &c, double width) {
        QPen p(c);
        p.setWidthF(width);
        g.setPen(p);
    };

    g.fillRect(QRectF(0, 0, w, h), background);
    pen(QColor(0xCD, 0xCD, 0xCD), startPen);
    g.drawLine(QPointF(0, 0), QPointF(w, 0));
    g.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));

    if (history.isEmpty()) {
        pen(QColor(0xCC, 0xCC, 0xCC), startPen);
        g.drawText(QPointF(w * 0.5 - 40, h * 0.5), QStringLiteral("No Data Available"));
        return;
    }

    // The mid line stands at 50 %.
    pen(QColor(0xD0, 0xD3, 0xD4), 1);
    g.drawLine(QPointF(0, GraphY(50, h)), QPointF(w, GraphY(50, h)));
    g.setRenderHint(QPainter::Antialiasing);

    const int n = int(history.size());
    // A single sample draws no segment; only the marker and the mid line appear.
    QPointF previous(0, GraphY(history.first(), h));
    QList<int> badged;
    for (int i = 1; i < n; ++i) {
        const double v = CappedValue(history.at(i));
        const QPointF point(GraphX(i, n, w), GraphY(v, h));
        pen(SegmentColor(v), 3);
        g.drawLine(previous, point);
        // Badges mark indices 10, 20 and so on, so index 0 never gets one.
        if (i % 10 == 0)
            badged << i;
        previous = point;
    }

    g.setRenderHint(QPainter::Antialiasing, false);
    const double xl = GraphX(n - 1, n, w);
    pen(QColor(0xC0, 0xC0, 0xC0), 2);
    g.drawLine(QPointF(xl, GraphTop(h)), QPointF(xl, h - 10));

    // The badges go over everything, so no line ever runs through their text.
    g.setRenderHint(QPainter::Antialiasing);
    g.setFont(startFont);
    for (int i : std::as_const(badged)) {
        const double v = CappedValue(history.at(i));
        const QRectF badge = BadgeRect(startFont, v, QPointF(GraphX(i, n, w), GraphY(v, h)), QSizeF(w, h));
        g.setPen(Qt::NoPen);
        g.setBrush(SegmentColor(v));
        g.drawRoundedRect(badge, 5, 5);
        g.setBrush(Qt::NoBrush);
        pen(Qt::black, startPen);
        // A static text is placed by its top-left corner.
        g.drawStaticText(QPointF(badge.left() + kBadgePadX, badge.top() + kBadgePadY), badgeText(BadgeText(v)));
    }
    g.setRenderHint(QPainter::Antialiasing, false);

    if (!paused)
        return;
    // The graph is drawn in full first and then hidden under white, so a paused window shows only
    // the message.
    g.fillRect(QRectF(0, 0, w, h), Qt::white);
    QFont f = startFont;
    f.setPixelSize(28);
    g.setFont(f);
    pen(Qt::black, 1);
    drawCentred(g, w, h * 0.5 - 10, QStringLiteral("😴"));
    f.setPixelSize(13);
    g.setFont(f);
    pen(QColor(0x55, 0x55, 0x55), 1);
    drawCentred(g, w, h * 0.5 + 20, QStringLiteral("App paused - No CPU used"));
}

} // namespace infowindow
