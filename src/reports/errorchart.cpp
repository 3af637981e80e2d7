#include "reports/errorchart.h"

#include "reports/reporttext.h"
#include "verification/pointtext.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The texts keep the context ErrorChart of the catalogues.
namespace ErrorChartText {
QString bandName()
{
    return QCoreApplication::translate("ErrorChart", "Limit (±)");
}
QString outsideName()
{
    return QCoreApplication::translate("ErrorChart", "Outside the limit");
}
QString nominalTitle()
{
    return QCoreApplication::translate("ErrorChart", "Nominal (logarithmic scale)");
}
QString errorTitle()
{
    return QCoreApplication::translate("ErrorChart", "Error, %");
}
} // namespace ErrorChartText

// Told apart in print as on screen; repeats after six voltages.
const QColor SeriesColours[]
    = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd9, 0x7a, 0x00), QColor(0x6a, 0x3d, 0x9a),
       QColor(0x00, 0x8b, 0x8b), QColor(0x8c, 0x56, 0x4b), QColor(0x44, 0x44, 0x44)};
const ErrorChart::Marker SeriesMarkers[]
    = {ErrorChart::Marker::Circle,   ErrorChart::Marker::Rectangle,
       ErrorChart::Marker::Triangle, ErrorChart::Marker::RotatedRectangle,
       ErrorChart::Marker::Pentagon, ErrorChart::Marker::Star};

double logOhms(qint64 nominal10k)
{
    return std::log10(double(nominal10k) * 1e4);
}

// 1, 2 and 5 times a power of ten at or above `value` (> 0).
double niceCeiling(double value)
{
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * decade >= value * (1 - 1e-12))
            return step * decade;
    return 10 * decade;
}

// "1 MΩ", "20 GΩ": a round value of the horizontal axis in its unit.
QString ohmsLabel(int exponent, int mantissa)
{
    const int power = std::clamp(exponent - exponent % 3, 3, 12);
    const int shift = exponent - power;
    const QString number = shift >= 0 ? QString::number(mantissa) + QString(shift, u'0')
                                      : PointText::scaledDecimal(quint64(mantissa), shift);
    return number + QChar(0x00A0) + ReportWords::unitName(power);
}

void setNominalAxis(ErrorChart &chart, double low, double high)
{
    // Whole decades around the points, so that at least two are labelled.
    const int first = int(std::floor(low + 1e-9));
    int last = int(std::ceil(high - 1e-9));
    if (last <= first)
        last = first + 1;
    chart.xMin = first;
    chart.xMax = last;
    // Two decades or fewer get 2 and 5 between them as well.
    const bool fine = last - first <= 2;
    for (int e = first; e <= last; ++e)
        for (int m : {1, 2, 5}) {
            if (m != 1 && (!fine || e == last))
                continue;
            chart.xTicks.append({e + std::log10(double(m)), ohmsLabel(e, m)});
        }
    chart.xTitle = ErrorChartText::nominalTitle();
}

void setErrorAxis(ErrorChart &chart, double extent)
{
    const double top = niceCeiling(extent > 0 ? extent * 1.15 : 1.0);
    chart.yMin = -top;
    chart.yMax = top;
    for (int i = 0; i < 5; ++i) {
        const double value = i == 2 ? 0.0 : -top + i * top / 2;
        chart.yTicks.append({value, QString::asprintf("%g", value)});
    }
    chart.yTitle = ErrorChartText::errorTitle();
}

} // namespace

ErrorChart errorChart(const VerificationSession &session)
{
    // Counted points, each voltage's in the order they were taken.
    QMap<int, QList<const VerificationPoint *>> byVoltage; // no voltage sorts first
    QMap<qint64, double> band; // the widest limit at each nominal
    double low = 6, high = 12; // 1 MOhm to 1 TOhm while there is nothing to show
    double extent = 0;
    bool any = false;
    for (const VerificationPoint &p : session.points) {
        // A record edited by hand may hold what no axis can show.
        if (p.struck || p.nominal10k <= 0 || !std::isfinite(p.errorPercent)
            || !std::isfinite(p.limitPercent))
            continue;
        byVoltage[p.voltageV.value_or(-1)].append(&p);
        band[p.nominal10k] = std::max(band.value(p.nominal10k), p.limitPercent);
        const double x = logOhms(p.nominal10k);
        low = any ? std::min(low, x) : x;
        high = any ? std::max(high, x) : x;
        extent = std::max({extent, std::abs(p.errorPercent), p.limitPercent});
        any = true;
    }

    ErrorChart chart;
    setNominalAxis(chart, low, high);
    setErrorAxis(chart, extent);

    using Entry = ErrorChart::LegendEntry;
    if (!band.isEmpty()) {
        // Held level to the axis ends, so that a single nominal shows a band too.
        chart.bandUpper.append({chart.xMin, band.first()});
        chart.bandLower.append({chart.xMin, -band.first()});
        for (auto it = band.cbegin(); it != band.cend(); ++it) {
            chart.bandUpper.append({logOhms(it.key()), it.value()});
            chart.bandLower.append({logOhms(it.key()), -it.value()});
        }
        chart.bandUpper.append({chart.xMax, band.last()});
        chart.bandLower.append({chart.xMax, -band.last()});
        chart.legend.append({ErrorChartText::bandName(), Entry::Symbol::Band, {}, {}});
    }

    int index = 0;
    for (auto it = byVoltage.cbegin(); it != byVoltage.cend(); ++it, ++index) {
        ErrorChart::Series series;
        series.name
            = ReportWords::voltage(it.key() < 0 ? std::nullopt : std::optional<int>(it.key()));
        const int style = index % int(std::size(SeriesColours));
        series.colour = SeriesColours[style];
        series.marker = SeriesMarkers[style];
        for (const VerificationPoint *p : std::as_const(it.value())) {
            const QPointF point(logOhms(p->nominal10k), p->errorPercent);
            series.points.append(point);
            if (!p->pass)
                chart.outside.append(point);
        }
        chart.legend.append({series.name, Entry::Symbol::Marker, series.colour, series.marker});
        chart.series.append(std::move(series));
    }
    if (!chart.outside.isEmpty())
        chart.legend.append({ErrorChartText::outsideName(), Entry::Symbol::Ring, {}, {}});
    return chart;
}
