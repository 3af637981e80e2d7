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

const ErrorChart::Series *seriesNamed(const ErrorChart &chart, const QString &name)
{
    for (const ErrorChart::Series &s : chart.series)
        if (s.name == name)
            return &s;
    return nullptr;
}

QPointF at(const VerificationPoint &p)
{
    return QPointF(std::log10(p.nominal10k * 1e4), p.errorPercent);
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

        const struct
        {
            const char *name;
            int count;
        } expected[] = {
            {"no test voltage", 1}, {"100 V", 24}, {"500 V", 24}, {"1000 V", 25}, {"2500 V", 25}};
        QCOMPARE(chart.series.size(), int(std::size(expected)));
        for (const auto &e : expected) {
            const ErrorChart::Series *series = seriesNamed(chart, QString::fromUtf8(e.name));
            QVERIFY2(series, e.name);
            QCOMPARE(series->points.size(), e.count);
        }
        // Told apart by colour and marker.
        QCOMPARE(chart.series[1].marker, ErrorChart::Marker::Rectangle);
        QVERIFY(chart.series[0].colour != chart.series[1].colour);

        // On a log10 scale of ohms; the failing point is ringed where it is.
        QCOMPARE(chart.outside, QList<QPointF> {at(s.points[6])});
        QVERIFY(!seriesNamed(chart, QStringLiteral("100 V"))->points.contains(at(s.points[11])));
        QCOMPARE(
            legendNames(chart),
            QStringList({QStringLiteral("Limit (±)"), QStringLiteral("no test voltage"),
                         QStringLiteral("100 V"), QStringLiteral("500 V"), QStringLiteral("1000 V"),
                         QStringLiteral("2500 V"), QStringLiteral("Outside the limit")}));
        QCOMPARE(chart.legend.last().symbol, ErrorChart::LegendEntry::Symbol::Ring);

        // Every point and the band lie within the error axis, symmetric
        // about 0 with a round top: the failing point's 3 % gives 5 %.
        QCOMPARE(chart.yMax, 5.0);
        QCOMPARE(chart.yMin, -5.0);
        QCOMPARE(labels(chart.yTicks), QStringList({"-5", "-2.5", "0", "2.5", "5"}));
        QCOMPARE(chart.yTicks[1].value, -2.5);
        // Nine decades: labelled at each decade only.
        QCOMPARE(chart.xMin, 5.0);
        QCOMPARE(chart.xMax, 13.0);
        QCOMPARE(chart.xTicks.size(), 9);
        QCOMPARE(chart.xTicks.last().label, QStringLiteral("10\u00a0TΩ"));
    }

    // The band is ± the widest limit at each nominal, across the whole axis.
    void bandFollowsTheLimit()
    {
        VerificationSession s = Sessions::finished(6); // 100 kOhm to 5 MOhm, at 100 V
        // A second reading of 1 MOhm with a wider limit widens the band there.
        VerificationPoint again = s.points[3];
        again.limitPercent = 0.9;
        s.points.append(again);
        const ErrorChart chart = errorChart(s);

        // Whole decades around the points: 100 kOhm to 10 MOhm, with 2 and 5.
        QCOMPARE(chart.xMin, 5.0);
        QCOMPARE(chart.xMax, 7.0);
        QCOMPARE(labels(chart.xTicks),
                 QStringList({"100\u00a0kΩ", "200\u00a0kΩ", "500\u00a0kΩ", "1\u00a0MΩ", "2\u00a0MΩ",
                              "5\u00a0MΩ", "10\u00a0MΩ"}));
        QCOMPARE(chart.xTicks[1].value, 5 + std::log10(2.0));

        QCOMPARE(chart.bandUpper.size(), 6 + 2);
        QCOMPARE(chart.bandLower.size(), 6 + 2);
        QCOMPARE(chart.bandUpper.first(), QPointF(chart.xMin, s.points[0].limitPercent));
        QCOMPARE(chart.bandUpper.last(), QPointF(chart.xMax, s.points[5].limitPercent));
        for (int i = 0; i < 6; ++i) {
            const double limit = i == 3 ? 0.9 : s.points[i].limitPercent;
            QCOMPARE(chart.bandUpper[i + 1],
                     QPointF(std::log10(s.points[i].nominal10k * 1e4), limit));
            QCOMPARE(chart.bandLower[i + 1].y(), -limit);
        }
        QCOMPARE(chart.yMax, 2.0); // 0.9 % and some room
    }

    // Struck points, and values no axis can show (a record edited by hand),
    // leave nothing to plot: the axes alone, 1 MOhm to 1 TOhm and ±1 %.
    void emptySessionGivesAnEmptyChart()
    {
        VerificationSession s = Sessions::finished(4);
        s.points[0].struck = true;
        s.points[1].errorPercent = std::numeric_limits<double>::quiet_NaN();
        s.points[2].limitPercent = std::numeric_limits<double>::infinity();
        s.points[3].nominal10k = 0;
        const ErrorChart chart = errorChart(s);
        QVERIFY(chart.series.isEmpty());
        QVERIFY(chart.bandUpper.isEmpty() && chart.bandLower.isEmpty());
        QVERIFY(chart.outside.isEmpty() && chart.legend.isEmpty());
        QCOMPARE(chart.xMin, 6.0);
        QCOMPARE(chart.xMax, 12.0);
        QCOMPARE(chart.xTicks.first().label, QStringLiteral("1\u00a0MΩ"));
        QCOMPARE(chart.xTicks.last().label, QStringLiteral("1\u00a0TΩ"));
        QCOMPARE(labels(chart.yTicks), QStringList({"-1", "-0.5", "0", "0.5", "1"}));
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
        QCOMPARE(image.pixelColor(centre), seriesNamed(chart, QStringLiteral("100 V"))->colour);
        bool ringed = false;
        for (int dx = 1; dx < 30 && !ringed; ++dx)
            ringed = image.pixelColor(centre + QPoint(dx, 0)) == ErrorChart::FailColour;
        QVERIFY(ringed);
    }
};

VRC_TEST(TestErrorChart)
#include "tst_errorchart.moc"
