#pragma once
// The details window's CPU history and its graph: the 60-sample window, peak
// and average, where a sample lies on the canvas, its colour, and the whole
// paint of the canvas.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace infowindow {

constexpr int kHistoryLength = 60;

// Appends v and drops the oldest samples while more than 60 are held.
void AppendSample(QList<double> &history, double v);
// The largest sample, 0 when none is above 0.
double Peak(const QList<double> &history);
// The mean, 0 for an empty history.
double Average(const QList<double> &history);

// Geometry of the graph on a canvas of width w and height h.
double CappedValue(double v);                  // at most 100
double GraphTop(double h);                     // where 100 % lies: room above it for a badge
double GraphY(double v, double h);             // 100 % at GraphTop, 0 % at h - 10
double GraphX(int index, int count, double w); // index / count of the width
QColor SegmentColor(double v);                 // by the capped value
// The text of the badge for a sample: the capped value and "%".
QString BadgeText(double v);
// The badge of the sample v drawn at point, its text in font: just above the
// point (below it when there is no room above), inside the canvas, never on
// the line through the point.
QRectF BadgeRect(const QFont &font, double v, QPointF point, QSizeF canvas);

// Paints the whole canvas: background, borders, and either "No Data
// Available", or the line graph with the newest-point marker and, over the
// line, an opaque badge every ten samples; a
// paused application with samples gets the paused notice over everything.
void PaintCpuGraph(QPainter &g, QSizeF size, const QList<double> &history, bool paused,
                   const QColor &background = Qt::white);

} // namespace infowindow
