#include "reports/errorchart.h"
#include "reports/errorchartpainter.h"
#include "sessions.h"
#include "testmain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

QPointF at(const VerificationPoint &p)
{
    return QPointF(std::log10(p.nominal10k * 1e4), p.errorPercent);
}

QList<QPointF> values(const ErrorChart::Series &series)
{
    QList<QPointF> out;
    for (const ErrorChart::Point &p : series.points)
        out.append(p.value);
    return out;
}

const ErrorChart::Point *plotted(const ErrorChart &chart, const VerificationPoint &point)
{
    for (const ErrorChart::Series &s : chart.series)
        for (const ErrorChart::Point &p : s.points)
            if (p.value == at(point))
                return &p;
    return nullptr;
}

QStringList labels(const QList<ErrorChart::Tick> &ticks)
{
    QStringList out;
    for (const ErrorChart::Tick &t : ticks)
        out.append(t.label);
    return out;
}

QStringList legendNames(const ErrorChart &chart)
{
    QStringList out;
    for (const ErrorChart::LegendEntry &e : chart.legend)
        out.append(e.name);
    return out;
}

// What a reader sees of each point against the limits drawn where it is:
// a passing point within its own, a failing one beyond every bar of its
// slot. Returns the first point that reads otherwise.
QString limitsMisread(const ErrorChart &chart)
{
    for (const ErrorChart::Series &s : chart.series)
        for (const ErrorChart::Point &p : s.points) {
            if (p.bar < 0 || p.bar >= chart.limits.size())
                return QStringLiteral("no bar");
            const ErrorChart::LimitBar &own = chart.limits[p.bar];
            const double error = std::abs(p.value.y());
            if (own.x != p.value.x() || (error <= own.limit) == p.outside)
                return QStringLiteral("%1, %2 % against its ±%3 %")
                    .arg(s.name)
                    .arg(p.value.y())
                    .arg(own.limit);
            for (const ErrorChart::LimitBar &bar : chart.limits)
                if (bar.x == own.x
                    && (bar.slotCount != own.slotCount
                        || (bar.slot == own.slot && p.outside && error <= bar.limit)))
                    return QStringLiteral("%1, %2 % inside ±%3 %")
                        .arg(s.name)
                        .arg(p.value.y())
                        .arg(bar.limit);
        }
    return {};
}

// A point as the record holds it: only what the chart reads.
VerificationPoint recorded(std::optional<int> volts, qint64 nominal10k, double error, double limit,
                           bool pass)
{
    VerificationPoint p;
    p.voltageV = volts;
    p.nominal10k = nominal10k;
    p.errorPercent = error;
    p.limitPercent = limit;
    p.pass = pass;
    return p;
}

} // namespace

// The chart the report draws and the screen shows: what is plotted where.
class TestErrorChart : public QObject
{
    Q_OBJECT

private slots:
    void seriesPerVoltageWithoutStruckPoints()
    {
        VerificationSession s = Sessions::finished(100); // 25 points at each of four voltages
        Sessions::makeFail(s, 7);
        s.points[11].struck = true; // at 100 V
        s.points[30].voltageV.reset(); // at 500 V before
        const ErrorChart chart = errorChart(s);

        // By voltage, ascending, as the report's tables; no test voltage last.
        const QStringList names
            = {QStringLiteral("100 V"), QStringLiteral("500 V"), QStringLiteral("1000 V"),
               QStringLiteral("2500 V"), QStringLiteral("no test voltage")};
        const QList<int> counts = {24, 24, 25, 25, 1};
        QCOMPARE(chart.series.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(chart.series[i].name, names[i]);
            QCOMPARE(chart.series[i].points.size(), counts[i]);
        }

        // On a log10 scale of ohms; the failing point is ringed where it is.
        QCOMPARE(chart.outside, QList<QPointF> {at(s.points[6])});
        QVERIFY(plotted(chart, s.points[6])->outside);
        QVERIFY(!values(chart.series[0]).contains(at(s.points[11])));
        QCOMPARE(legendNames(chart),
                 QStringList({QStringLiteral("Limit (±)")}) + names
                     + QStringList({QStringLiteral("Outside the limit")}));
        QCOMPARE(chart.legend.last().symbol, ErrorChart::LegendEntry::Symbol::Ring);

        // Every point and limit lie within the error axis, symmetric
        // about 0 with a round top: the failing point's 3 % gives 5 %.
        QCOMPARE(chart.yMax, 5.0);
        QCOMPARE(chart.yMin, -5.0);
        QCOMPARE(labels(chart.yTicks), QStringList({"−5", "−2.5", "0", "2.5", "5"}));
        QCOMPARE(chart.yTicks[1].value, -2.5);
        // Nine decades: labelled at each decade only.
        QCOMPARE(chart.xMin, 5.0);
        QCOMPARE(chart.xMax, 13.0);
        QCOMPARE(chart.xTicks.size(), 9);
        QCOMPARE(chart.xTicks.last().label, QStringLiteral("10\u00a0TΩ"));
    }

    // A voltage looks the same in every chart, whatever else the session
    // holds; the usual ones and "none" are told apart from each other and
    // from every other voltage.
    void aVoltageKeepsItsStyle()
    {
        VerificationSession twoVoltages = Sessions::finished(50); // 100 V, then 500 V
        VerificationSession reordered = twoVoltages;
        for (VerificationPoint &p : reordered.points)
            p.voltageV = *p.voltageV == 100 ? 5000 : 100;
        const ErrorChart first = errorChart(twoVoltages);
        const ErrorChart second = errorChart(reordered);
        QCOMPARE(first.series[0].name, second.series[0].name); // 100 V
        QCOMPARE(first.series[0].colour, second.series[0].colour);
        QCOMPARE(first.series[0].marker, second.series[0].marker);
        QCOMPARE(first.series[0].colour, seriesStyle(100).colour);
        QCOMPARE(second.series[1].marker, seriesStyle(5000).marker);

        QList<ErrorChart::Style> usual;
        for (const std::optional<int> v :
             {std::optional<int>(100), std::optional<int>(250), std::optional<int>(500),
              std::optional<int>(1000), std::optional<int>(2500), std::optional<int>(5000),
              std::optional<int>()}) {
            QVERIFY(!usual.contains(seriesStyle(v)));
            usual.append(seriesStyle(v));
        }
        for (int v : {0, 50, 200, 300, 400, 600, 750, 1500, 2000, 3000, 4000, 4999, -1}) {
            QVERIFY2(!usual.contains(seriesStyle(v)), qPrintable(QString::number(v)));
            QCOMPARE(seriesStyle(v), seriesStyle(v));
        }
        QVERIFY(!(seriesStyle(200) == seriesStyle(300)));
    }

    // Each point is drawn with its own limit. At 10 MOhm, a point at −3 %
    // against ±2.14 % fails beside one at +1 % against ±3.5 %: the widest
    // limit there would show the failing point inside it.
    void eachPointAgainstItsOwnLimit()
    {
        VerificationSession s = Sessions::finished(6); // 100 kOhm to 5 MOhm, at 100 V
        s.points.append(recorded(100, 1000, -3, 2.14, false));
        s.points.append(recorded(500, 1000, 1, 3.5, true));
        // A wider limit that stays clear of the failing point stands around its bar.
        s.points.append(recorded(1000, 1000, 0.2, 2.5, true));
        // Limits that differ by less than the eye sees share one bar.
        s.points.append(recorded(500, 100, 0.1, s.points[3].limitPercent + 1e-4, true));
        // A failing error equal to its limit at the last decimal kept.
        s.points.append(recorded(1000, 200, 0.75, 0.75, false));
        const ErrorChart chart = errorChart(s);

        QCOMPARE(limitsMisread(chart), QString());
        const ErrorChart::LimitBar &failing = chart.limits[plotted(chart, s.points[6])->bar];
        const ErrorChart::LimitBar &wide = chart.limits[plotted(chart, s.points[7])->bar];
        const ErrorChart::LimitBar &around = chart.limits[plotted(chart, s.points[8])->bar];
        QCOMPARE(failing.limit, 2.14);
        QCOMPARE(wide.limit, 3.5);
        QCOMPARE(around.limit, 2.5);
        QCOMPARE(failing.slotCount, 2);
        QCOMPARE(around.slot, failing.slot);
        QVERIFY(wide.slot != failing.slot);
        QCOMPARE(plotted(chart, s.points[9])->bar, plotted(chart, s.points[3])->bar);
        const ErrorChart::Point *tie = plotted(chart, s.points[10]);
        QVERIFY(tie->outside);
        QCOMPARE(chart.limits[tie->bar].slotCount, 1);
        // One bar for each other nominal, at the point's own limit.
        QCOMPARE(chart.limits.size(), 6 + 4);
        QCOMPARE(chart.limits[plotted(chart, s.points[0])->bar].limit, s.points[0].limitPercent);
    }

    // Many points at each nominal, some failing: however the limits fall,
    // the chart tells each verdict.
    void limitsTellEveryVerdict()
    {
        VerificationSession s = Sessions::finished(300);
        for (int n : {7, 80, 104, 200})
            Sessions::makeFail(s, n);
        // At 10 MOhm beside point 7, read with a coarse last digit: +1 %
        // passes against ±2.505 %, −3 % fails against ±2.485 %.
        Sessions::retype(s, 31, QStringLiteral("10.1"), 6);
        Sessions::retype(s, 55, QStringLiteral("9.7"), 6);
        QVERIFY(s.points[30].pass && !s.points[54].pass);
        const ErrorChart chart = errorChart(s);
        QCOMPARE(limitsMisread(chart), QString());
        QCOMPARE(chart.outside.size(), 5);
        // Fewer bars than points: the limits of a nominal mostly agree.
        QVERIFY(chart.limits.size() < 100);
    }

    // The labels in the report's language.
    void russianLabels()
    {
        VerificationSession s = Sessions::finished(6);
        const ErrorChart chart = errorChart(s, true);
        QCOMPARE(labels(chart.yTicks).first(), QStringLiteral("−1"));
        QCOMPARE(chart.yTicks[1].label, QStringLiteral("−0,5"));
    }

    // Struck points, values no axis can show and verdicts that contradict
    // their error and limit (a record edited by hand) leave nothing to
    // plot: the axes alone, 1 MOhm to 1 TOhm and ±1 %.
    void emptySessionGivesAnEmptyChart()
    {
        VerificationSession s = Sessions::finished(7);
        s.points[0].struck = true;
        s.points[1].errorPercent = std::numeric_limits<double>::quiet_NaN();
        s.points[2].limitPercent = std::numeric_limits<double>::infinity();
        s.points[3].nominal10k = 0;
        s.points[4].pass = false; // within its limit
        s.points[5].errorPercent = s.points[5].limitPercent * 2; // outside, yet passing
        s.points[6].errorPercent = 1e308;
        s.points[6].pass = false;
        const ErrorChart chart = errorChart(s);
        QVERIFY(chart.series.isEmpty());
        QVERIFY(chart.limits.isEmpty());
        QVERIFY(chart.outside.isEmpty() && chart.legend.isEmpty());
        QCOMPARE(chart.xMin, 6.0);
        QCOMPARE(chart.xMax, 12.0);
        QCOMPARE(chart.xTicks.first().label, QStringLiteral("1\u00a0MΩ"));
        QCOMPARE(chart.xTicks.last().label, QStringLiteral("1\u00a0TΩ"));
        QCOMPARE(labels(chart.yTicks), QStringList({"−1", "−0.5", "0", "0.5", "1"}));
        QCOMPARE(chart.xTitle, QStringLiteral("Nominal (logarithmic scale)"));
        QCOMPARE(chart.yTitle, QStringLiteral("Error, %"));
    }

    void plotPointMapsTheAxesOntoThePlot_data()
    {
        QTest::addColumn<QPointF>("value");
        QTest::addColumn<QPointF>("pixel");
        // Plot 100,50 to 500,250; axes 6..8 (log10 ohms) and ±2 %.
        QTest::newRow("bottom left") << QPointF(6, -2) << QPointF(100, 250);
        QTest::newRow("top right") << QPointF(8, 2) << QPointF(500, 50);
        QTest::newRow("zero, mid-axis") << QPointF(7, 0) << QPointF(300, 150);
        QTest::newRow("a quarter up") << QPointF(6.5, 1) << QPointF(200, 100);
    }

    void plotPointMapsTheAxesOntoThePlot()
    {
        QFETCH(QPointF, value);
        QFETCH(QPointF, pixel);
        ErrorChart chart;
        chart.xMin = 6;
        chart.xMax = 8;
        chart.yMin = -2;
        chart.yMax = 2;
        QCOMPARE(plotPoint(QRectF(100, 50, 400, 200), chart, value), pixel);
    }

    // Drawn, the failing point sits where the mapping puts it, in its
    // series' colour and ringed in red; the plot leaves the axes' labels and
    // the legend room inside the area.
    void paintedWhereMapped()
    {
        VerificationSession s = Sessions::finished(30);
        Sessions::makeFail(s, 7); // at 100 V
        const ErrorChart chart = errorChart(s);
        QImage image(600, 400, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        const QRectF area(20, 10, 560, 380);
        const QRectF plot = plotArea(area, chart, font, &image);
        {
            QPainter painter(&image);
            paintErrorChart(painter, area, chart, font);
        }
        QVERIFY(area.contains(plot));
        const qreal line = QFontMetricsF(font, &image).height();
        QVERIFY(plot.left() - area.left() > 2 * line); // the error's title and labels
        QVERIFY(area.bottom() - plot.bottom() > 3 * line); // labels, title, legend
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black)); // nothing outside the area
        QCOMPARE(image.pixelColor(21, 11), QColor(Qt::white));

        const QPoint centre = plotPoint(plot, chart, at(s.points[6])).toPoint();
        QCOMPARE(image.pixelColor(centre), seriesStyle(100).colour);
        bool ringed = false;
        for (int dx = 1; dx < 30 && !ringed; ++dx)
            ringed = image.pixelColor(centre + QPoint(dx, 0)) == ErrorChart::FailColour;
        QVERIFY(ringed);
    }
};

VRC_TEST(TestErrorChart)
#include "tst_errorchart.moc"
