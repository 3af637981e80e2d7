#include "testmain.h"
#include "verification/pointtext.h"

#include <QTest>

#include <cmath>
#include <limits>

// Numbers as people read them, for values the program wrote and for values
// something else put in a record.
class TestPointText : public QObject
{
    Q_OBJECT

private slots:
    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("withSign");
        QTest::addColumn<QString>("text");
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("three decimals") << 2.9 << false << "2.900";
        QTest::newRow("signed") << 3.0 << true << "+3.000";
        QTest::newRow("negative") << -2.9 << true << "-2.900";
        QTest::newRow("no negative zero") << -0.0004 << true << "0.000";
        QTest::newRow("tiny") << 1e-300 << true << "0.000";
        QTest::newRow("widest written out") << 999999.999 << false << "999999.999";
        QTest::newRow("rounded past the width") << 999999.9996 << true << "+1.000×10⁶";
        QTest::newRow("millions") << -1234567.891 << true << "-1.235×10⁶";
        QTest::newRow("1e308") << 1e308 << true << "+1.000×10³⁰⁸";
        QTest::newRow("largest double")
            << -std::numeric_limits<double>::max() << false << "-1.798×10³⁰⁸";
        QTest::newRow("infinity") << inf << true << "+∞";
        QTest::newRow("negative infinity") << -inf << false << "-∞";
        QTest::newRow("not a number") << std::nan("") << true << "NaN";
    }

    void percent()
    {
        QFETCH(double, value);
        QFETCH(bool, withSign);
        const QString text = PointText::percentText(value, withSign);
        QTEST(text, "text");
        QVERIFY(text.size() <= 14);
    }

    // A reading's number and the named unit it is shown in: any power of
    // ten is read as stored, never as another unit's.
    void reading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("text");
        QTest::newRow("MOhm") << "10.4" << 6 << "10.4 MOhm";
        QTest::newRow("typed with a comma") << "10,4" << 6 << "10.4 MOhm";
        QTest::newRow("leading separator") << ",5" << 12 << "0.5 TOhm";
        QTest::newRow("ohms") << "1.01" << 0 << "1.01 Ohm";
        QTest::newRow("10^7") << "1.01" << 7 << "1.01×10⁷ Ohm";
        QTest::newRow("below an ohm") << "5" << -3 << "5×10⁻³ Ohm";
        QTest::newRow("above TOhm") << "2" << 15 << "2×10¹⁵ Ohm";
        QTest::newRow("smallest int")
            << "1" << std::numeric_limits<int>::min() << "1×10⁻²¹⁴⁷⁴⁸³⁶⁴⁸ Ohm";
        QTest::newRow("no number, as stored") << "abc" << 7 << "abc×10⁷ Ohm";
    }

    void reading()
    {
        QFETCH(QString, typed);
        QFETCH(int, power);
        QTEST(PointText::readingNumber(typed, power) + u' '
                  + PointText::unitSymbol(PointText::readingUnitPower(power)),
              "text");
    }

    // The CSV's unit column names the stored power as it is.
    void unitSymbols()
    {
        QCOMPARE(PointText::unitSymbol(0), QStringLiteral("Ohm"));
        QCOMPARE(PointText::unitSymbol(9), QStringLiteral("GOhm"));
        QCOMPARE(PointText::unitSymbol(7), QStringLiteral("10^7 Ohm"));
    }
};

VRC_TEST(TestPointText)
#include "tst_pointtext.moc"
