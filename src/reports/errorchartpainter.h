#pragma once

#include "reports/errorchart.h"

#include <QRectF>

class QFont;
class QPaintDevice;
class QPainter;
class QPainterPath;

// Where `value` (log10 ohms, error in %) of `chart` lands in `plot`: the
// axis' ends on the rectangle's edges, the error growing upwards.
QPointF plotPoint(const QRectF &plot, const ErrorChart &chart, const QPointF &value);

// The rectangle the values are plotted in when `chart` is drawn in `area`
// with `font` on `device` (its resolution sets the font's size; none: the
// screen's): what is left beside the axes' labels and titles and above the
// legend.
QRectF plotArea(const QRectF &area, const ErrorChart &chart, const QFont &font,
                const QPaintDevice *device = nullptr);

// A marker `size` across, centred on `centre`.
QPainterPath markerPath(ErrorChart::Marker marker, const QPointF &centre, qreal size);

// Draws `chart` on a white ground filling `area`: grid, axes with their
// labels and titles, the limits' bars, the markers, the rings and the legend at the
// bottom, wrapped to the width. Everything is paths and text, so a PDF
// stays sharp and searchable. Labels that would overlap are left out. The
// texts take `font` (titles a little larger); marks scale with it.
void paintErrorChart(QPainter &painter, const QRectF &area, const ErrorChart &chart,
                     const QFont &font);
