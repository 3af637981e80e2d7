#include "reports/errorchart.h"

#include "reports/reporttext.h"
#include "verification/pointtext.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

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

// The VRC's usual test voltages, each with a colour and a marker of its own,
// so that a voltage looks the same in every report.
struct VoltageStyle
{
    int volts;
    QColor colour;
    ErrorChart::Marker marker;
};
const VoltageStyle UsualVoltages[] = {
    {100, QColor(0x1f, 0x5f, 0xbf), ErrorChart::Marker::Circle},
    {250, QColor(0xd9, 0x7a, 0x00), ErrorChart::Marker::Rectangle},
    {500, QColor(0x6a, 0x3d, 0x9a), ErrorChart::Marker::Triangle},
    {1000, QColor(0x00, 0x8b, 0x8b), ErrorChart::Marker::RotatedRectangle},
    {2500, QColor(0x8c, 0x56, 0x4b), ErrorChart::Marker::Pentagon},
    {5000, QColor(0x80, 0x80, 0x00), ErrorChart::Marker::Star},
};
const ErrorChart::Style NoVoltageStyle {QColor(0x44, 0x44, 0x44), ErrorChart::Marker::Circle};

// Errors and limits beyond this many percent are no reading of a tester:
// an axis stretched to them would flatten every other point.
constexpr double MaxPlotted = 1e6;
// The error axis spans at least ± this many percent, so that its labels stay
// short numbers.
constexpr double MinAxisTop = 0.01;
// Limits closer than this share of the error axis look the same: one bar.
constexpr double AgreeingShare = 0.005;

// Sorts after every voltage an int can hold.
constexpr qint64 NoVoltageKey = qint64(std::numeric_limits<int>::max()) + 1;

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
QString ohmsLabel(int exponent, int mantissa, const ReportWords &words)
{
    const int power = std::clamp(exponent - exponent % 3, 3, 12);
    const int shift = exponent - power;
    const QString number = shift >= 0 ? QString::number(mantissa) + QString(shift, u'0')
                                      : PointText::scaledDecimal(quint64(mantissa), shift);
    return words.number(number) + QChar::Nbsp + ReportWords::unitName(power);
}

void setNominalAxis(ErrorChart &chart, double low, double high, const ReportWords &words)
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
            chart.xTicks.append({e + std::log10(double(m)), ohmsLabel(e, m, words)});
        }
    chart.xTitle = ErrorChartText::nominalTitle();
}

void setErrorAxis(ErrorChart &chart, double extent, const ReportWords &words)
{
    const double top = extent > 0 ? niceCeiling(std::max(extent * 1.15, MinAxisTop)) : 1.0;
    chart.yMin = -top;
    chart.yMax = top;
    for (int i = 0; i < 5; ++i) {
        const double value = i == 2 ? 0.0 : -top + i * top / 2;
        chart.yTicks.append({value, words.number(PointText::percentDecimal(value))});
    }
    chart.yTitle = ErrorChartText::errorTitle();
}

// Whether the chart can show `p` as it was decided: a passing point within
// its limit, a failing one outside it, on axes of sane size.
bool plottable(const VerificationPoint &p)
{
    if (p.struck || p.nominal10k <= 0 || !std::isfinite(p.errorPercent)
        || !std::isfinite(p.limitPercent) || p.limitPercent < 0 || p.limitPercent > MaxPlotted
        || std::abs(p.errorPercent) > MaxPlotted)
        return false;
    const double error = std::abs(p.errorPercent);
    // A failing error equal to its limit is one rounded at the last decimal kept.
    return p.pass ? error <= p.limitPercent : error >= p.limitPercent && error > 0;
}

// What one bar must tell of the points of one nominal drawn against it.
struct BarGroup
{
    double lowest = 0; // of their limits
    double highest = 0;
    double passing = 0; // the largest |error| that passed
    double failing = std::numeric_limits<double>::infinity(); // the smallest that failed

    explicit BarGroup(const VerificationPoint &p)
        : lowest(p.limitPercent)
        , highest(p.limitPercent)
    {
        add(p);
    }

    void add(const VerificationPoint &p)
    {
        lowest = std::min(lowest, p.limitPercent);
        highest = std::max(highest, p.limitPercent);
        if (p.pass)
            passing = std::max(passing, std::abs(p.errorPercent));
        else
            failing = std::min(failing, std::abs(p.errorPercent));
    }

    // The bar's limit: at or above every passing error, below every failing
    // one, as near the points' own limits as that allows; none when it
    // would stand further than `agree` from any of them.
    std::optional<double> limit(double agree) const
    {
        const double below = std::nextafter(failing, 0.0);
        if (passing > below)
            return std::nullopt;
        const double drawn = std::clamp(lowest, passing, below);
        if (std::abs(drawn - lowest) > agree || std::abs(drawn - highest) > agree)
            return std::nullopt;
        return drawn;
    }
};

// Each point's bar: the points of one nominal in order of their limits,
// joined while their limits agree and one bar tells every verdict. The bars
// of a nominal stand one inside another, so long as every failing point
// among them lies beyond the widest; a bar that would hold one stands beside.
QHash<const VerificationPoint *, int> placeLimits(ErrorChart &chart,
                                                  const QList<const VerificationPoint *> &points)
{
    QMap<qint64, QList<const VerificationPoint *>> byNominal;
    for (const VerificationPoint *p : points)
        byNominal[p->nominal10k].append(p);
    const double agree = (chart.yMax - chart.yMin) * AgreeingShare;
    QHash<const VerificationPoint *, int> barOf;
    for (auto it = byNominal.begin(); it != byNominal.end(); ++it) {
        QList<const VerificationPoint *> &atNominal = it.value();
        std::stable_sort(atNominal.begin(), atNominal.end(),
                         [](const VerificationPoint *a, const VerificationPoint *b) {
                             return a->limitPercent < b->limitPercent;
                         });
        const int first = int(chart.limits.size());
        QList<BarGroup> groups;
        for (const VerificationPoint *p : std::as_const(atNominal)) {
            if (!groups.isEmpty()) {
                BarGroup joined = groups.last();
                joined.add(*p);
                if (const std::optional<double> limit = joined.limit(agree)) {
                    groups.last() = joined;
                    chart.limits.last().limit = *limit;
                    barOf.insert(p, int(chart.limits.size()) - 1);
                    continue;
                }
            }
            groups.append(BarGroup(*p));
            // A plottable point always has a bar of its own.
            chart.limits.append(
                {logOhms(it.key()), groups.last().limit(agree).value_or(p->limitPercent)});
            barOf.insert(p, int(chart.limits.size()) - 1);
        }
        // The smallest failing |error| in each slot: rising from slot to
        // slot, since a bar goes beside only those it would hide.
        QList<double> failing;
        for (int i = first; i < chart.limits.size(); ++i) {
            ErrorChart::LimitBar &bar = chart.limits[i];
            const auto slot = std::upper_bound(failing.begin(), failing.end(), bar.limit);
            bar.slot = int(slot - failing.begin());
            if (slot == failing.end())
                failing.append(groups[i - first].failing);
            else
                *slot = std::min(*slot, groups[i - first].failing);
        }
        for (int i = first; i < chart.limits.size(); ++i)
            chart.limits[i].slotCount = int(failing.size());
    }
    return barOf;
}

} // namespace

ErrorChart::Style seriesStyle(std::optional<int> volts)
{
    if (!volts)
        return NoVoltageStyle;
    for (const VoltageStyle &usual : UsualVoltages)
        if (usual.volts == *volts)
            return {usual.colour, usual.marker};
    // Any other voltage takes a colour of one usual voltage with the marker
    // of another: a pair no usual voltage has, the same for the same volts.
    constexpr int count = int(std::size(UsualVoltages));
    const quint32 hash = (quint32(*volts) * 2654435761U) >> 16;
    const int pair = int(hash % (count * (count - 1)));
    const int colour = pair % count;
    const int marker = (colour + 1 + pair / count) % count;
    return {UsualVoltages[colour].colour, UsualVoltages[marker].marker};
}

ErrorChart errorChart(const VerificationSession &session, bool russian)
{
    const ReportWords words(russian);
    // Counted points, each voltage's in the order they were taken.
    QMap<qint64, QList<const VerificationPoint *>> byVoltage;
    QList<const VerificationPoint *> shown;
    double low = 6, high = 12; // 1 MOhm to 1 TOhm while there is nothing to show
    double extent = 0;
    for (const VerificationPoint &p : session.points) {
        if (!plottable(p))
            continue;
        byVoltage[p.voltageV ? qint64(*p.voltageV) : NoVoltageKey].append(&p);
        const double x = logOhms(p.nominal10k);
        low = shown.isEmpty() ? x : std::min(low, x);
        high = shown.isEmpty() ? x : std::max(high, x);
        extent = std::max({extent, std::abs(p.errorPercent), p.limitPercent});
        shown.append(&p);
    }

    ErrorChart chart;
    setNominalAxis(chart, low, high, words);
    setErrorAxis(chart, extent, words);
    const QHash<const VerificationPoint *, int> barOf = placeLimits(chart, shown);

    using Entry = ErrorChart::LegendEntry;
    if (!chart.limits.isEmpty())
        chart.legend.append({ErrorChartText::bandName(), Entry::Symbol::Band, {}, {}});
    for (auto it = byVoltage.cbegin(); it != byVoltage.cend(); ++it) {
        const std::optional<int> volts
            = it.key() == NoVoltageKey ? std::nullopt : std::optional<int>(int(it.key()));
        const ErrorChart::Style style = seriesStyle(volts);
        ErrorChart::Series series;
        series.name = ReportWords::voltage(volts);
        series.colour = style.colour;
        series.marker = style.marker;
        for (const VerificationPoint *p : std::as_const(it.value())) {
            const QPointF value(logOhms(p->nominal10k), p->errorPercent);
            series.points.append({value, barOf.value(p), !p->pass});
            if (!p->pass)
                chart.outside.append(value);
        }
        chart.legend.append({series.name, Entry::Symbol::Marker, series.colour, series.marker});
        chart.series.append(std::move(series));
    }
    if (!chart.outside.isEmpty())
        chart.legend.append({ErrorChartText::outsideName(), Entry::Symbol::Ring, {}, {}});
    return chart;
}
