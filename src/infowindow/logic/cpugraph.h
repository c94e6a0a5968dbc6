#pragma once
// The details window's CPU history and its graph: the 60-sample window, peak
// and average, where a sample lies on the canvas, its colour, and the whole
// paint of the canvas.

#include <QColor>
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
double CappedValue(double v);                 // at most 100
double GraphY(double v, double h);            // 100 % at 10, 0 % at h - 10
double GraphX(int index, int count, double w); // index / count of the width
QColor SegmentColor(double v);                 // by the capped value
// The badge of the sample at index (a multiple of 10) whose point is at (x, y).
QRectF BadgeRect(double x, double y);

// Paints the whole canvas: background, borders, and either "No Data
// Available", or the line graph with badges and the newest-point marker; a
// paused application with samples gets the paused notice over everything.
void PaintCpuGraph(QPainter &g, QSizeF size, const QList<double> &history, bool paused,
                   const QColor &background = Qt::white);

} // namespace infowindow
