#include "reports/errorchart.h"

#include "reports/reporttext.h"
#include "verification/pointtext.h"

#include <QCoreApplication>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <QMap>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

class ErrorChart
{
    Q_DECLARE_TR_FUNCTIONS(ErrorChart)

public:
    static QString bandName() { return tr("Limit (±)"); }
    static QString outsideName() { return tr("Outside the limit"); }
    static QString nominalTitle() { return tr("Nominal (logarithmic scale)"); }
    static QString errorTitle() { return tr("Error, %"); }
};

const QColor BandColour(46, 160, 67, 56);
const QColor BandEdge(46, 140, 67);
const QColor FailColour(0xc0, 0x1c, 0x1c);
// Told apart in print as on screen; repeats after six voltages.
const QColor SeriesColours[]
    = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd9, 0x7a, 0x00), QColor(0x6a, 0x3d, 0x9a),
       QColor(0x00, 0x8b, 0x8b), QColor(0x8c, 0x56, 0x4b), QColor(0x44, 0x44, 0x44)};
const QScatterSeries::MarkerShape SeriesShapes[]
    = {QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle,
       QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRotatedRectangle,
       QScatterSeries::MarkerShapePentagon, QScatterSeries::MarkerShapeStar};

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

QCategoryAxis *nominalAxis(double low, double high)
{
    // Whole decades around the points, so that at least two are labelled.
    int first = int(std::floor(low + 1e-9));
    int last = int(std::ceil(high - 1e-9));
    if (last <= first)
        last = first + 1;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(first, last);
    axis->setStartValue(first);
    // Two decades or fewer get 2 and 5 between them as well.
    const bool fine = last - first <= 2;
    for (int e = first; e <= last; ++e)
        for (int m : {1, 2, 5}) {
            if ((m != 1 && (!fine || e == last)))
                continue;
            axis->append(ohmsLabel(e, m), e + std::log10(double(m)));
        }
    axis->setTitleText(ErrorChart::nominalTitle());
    return axis;
}

QValueAxis *errorAxis(double extent)
{
    auto *axis = new QValueAxis;
    const double top = niceCeiling(extent > 0 ? extent * 1.15 : 1.0);
    axis->setRange(-top, top);
    axis->setTickCount(5);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setTitleText(ErrorChart::errorTitle());
    return axis;
}

} // namespace

QChart *createErrorChart(const VerificationSession &session)
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->legend()->setAlignment(Qt::AlignBottom);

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

    QCategoryAxis *xAxis = nominalAxis(low, high);
    QValueAxis *yAxis = errorAxis(extent);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    const auto attach = [&](QAbstractSeries *series) {
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };

    if (!band.isEmpty()) {
        // Held level to the axis ends, so that a single nominal shows a band too.
        auto *upper = new QLineSeries;
        auto *lower = new QLineSeries;
        upper->append(xAxis->min(), band.first());
        lower->append(xAxis->min(), -band.first());
        for (auto it = band.cbegin(); it != band.cend(); ++it) {
            upper->append(logOhms(it.key()), it.value());
            lower->append(logOhms(it.key()), -it.value());
        }
        upper->append(xAxis->max(), band.last());
        lower->append(xAxis->max(), -band.last());
        auto *area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setName(ErrorChart::bandName());
        area->setBrush(BandColour);
        area->setPen(QPen(BandEdge, 1));
        attach(area);
    }

    int index = 0;
    auto *outside = new QScatterSeries;
    for (auto it = byVoltage.cbegin(); it != byVoltage.cend(); ++it, ++index) {
        auto *series = new QScatterSeries;
        series->setName(
            ReportWords::voltage(it.key() < 0 ? std::nullopt : std::optional<int>(it.key())));
        const int style = index % int(std::size(SeriesColours));
        series->setColor(SeriesColours[style]);
        series->setBorderColor(SeriesColours[style]);
        series->setMarkerShape(SeriesShapes[style]);
        series->setMarkerSize(7);
        for (const VerificationPoint *p : std::as_const(it.value())) {
            series->append(logOhms(p->nominal10k), p->errorPercent);
            if (!p->pass)
                outside->append(logOhms(p->nominal10k), p->errorPercent);
        }
        attach(series);
    }
    if (outside->count() > 0) {
        outside->setName(ErrorChart::outsideName());
        outside->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        outside->setMarkerSize(15);
        outside->setColor(Qt::transparent);
        outside->setPen(QPen(FailColour, 2));
        attach(outside);
    } else {
        delete outside;
    }
    return chart;
}
