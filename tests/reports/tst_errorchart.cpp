#include "reports/errorchart.h"
#include "sessions.h"
#include "testmain.h"

#include <QTest>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <limits>
#include <memory>

namespace {

QScatterSeries *scatter(QChart *chart, const QString &name)
{
    for (QAbstractSeries *s : chart->series())
        if (s->name() == name)
            return qobject_cast<QScatterSeries *>(s);
    return nullptr;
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
        const std::unique_ptr<QChart> chart(createErrorChart(s));

        const struct
        {
            const char *name;
            int count;
        } expected[] = {{"no test voltage", 1}, {"100 V", 24},  {"500 V", 24},
                        {"1000 V", 25},         {"2500 V", 25}, {"Outside the limit", 1}};
        for (const auto &e : expected) {
            QScatterSeries *series = scatter(chart.get(), QString::fromUtf8(e.name));
            QVERIFY2(series, e.name);
            QCOMPARE(series->count(), e.count);
        }
        // On a log10 scale of ohms; the failing point is ringed where it is.
        const VerificationPoint &failing = s.points[6];
        const QPointF ring = scatter(chart.get(), QStringLiteral("Outside the limit"))->at(0);
        QCOMPARE(ring, QPointF(std::log10(failing.nominal10k * 1e4), failing.errorPercent));
        QVERIFY(!scatter(chart.get(), QStringLiteral("100 V"))
                     ->points()
                     .contains(QPointF(std::log10(s.points[11].nominal10k * 1e4),
                                       s.points[11].errorPercent)));

        // Every point and the band lie within the error axis.
        auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        QVERIFY(y->max() >= failing.errorPercent && y->min() == -y->max());
    }

    // The band is ± the widest limit at each nominal, across the whole axis.
    void bandFollowsTheLimit()
    {
        VerificationSession s = Sessions::finished(6); // 100 kOhm to 5 MOhm, at 100 V
        const std::unique_ptr<QChart> chart(createErrorChart(s));
        QAreaSeries *band = nullptr;
        for (QAbstractSeries *series : chart->series())
            if (auto *area = qobject_cast<QAreaSeries *>(series))
                band = area;
        QVERIFY(band);
        const QList<QPointF> upper = band->upperSeries()->points();
        const QList<QPointF> lower = band->lowerSeries()->points();
        QCOMPARE(upper.size(), 6 + 2);
        auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QCOMPARE(upper.first().x(), x->min());
        QCOMPARE(upper.last().x(), x->max());
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(upper[i + 1],
                     QPointF(std::log10(s.points[i].nominal10k * 1e4), s.points[i].limitPercent));
            QCOMPARE(lower[i + 1].y(), -s.points[i].limitPercent);
        }
        // Whole decades around the points: 100 kOhm to 10 MOhm.
        QCOMPARE(x->min(), 5.0);
        QCOMPARE(x->max(), 7.0);
    }

    // Struck points, and values no axis can show (a record edited by hand),
    // leave nothing to plot.
    void emptySessionGivesAnEmptyChart()
    {
        VerificationSession s = Sessions::finished(3);
        s.points[0].struck = true;
        s.points[1].errorPercent = std::numeric_limits<double>::quiet_NaN();
        s.points[2].limitPercent = std::numeric_limits<double>::infinity();
        const std::unique_ptr<QChart> chart(createErrorChart(s));
        QVERIFY(chart->series().isEmpty());
        QCOMPARE(chart->axes().size(), 2);
    }
};

VRC_TEST(TestErrorChart)
#include "tst_errorchart.moc"
