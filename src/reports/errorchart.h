#pragma once

#include "verification/session.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// The error chart, shared by the report and the screen, as data to draw:
// the error in % of the nominal against the nominal on a logarithmic scale
// (decades labelled in their unit), one series of markers per test voltage,
// each point's own ± limit as a bar at its nominal, the points outside their
// limit to be ringed in red. Horizontal values are log10 of the nominal in
// ohms, vertical ones the error in %. Plain values: no application object is
// needed to make one.
struct ErrorChart
{
    enum class Marker { Circle, Rectangle, Triangle, RotatedRectangle, Pentagon, Star };

    // A labelled place on an axis.
    struct Tick
    {
        double value = 0;
        QString label;
    };

    // How a test voltage's points are drawn: the same in every chart.
    struct Style
    {
        QColor colour;
        Marker marker = Marker::Circle;
        bool operator==(const Style &other) const
        {
            return colour == other.colour && marker == other.marker;
        }
    };

    // ± `limit` at the nominal `x`. Points whose limits agree share a bar.
    // The bars of one nominal stand one inside another in a slot, each
    // failing point beyond the widest of its slot; where that needs more
    // than one, the slots stand side by side, `slot` of `slotCount` from
    // the left, each with its points.
    struct LimitBar
    {
        double x = 0;
        double limit = 0;
        int slot = 0;
        int slotCount = 1;
    };

    struct Point
    {
        QPointF value;
        int bar = 0; // its limit, in `limits`
        bool outside = false;
    };

    struct Series
    {
        QString name; // the test voltage: "100 V", "no test voltage"
        QColor colour;
        Marker marker = Marker::Circle;
        QList<Point> points; // in the order taken
    };

    struct LegendEntry
    {
        enum class Symbol { Band, Marker, Ring };
        QString name;
        Symbol symbol = Symbol::Marker;
        QColor colour; // of a marker
        Marker marker = Marker::Circle;
    };

    static inline const QColor BandColour {46, 160, 67, 56};
    static inline const QColor BandEdge {46, 140, 67};
    static inline const QColor FailColour {0xc0, 0x1c, 0x1c};

    double xMin = 0, xMax = 1; // whole decades
    QList<Tick> xTicks; // in ascending order
    double yMin = -1, yMax = 1; // symmetric about 0
    QList<Tick> yTicks; // five, in ascending order
    QString xTitle;
    QString yTitle;
    QList<LimitBar> limits; // by nominal, then by limit
    QList<Series> series; // by voltage, ascending; no test voltage last
    QList<QPointF> outside; // the points outside their limit
    QList<LegendEntry> legend; // the limit, each series, the outside points
};

// The style of `volts`' series: each of the VRC's usual voltages (100, 250,
// 500, 1000, 2500 and 5000 V) a colour and a marker of its own, no test
// voltage another, any other voltage one of the remaining pairs, chosen by
// its value.
ErrorChart::Style seriesStyle(std::optional<int> volts);

// The chart of `session`'s counted points, its numbers written as the report
// in Russian (`russian`) or English writes them. Struck points are left out,
// and so are values no axis can show and points whose verdict contradicts
// their error and limit (a record edited by hand). With nothing to plot,
// the axes span 1 MOhm to 1 TOhm and ±1 %.
ErrorChart errorChart(const VerificationSession &session, bool russian = false);
