/*
 * Pins down how a typed reading is judged against a nominal resistance, using tables of rows that
 * Qt Test feeds one by one to the test function of the same name. Readings and percentages go in
 * as text, because the number of decimals typed sets the weight of a digit. The limit is a
 * percentage of the reading plus a number of digits, while both error and limit are given as
 * percentages of the nominal. Further tests cover the exact decimal form of these results, input
 * that must be refused, and the separate check that asks about readings far from the nominal.
 */
#include "testmain.h"
#include "verification/pointtext.h"
#include "verification/readingcheck.h"
#include "verification/tolerance.h"

#include <QTest>

class TestTolerance : public QObject
{
    Q_OBJECT

    // The row's reading, unit, nominal, percentage and digits, evaluated.
    static Tolerance::Result evaluated()
    {
        // QFETCH finds a column by name and needs its exact type, so this helper works only inside
        // a test whose data function declares these five columns alike. The three tests that share
        // it add their own expected columns.
        QFETCH(QString, reading);
        QFETCH(int, unitPower);
        QFETCH(qint64, nominal10k);
        QFETCH(QString, percent);
        QFETCH(int, digits);
        return Tolerance::evaluate(reading, unitPower, nominal10k, percent, digits);
    }

private slots:
    void evaluate_data()
    {
        // Values are streamed in the order of these columns and must have their types, hence the
        // qint64 casts on plain numbers. Rows repeat the text as an operator might type it, with a
        // comma or a point.
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("unitPower");
        QTest::addColumn<qint64>("nominal10k");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<double>("errorPercent");
        QTest::addColumn<double>("limitPercent");

        // Units: the reading's unit against a nominal in 10 kOhm.
        QTest::newRow("kOhm") << "500" << 3 << qint64(50) << "1" << 0 << true << 0.0 << 1.0;
        // The unit is a power of ten and the nominal counts 10 kOhm: 10 at 6 is 10 MOhm, which is
        // 1000 times 10 kOhm.
        QTest::newRow("MOhm") << "10" << 6 << qint64(1000) << "1" << 0 << true << 0.0 << 1.0;
        QTest::newRow("GOhm comma")
            << "2,5" << 9 << qint64(250000) << "2" << 0 << true << 0.0 << 2.0;
        QTest::newRow("TOhm") << "1.2" << 12 << qint64(120000000) << "5" << 0 << true << 0.0 << 5.0;
        QTest::newRow("leading separator")
            << ".5" << 9 << qint64(50000) << "0" << 0 << true << 0.0 << 0.0;
        QTest::newRow("trailing separator")
            << "5." << 6 << qint64(500) << "0" << 0 << true << 0.0 << 0.0;

        // One digit is the weight of the last digit typed, trailing zeros included.
        QTest::newRow("digit 0.1 MOhm")
            << "10.1" << 6 << qint64(1000) << "0" << 1 << true << 1.0 << 1.0;
        // The value equals the 10.1 of the row before, but the extra zero makes a digit ten times
        // lighter: 0.01 of 10 MOhm is 0.1 %, too little for an error of 1 %. Turning the text into
        // a number before counting decimals would lose this.
        QTest::newRow("digit 0.01 MOhm")
            << "10.10" << 6 << qint64(1000) << "0" << 1 << false << 1.0 << 0.1;
        QTest::newRow("ten digits of 0.01")
            << "10.10" << 6 << qint64(1000) << "0" << 10 << true << 1.0 << 1.0;
        // Without decimals a digit weighs one whole unit: three digits are 3 kOhm, exactly the
        // deviation from 1000 kOhm.
        QTest::newRow("whole digits")
            << "1003" << 3 << qint64(100) << "0" << 3 << true << 0.3 << 0.3;

        // Exactly at the limit passes, one digit beyond fails; below the nominal alike.
        QTest::newRow("at limit by digits")
            << "1.003" << 9 << qint64(100000) << "0" << 3 << true << 0.3 << 0.3;
        // Thirty digits of 0.0001 give the same limit of 0.003 GOhm as the row above; the reading
        // lies one last digit further out.
        QTest::newRow("beyond by one digit")
            << "1.0031" << 9 << qint64(100000) << "0" << 30 << false << 0.31 << 0.3;
        // Shows which value the percentage is taken of: 0.5 % of the reading 100 is 0.5 MOhm and
        // just covers the deviation from 99.5. Of the nominal it would be 0.4975 and the row would
        // fail.
        QTest::newRow("at limit by percent") << "100" << 6 << qint64(9950) << "0,5" << 0 << true
                                             << 100.0 * 0.5 / 99.5 << 100.0 * 0.5 / 99.5;
        // The limit grows with the reading, 0.5 % of 100.01 being 0.50005, but the deviation of
        // 0.51 grows faster.
        QTest::newRow("beyond by percent") << "100.01" << 6 << qint64(9950) << "0.5" << 0 << false
                                           << 100.0 * 0.51 / 99.5 << 100.0 * 0.50005 / 99.5;
        // The error carries its sign while the limit stays positive, so the decision must rest on
        // the size of the error. Below the nominal the limit shrinks with the reading.
        QTest::newRow("below, at limit") << "100" << 6 << qint64(10050) << "0.5" << 0 << true
                                         << -100.0 * 0.5 / 100.5 << 100.0 * 0.5 / 100.5;
        QTest::newRow("below, beyond") << "99.99" << 6 << qint64(10050) << "0.5" << 0 << false
                                       << -100.0 * 0.51 / 100.5 << 100.0 * 0.49995 / 100.5;
        // Both parts are needed: 0.2 % of 20.05 is 0.0401, and one digit adds 0.01, giving 0.0501
        // against a deviation of 0.05. One digit higher the sum is 0.05012 against 0.06.
        QTest::newRow("percent and digits") << "20.05" << 6 << qint64(2000) << "0.2" << 1 << true
                                            << 0.25 << (0.0401 + 0.01) / 20 * 100;
        QTest::newRow("percent and digits, beyond") << "20.06" << 6 << qint64(2000) << "0.2" << 1
                                                    << false << 0.3 << (0.04012 + 0.01) / 20 * 100;
        // Thirteen decimals in the reading meet six in the percentage, in the smallest unit and
        // against the smallest nominal, 10 kOhm. The limit is 1.2345678901234 * 0.000001 / 10
        // percent.
        QTest::newRow("smallest weights")
            << "1.2345678901234" << 3 << qint64(1) << "0.000001" << 0 << false
            << (1.2345678901234 - 10) * 10 << 1.2345678901234e-7;
        // The largest nominal is 10000 TOhm, that is 10^16 Ohm or 10^12 units of 10 kOhm. With no
        // tolerance at all, the slightest rounding at this size would fail the row.
        QTest::newRow("largest nominal")
            << "10000" << 12 << Tolerance::MaxNominal10k << "0" << 0 << true << 0.0 << 0.0;
    }

    void evaluate()
    {
        const Tolerance::Result r = evaluated();
        QVERIFY(r.valid);
        QTEST(r.pass, "pass");
        QFETCH(double, errorPercent);
        QFETCH(double, limitPercent);
        // The expected figures are themselves computed in binary, so a small difference is
        // allowed: relative for large values, but at least 1e-9 so that an expected 0 can be met.
        // On failure 17 significant digits are printed, enough to tell any two doubles apart.
        QVERIFY2(qAbs(r.errorPercent - errorPercent) <= 1e-9 * qMax(1.0, qAbs(errorPercent)),
                 qPrintable(QString::number(r.errorPercent, 'g', 17)));
        QVERIFY2(qAbs(r.limitPercent - limitPercent) <= 1e-9 * qMax(1.0, qAbs(limitPercent)),
                 qPrintable(QString::number(r.limitPercent, 'g', 17)));
    }

    // The error and limit as decided, in decimal: what the record stores
    // and the files print, without binary noise.
    void exactDecimals_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("unitPower");
        QTest::addColumn<qint64>("nominal10k");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("limit");
        // 97.1 against 100 MOhm is off by -2.9 %, and 3 % of the reading is 2.913.
        QTest::newRow("-2.9, not -2.9000000000000004")
            << "97.1" << 6 << qint64(10000) << "3" << 0 << "-2.9"
            << "2.913";
        // 3 % of 98.5 is 2.955, and five digits of 0.1 add 0.5.
        QTest::newRow("3.455, not 3.4549999999999996")
            << "98.5" << 6 << qint64(10000) << "3" << 5 << "-1.5"
            << "3.455";
        QTest::newRow("exact zero") << "100" << 6 << qint64(10000) << "0.5" << 0 << "0"
                                    << "0.5";
        // Small values are written out in full, without an exponent. The limit is 1 % of
        // 99.999999, kept to its last decimal.
        QTest::newRow("a millionth") << "99.999999" << 6 << qint64(10000) << "1" << 0 << "-0.000001"
                                     << "0.99999999";
        // 151 against 150 kOhm is 1/150, which has no finite decimal form, so it is rounded at the
        // twelfth decimal. One digit weighs 1 kOhm, which makes the limit the same fraction.
        QTest::newRow("thirds, rounded") << "151" << 3 << qint64(15) << "0" << 1 << "0.666666666667"
                                         << "0.666666666667";
        // The error has eleven decimals and is kept as it is. Rounding to twelve significant
        // digits instead of twelve decimals would turn it into 100.
        QTest::newRow("rounded up to a whole")
            << "1.9999999999999" << 6 << qint64(100) << "0" << 0 << "99.99999999999"
            << "0";
    }

    void exactDecimals()
    {
        const Tolerance::Result r = evaluated();
        QVERIFY(r.valid);
        QTEST(r.errorDecimal, "error");
        QTEST(r.limitDecimal, "limit");
        // The double must be the one nearest to the decimal text, and printing it must give that
        // text back. A stored number and a printed file therefore show the same value. The C
        // locale keeps the point as separator whatever the machine uses.
        QCOMPARE(r.errorPercent, QLocale::c().toDouble(r.errorDecimal));
        QCOMPARE(r.limitPercent, QLocale::c().toDouble(r.limitDecimal));
        QCOMPARE(PointText::percentDecimal(r.errorPercent), r.errorDecimal);
        QCOMPARE(PointText::percentDecimal(r.limitPercent), r.limitDecimal);
    }

    // Values recorded before, with their noise, print as decided.
    void noisyValuesPrintAsDecided()
    {
        QCOMPARE(PointText::percentDecimal(-2.9000000000000004), QStringLiteral("-2.9"));
        QCOMPARE(PointText::percentDecimal(3.4549999999999996), QStringLiteral("3.455"));
        // A negative zero must not print with a sign.
        QCOMPARE(PointText::percentDecimal(-0.0), QStringLiteral("0"));
        // Typed text is brought to one form, with a point and a digit before it, but keeps its
        // value. A minus is allowed here, unlike in a reading; an exponent is refused with an
        // empty result.
        QCOMPARE(PointText::typedDecimal(QStringLiteral("21,5")), QStringLiteral("21.5"));
        QCOMPARE(PointText::typedDecimal(QStringLiteral("-3")), QStringLiteral("-3"));
        QCOMPARE(PointText::typedDecimal(QStringLiteral(",5")), QStringLiteral("0.5"));
        QCOMPARE(PointText::typedDecimal(QStringLiteral("1e3")), QString());
    }

    void invalid_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("unitPower");
        QTest::addColumn<qint64>("nominal10k");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("digits");

        // Fifteen characters, the same text the smallest weights row accepts; one more character
        // in the row "too long" is refused, which fixes the boundary from both sides.
        const QString longest = QStringLiteral("1.2345678901234");
        QTest::newRow("empty") << "" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("zero") << "0" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("zero with decimals") << "0,000" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("separator alone") << "." << 6 << qint64(100) << "1" << 0;
        QTest::newRow("negative") << "-1" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("plus sign") << "+1" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("exponent") << "1e3" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("blank inside") << "1 0" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("blank around") << " 10" << 6 << qint64(100) << "1" << 0;
        QTest::newRow("two separators") << "1.2,3" << 6 << qint64(100) << "1" << 0;
        // Comma and point both count as the decimal separator, so a thousands separator makes a
        // second one. Refusing it avoids guessing which of the two was meant.
        QTest::newRow("group separator") << "1,000.5" << 6 << qint64(100) << "1" << 0;
        // Digits of another script are digits to Unicode, but only 0 to 9 are accepted.
        QTest::newRow("other digits") << QString::fromUtf8("١٢") << 6 << qint64(100) << "1" << 0;
        QTest::newRow("too long") << longest + u'0' << 6 << qint64(100) << "1" << 0;
        QTest::newRow("percent empty") << "1" << 6 << qint64(100) << "" << 0;
        QTest::newRow("percent negative") << "1" << 6 << qint64(100) << "-1" << 0;
        QTest::newRow("percent with sign") << "1" << 6 << qint64(100) << "1%" << 0;
        // Seven decimals are refused, while the smallest weights row passes with six.
        QTest::newRow("percent too long") << "1" << 6 << qint64(100) << "0.0000001" << 0;
        QTest::newRow("negative digits") << "1" << 6 << qint64(100) << "1" << -1;
        QTest::newRow("too many digits")
            << "1" << 6 << qint64(100) << "1" << Tolerance::MaxDigits + 1;
        // Only the powers 3, 6, 9 and 12 are units; 4 lies between kOhm and MOhm and is not scaled
        // to fit.
        QTest::newRow("unit in between") << "1" << 4 << qint64(100) << "1" << 0;
        QTest::newRow("unit above TOhm") << "1" << 15 << qint64(100) << "1" << 0;
        QTest::newRow("nominal zero") << "1" << 6 << qint64(0) << "1" << 0;
        // One past the largest nominal, which is itself accepted in the evaluation table.
        QTest::newRow("nominal too large") << "1" << 6 << Tolerance::MaxNominal10k + 1 << "1" << 0;
    }

    void invalid()
    {
        const Tolerance::Result r = evaluated();
        QVERIFY(!r.valid);
        // Refused input must also read as not passed, so that a caller looking at pass alone
        // cannot take it for a good point.
        QVERIFY(!r.pass);
    }

    // A reading refused for its cause, and one far enough from its nominal
    // to be asked about, across units.
    void readingChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unitPower");
        // The problem is carried as an int, so the enumeration need not be made known to Qt's type
        // system.
        QTest::addColumn<int>("problem");
        QTest::addColumn<bool>("far"); // from 1 MOhm

        using P = ReadingCheck::Problem;
        // 1.02 typed with kOhm left selected is about a thousandth of the nominal 1 MOhm: a valid
        // number, but one worth a question.
        QTest::newRow("kOhm slip") << "1.02" << 3 << int(P::None) << true;
        QTest::newRow("at nominal") << "1.02" << 6 << int(P::None) << false;
        // The bounds belong to the accepted range: exactly ten times and exactly a tenth pass
        // unasked, and the rows beside them lie just outside.
        QTest::newRow("ten times") << "10" << 6 << int(P::None) << false;
        QTest::newRow("over ten times") << "10.01" << 6 << int(P::None) << true;
        QTest::newRow("a tenth") << "100" << 3 << int(P::None) << false;
        QTest::newRow("under a tenth") << "99.9" << 3 << int(P::None) << true;
        QTest::newRow("10 000 TOhm") << "10000" << 12 << int(P::None) << true;
        // A refused reading is not also reported as far from the nominal, so the operator gets one
        // message and not two.
        QTest::newRow("above 10 000 TOhm") << "10000.01" << 12 << int(P::TooLarge) << false;
        QTest::newRow("too many digits") << "1234567890123456" << 6 << int(P::TooLong) << false;
        QTest::newRow("long with a comma")
            << "1,00000000000000000" << 6 << int(P::TooLong) << false;
        // At twenty characters this is too long as well, but the cause named is that it is no
        // number; length is blamed only on text that is otherwise numeric.
        QTest::newRow("long words") << "one megaohm and a bit" << 6 << int(P::NotANumber) << false;
        QTest::newRow("zero") << "0" << 6 << int(P::NotANumber) << false;
        QTest::newRow("sign") << "-1" << 6 << int(P::NotANumber) << false;
    }

    void readingChecks()
    {
        QFETCH(QString, text);
        QFETCH(int, unitPower);
        QFETCH(int, problem);
        QFETCH(bool, far);
        QCOMPARE(int(ReadingCheck::problem(text, unitPower)), problem);
        // The nominal of 100 is 1 MOhm for every row. It is passed here only, since the cause of a
        // refusal does not depend on it.
        QCOMPARE(ReadingCheck::farFromNominal(text, unitPower, 100), far);
    }

    void readingInOhms()
    {
        QCOMPARE(Tolerance::readingOhms(QStringLiteral("12,34"), 6), 12340000.0);
        QCOMPARE(Tolerance::readingOhms(QStringLiteral("0.1"), 12), 1e11);
        QCOMPARE(Tolerance::readingOhms(QStringLiteral("0.0001"), 3), 0.1);
        // Zero gives no value instead of 0 Ohm, in line with its refusal as a reading elsewhere.
        QVERIFY(!Tolerance::readingOhms(QStringLiteral("0"), 6));
    }
};

VRC_TEST(TestTolerance)
#include "tst_tolerance.moc"
