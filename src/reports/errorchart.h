#pragma once

#include "verification/session.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// The error chart, shared by the report and the screen, as data to draw:
// the error in % of the nominal against the nominal on a logarithmic scale
// (decades labelled in their unit), one series of markers per test voltage,
// the ± limit band, the points outside their limit to be ringed in red.
// Horizontal values are log10 of the nominal in ohms, vertical ones the
// error in %. Plain values: no application object is needed to make one.
struct ErrorChart
{
    enum class Marker { Circle, Rectangle, Triangle, RotatedRectangle, Pentagon, Star };

    // A labelled place on an axis.
    struct Tick
    {
        double value = 0;
        QString label;
    };

    struct Series
    {
        QString name; // the test voltage: "100 V", "no test voltage"
        QColor colour;
        Marker marker = Marker::Circle;
        QList<QPointF> points; // in the order taken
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
    // ± the widest limit at each nominal, held level to the axis' ends;
    // empty when there is nothing to plot.
    QList<QPointF> bandUpper;
    QList<QPointF> bandLower;
    QList<Series> series; // no test voltage first, then by voltage
    QList<QPointF> outside; // the points outside their limit
    QList<LegendEntry> legend; // the band, each series, the outside points
};

// The chart of `session`'s counted points: struck points, and values no axis
// can show (a record edited by hand), are left out. With nothing to plot,
// the axes span 1 MOhm to 1 TOhm and ±1 %.
ErrorChart errorChart(const VerificationSession &session);
