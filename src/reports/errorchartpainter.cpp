/*
 * Draws an error chart into a rectangle of a QPainter. Layout first measures the texts and divides
 * the area, from the legend at the bottom upwards, and what is left becomes the plot. plotPoint()
 * turns chart values into places in that plot for the grid, the bars and the markers alike. Later
 * drawing covers earlier, so the order is ground, axes, limits, markers, rings, legend. plotArea()
 * builds the same Layout, and so matches what is painted when it is given the same area, chart,
 * font and device.
 */
#include "reports/errorchartpainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

const QColor Ground(Qt::white);
const QColor Grid(0xdc, 0xdc, 0xdc);
const QColor AxisLine(0xa8, 0xa8, 0xa8);
const QColor Text(0x40, 0x40, 0x40);

// A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter, so whichever size
// is set is the one enlarged. Pixels are whole: 12 becomes 13.2, rounded to 13.
QFont titleFont(const QFont &font)
{
    QFont title = font;
    if (font.pixelSize() > 0)
        title.setPixelSize(qRound(font.pixelSize() * 1.1));
    else
        title.setPointSizeF(font.pointSizeF() * 1.1);
    return title;
}

// A legend entry placed in its row: its symbol's box and its text's.
struct PlacedEntry
{
    // Points into the legend of the chart being laid out, which must outlive the Layout.
    const ErrorChart::LegendEntry *entry;
    QRectF symbol;
    QRectF text;
    QString shownText;
};

// Everything measured once, for the size of the plot and for the drawing.
struct Layout
{
    // Fonts are measured for `device`, since its resolution decides how large a size in points
    // comes out; metrics for another device would leave boxes that do not match the text drawn.
    Layout(const QRectF &area, const ErrorChart &chart, const QFont &font,
           const QPaintDevice *device)
        : label(font, device)
        , title(titleFont(font), device)
    {
        const qreal line = label.height();
        const qreal titleLine = title.height();
        marker = std::max<qreal>(3, line * 0.6);
        pad = line * 0.4;
        tickGap = line * 0.45;
        // Clear of a marker on the axis.
        yLabelGap = line * 0.6;
        const qreal spacing = line;
        const qreal inner = std::max<qreal>(0, area.width() - 2 * pad);
        const qreal legendWidth = std::max<qreal>(0, area.width() - 2 * line);

        // The legend's rows, filled left to right and centred.
        QList<QList<PlacedEntry>> rows;
        qreal rowWidth = 0;
        for (const ErrorChart::LegendEntry &e : chart.legend) {
            const qreal symbolWidth = marker * 1.6;
            const QString text = label.elidedText(
                e.name, Qt::ElideRight, std::max<qreal>(0, legendWidth - symbolWidth - pad));
            const qreal width = symbolWidth + pad + label.horizontalAdvance(text);
            if (rows.isEmpty() || rowWidth + spacing + width > legendWidth) {
                rows.append(QList<PlacedEntry>());
                // Cancels the spacing before a row's first entry. With spacing 20 and widths 50
                // and 60, the first starts at 0 and leaves rowWidth 50, the second starts at 70
                // and leaves 130.
                rowWidth = -spacing;
            }
            PlacedEntry placed {
                &e, QRectF(rowWidth + spacing, 0, symbolWidth, line),
                QRectF(rowWidth + spacing + symbolWidth + pad, 0, width - symbolWidth - pad, line),
                text};
            rows.last().append(placed);
            rowWidth += spacing + width;
        }
        const qreal legendTop = area.bottom() - pad - rows.size() * line;
        for (int r = 0; r < rows.size(); ++r) {
            const QList<PlacedEntry> &row = rows[r];
            // Rows were placed from 0, so the right edge of the last text is the row's width; a
            // row is created only together with an entry, so last() exists.
            const qreal width = row.last().text.right();
            const QPointF shift(area.center().x() - width / 2, legendTop + r * line);
            for (PlacedEntry placed : row) {
                placed.symbol.translate(shift);
                placed.text.translate(shift);
                legend.append(placed);
            }
        }

        // From the legend upwards: the axis title, then one line for the tick labels with their
        // gap, then the plot's bottom edge. Without a legend its separating space goes too.
        const qreal xTitleTop = legendTop - (rows.isEmpty() ? 0 : line * 0.6) - titleLine;
        xTitle = QRectF(area.left() + pad, xTitleTop, inner, titleLine);
        const qreal bottom = xTitleTop - line * 0.2 - line - tickGap;

        qreal yLabels = 0;
        for (const ErrorChart::Tick &t : chart.yTicks)
            yLabels = std::max(yLabels, label.horizontalAdvance(t.label));
        // Labels are centred on their ticks, so the first and last stick out past the plot by half
        // their width, and the margins must hold that.
        const auto halfLabel = [&](int index) {
            return chart.xTicks.isEmpty() ? 0
                                          : label.horizontalAdvance(chart.xTicks[index].label) / 2;
        };
        const qreal left = area.left()
            + std::max(pad + titleLine + pad + yLabels + yLabelGap, pad + halfLabel(0));
        const qreal right
            = area.right() - std::max(pad * 2, pad + halfLabel(int(chart.xTicks.size()) - 1));
        const qreal top = area.top() + pad + line / 2;
        plot = QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
        yTitle = QRectF(area.left() + pad, plot.top(), titleLine, plot.height());
    }

    QFontMetricsF label;
    QFontMetricsF title;
    qreal marker;
    qreal pad;
    qreal tickGap;
    qreal yLabelGap;
    QRectF plot;
    QRectF xTitle;
    QRectF yTitle; // before turning
    QList<PlacedEntry> legend;
};

// Only the sides are widened, so `gap` is the least horizontal distance. Rectangles that merely
// touch do not intersect: with a gap of 10, labels ending at 50 and starting at 60 both fit.
bool overlapsAny(const QRectF &rect, const QList<QRectF> &placed, qreal gap)
{
    const QRectF wide = rect.adjusted(-gap, 0, gap, 0);
    return std::any_of(placed.cbegin(), placed.cend(),
                       [&](const QRectF &p) { return p.intersects(wide); });
}

// Which of the labels in `rects` to draw: every decade when they all fit,
// else every second, third... alike; the 2 and 5 between them where they
// find room.
QList<int> shownXLabels(const ErrorChart &chart, const QList<QRectF> &rects, qreal gap)
{
    QList<int> decades;
    QList<int> between;
    for (int i = 0; i < chart.xTicks.size(); ++i) {
        // Ticks hold log10 of the ohms, so a decade is a whole number (6 for 1 MOhm) and 2 MOhm is
        // about 6.301.
        const double value = chart.xTicks[i].value;
        (std::abs(value - std::round(value)) < 1e-9 ? decades : between).append(i);
    }
    // Seven decades at stride 2 keep the first, third, fifth and seventh. The search ends by
    // itself: at a stride equal to their number only the first is left, with nothing to overlap.
    for (int stride = 1; stride <= decades.size(); ++stride) {
        QList<int> shown;
        QList<QRectF> placed;
        bool fits = true;
        for (int k = 0; fits && k < decades.size(); k += stride) {
            fits = !overlapsAny(rects[decades[k]], placed, gap);
            shown.append(decades[k]);
            placed.append(rects[decades[k]]);
        }
        if (!fits)
            continue;
        // With decades skipped, a 2 or 5 could stand beside a missing decade, so they are tried
        // only at stride 1.
        if (stride == 1)
            for (int i : between)
                if (!overlapsAny(rects[i], placed, gap)) {
                    shown.append(i);
                    placed.append(rects[i]);
                }
        return shown;
    }
    return {};
}

// A bar's width, and how far apart the bars of one nominal stand.
qreal barWidth(qreal marker)
{
    return marker * 1.8;
}

qreal slotOffset(const ErrorChart::LimitBar &bar, qreal marker)
{
    // Centres the slots on the nominal. With marker 10 they are 18 + 4 = 22 apart: two stand at
    // -11 and +11, three at -22, 0 and +22, and a single one is not moved.
    return (bar.slot - (bar.slotCount - 1) / 2.0) * (barWidth(marker) + marker * 0.4);
}

void drawMarker(QPainter &painter, ErrorChart::Marker marker, const QColor &colour,
                const QPointF &centre, qreal size)
{
    painter.setPen(QPen(colour, size / 7));
    painter.setBrush(colour);
    painter.drawPath(markerPath(marker, centre, size));
}

void drawRing(QPainter &painter, const QPointF &centre, qreal size)
{
    // At size 14 the line is 4 wide at radius 15, so its inner edge, at 13, clears the marker,
    // whose widest shape reaches about 10 with its outline.
    painter.setPen(QPen(ErrorChart::FailColour, size * 2 / 7));
    painter.setBrush(Qt::NoBrush);
    const qreal radius = size * 15 / 7 / 2;
    painter.drawEllipse(centre, radius, radius);
}

void drawAxes(QPainter &painter, const Layout &layout, const ErrorChart &chart, const QFont &font)
{
    const QRectF &plot = layout.plot;
    const qreal line = layout.label.height();
    painter.setPen(QPen(Grid, 1));
    for (const ErrorChart::Tick &t : chart.xTicks) {
        const qreal x = plotPoint(plot, chart, {t.value, 0}).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (const ErrorChart::Tick &t : chart.yTicks) {
        const qreal y = plotPoint(plot, chart, {0, t.value}).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(QPen(AxisLine, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    painter.setFont(font);
    painter.setPen(Text);
    QList<QRectF> rects;
    for (const ErrorChart::Tick &t : chart.xTicks) {
        const qreal width = layout.label.horizontalAdvance(t.label);
        const qreal x = plotPoint(plot, chart, {t.value, 0}).x();
        rects.append(QRectF(x - width / 2, plot.bottom() + layout.tickGap, width, line));
    }
    for (int i : shownXLabels(chart, rects, line * 0.5))
        painter.drawText(rects[i], Qt::AlignCenter, chart.xTicks[i].label);

    // The error's labels, those that find room from the bottom up.
    QList<QRectF> placed;
    for (const ErrorChart::Tick &t : chart.yTicks) {
        const qreal y = plotPoint(plot, chart, {0, t.value}).y();
        const qreal width = layout.label.horizontalAdvance(t.label);
        const QRectF rect(plot.left() - layout.yLabelGap - width, y - line / 2, width, line);
        if (overlapsAny(rect, placed, 0))
            continue;
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, t.label);
        placed.append(rect);
    }

    const QFont title = titleFont(font);
    painter.setFont(title);
    painter.drawText(layout.xTitle, Qt::AlignCenter,
                     layout.title.elidedText(chart.xTitle, Qt::ElideRight, layout.xTitle.width()));
    painter.save();
    const QRectF &y = layout.yTitle;
    // Turned about its own centre, the tall narrow box becomes a wide one with width and height
    // swapped, and the title reads upwards; it is elided to the plot's height.
    painter.translate(y.center());
    painter.rotate(-90);
    const QRectF turned(-y.height() / 2, -y.width() / 2, y.height(), y.width());
    painter.drawText(turned, Qt::AlignCenter,
                     layout.title.elidedText(chart.yTitle, Qt::ElideRight, turned.width()));
    painter.restore();
}

// Each limit as a shaded bar from -limit to +limit, its ends ruled.
void drawLimits(QPainter &painter, const Layout &layout, const ErrorChart &chart)
{
    const qreal width = barWidth(layout.marker);
    for (const ErrorChart::LimitBar &bar : chart.limits) {
        const qreal x = plotPoint(layout.plot, chart, {bar.x, 0}).x()
            + slotOffset(bar, layout.marker) - width / 2;
        const qreal top = plotPoint(layout.plot, chart, {bar.x, bar.limit}).y();
        const qreal bottom = plotPoint(layout.plot, chart, {bar.x, -bar.limit}).y();
        // The colour is translucent: the grid stays visible, and where bars stand one inside
        // another the shorter looks darker.
        painter.fillRect(QRectF(x, top, width, bottom - top), ErrorChart::BandColour);
        painter.setPen(QPen(ErrorChart::BandEdge, std::max<qreal>(1, layout.marker / 6)));
        painter.drawLine(QPointF(x, top), QPointF(x + width, top));
        painter.drawLine(QPointF(x, bottom), QPointF(x + width, bottom));
    }
}

void drawLegend(QPainter &painter, const Layout &layout, const QFont &font)
{
    using Symbol = ErrorChart::LegendEntry::Symbol;
    for (const PlacedEntry &placed : layout.legend) {
        const ErrorChart::LegendEntry &e = *placed.entry;
        const QPointF centre = placed.symbol.center();
        switch (e.symbol) {
        case Symbol::Band: {
            const qreal side = layout.marker * 1.3;
            const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
            painter.setPen(QPen(ErrorChart::BandEdge, 1));
            painter.setBrush(ErrorChart::BandColour);
            painter.drawRect(box);
            break;
        }
        case Symbol::Marker:
            drawMarker(painter, e.marker, e.colour, centre, layout.marker);
            break;
        case Symbol::Ring:
            // Ringed as on the plot, a little smaller to keep within its line.
            drawRing(painter, centre, layout.marker * 0.7);
            break;
        }
        // Set again for each entry, since drawing the symbol has changed the pen.
        painter.setFont(font);
        painter.setPen(Text);
        painter.drawText(placed.text, Qt::AlignLeft | Qt::AlignVCenter, placed.shownText);
    }
}

} // namespace

// A linear map, as x is already a logarithm: on an axis from 6 to 9, 7.5 lands in the middle.
// Values outside the axes land outside the plot, unclamped. Both axes need a span above zero,
// which errorChart() gives them.
QPointF plotPoint(const QRectF &plot, const ErrorChart &chart, const QPointF &value)
{
    const double across = (value.x() - chart.xMin) / (chart.xMax - chart.xMin);
    const double up = (value.y() - chart.yMin) / (chart.yMax - chart.yMin);
    return QPointF(plot.left() + across * plot.width(), plot.bottom() - up * plot.height());
}

QRectF plotArea(const QRectF &area, const ErrorChart &chart, const QFont &font,
                const QPaintDevice *device)
{
    return Layout(area, chart, font, device).plot;
}

QPainterPath markerPath(ErrorChart::Marker marker, const QPointF &centre, qreal size)
{
    const qreal r = size / 2;
    QPainterPath path;
    // A regular polygon, a corner straight up.
    const auto polygon = [&](int corners, qreal radius) {
        QPolygonF shape;
        for (int i = 0; i < corners; ++i) {
            const qreal angle = -M_PI / 2 + 2 * M_PI * i / corners;
            shape.append(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
        }
        // addPolygon() does not close the path, so without the repeated corner the outline would
        // lack its last side.
        shape.append(shape.first());
        path.addPolygon(shape);
    };
    switch (marker) {
    case ErrorChart::Marker::Circle:
        path.addEllipse(centre, r, r);
        break;
    case ErrorChart::Marker::Rectangle:
        path.addRect(QRectF(centre.x() - r, centre.y() - r, size, size));
        break;
    case ErrorChart::Marker::Triangle:
        polygon(3, r * 1.15);
        break;
    case ErrorChart::Marker::RotatedRectangle:
        polygon(4, r * 1.25);
        break;
    case ErrorChart::Marker::Pentagon:
        polygon(5, r * 1.1);
        break;
    case ErrorChart::Marker::Star: {
        QPolygonF star;
        // Ten corners 36 degrees apart, alternately the tips at 1.3 r and the notches at 0.55 r.
        for (int i = 0; i < 10; ++i) {
            const qreal angle = -M_PI / 2 + M_PI * i / 5;
            const qreal radius = i % 2 ? r * 0.55 : r * 1.3;
            star.append(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
        }
        star.append(star.first());
        path.addPolygon(star);
        break;
    }
    }
    return path;
}

void paintErrorChart(QPainter &painter, const QRectF &area, const ErrorChart &chart,
                     const QFont &font)
{
    const Layout layout(area, chart, font, painter.device());
    painter.save();
    painter.fillRect(area, Ground);
    drawAxes(painter, layout, chart, font);
    // Within the error axis by its making; a bar at an end of the nominal
    // axis shows whole, as its points' markers do.
    drawLimits(painter, layout, chart);
    // Each point beside its own bar where one nominal has several.
    const auto at = [&](const ErrorChart::Point &p) {
        // The shift is in painter units and not in ohms, so a point moves sideways exactly as its
        // bar does. An index outside `limits` leaves it at its nominal.
        const qreal shift = p.bar >= 0 && p.bar < chart.limits.size()
            ? slotOffset(chart.limits[p.bar], layout.marker)
            : 0;
        return plotPoint(layout.plot, chart, p.value) + QPointF(shift, 0);
    };
    for (const ErrorChart::Series &series : chart.series)
        for (const ErrorChart::Point &p : series.points)
            drawMarker(painter, series.marker, series.colour, at(p), layout.marker);
    // A second pass, so that no marker of a later series covers a ring.
    for (const ErrorChart::Series &series : chart.series)
        for (const ErrorChart::Point &p : series.points)
            if (p.outside)
                drawRing(painter, at(p), layout.marker);
    drawLegend(painter, layout, font);
    painter.restore();
}
