#include "reports/reporttext.h"
#include "testmain.h"

#include <QTest>

// The report's numbers in its language: what the record holds, written the
// way a Russian or an English reader reads it.
class TestReportWords : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("power");
        QTest::addColumn<double>("error");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("percent");
        QTest::newRow("typed comma, English") << false << "10,4" << 6 << -3.0 << "10.4 MΩ"
                                              << "−3.000";
        QTest::newRow("typed point, Russian") << true << "10.4" << 6 << 0.25 << "10,4 MΩ"
                                              << "+0,250";
        QTest::newRow("10^7, English") << false << "1.01" << 7 << 1e308 << "1.01×10⁷ Ω"
                                       << "+1.000×10³⁰⁸";
        QTest::newRow("10^-3, Russian") << true << "1.01" << -3 << -2e9 << "1,01×10⁻³ Ω"
                                        << "−2,000×10⁹";
        QTest::newRow("no number, as stored") << true << "1.2.3" << 6 << 0.0 << "1.2.3 MΩ"
                                              << "0,000";
    }

    void numbers()
    {
        QFETCH(bool, russian);
        QFETCH(QString, typed);
        QFETCH(QString, reading);
        VerificationPoint p;
        p.readingText = typed;
        QFETCH(int, power);
        p.readingUnitPower = power;
        const ReportWords words(russian);
        // Number and unit joined, never apart on two lines.
        QCOMPARE(words.reading(p), reading.replace(u' ', QChar::Nbsp));
        QFETCH(double, error);
        QTEST(words.percent(error, true), "percent");
    }

    // A number stays on one line with what follows it; a range of point
    // numbers stays whole.
    void keptWhole()
    {
        QCOMPARE(ReportWords::keptWhole(QStringLiteral("±(0.5 % of reading + 2 digits)")),
                 QStringLiteral("±(0.5\u00a0% of reading + 2\u00a0digits)"));
        QCOMPARE(ReportWords::keptWhole(QStringLiteral("points 1–5, 7 from P2")),
                 QStringLiteral("points 1–\u20605, 7\u00a0from P2"));
    }
};

VRC_TEST(TestReportWords)
#include "tst_reportwords.moc"
