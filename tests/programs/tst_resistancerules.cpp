/*
 * Checks the rules for typed resistances: which numbers a range accepts, which of them lie on the
 * program grid, and how a text converts to whole units of 10 kOhm or 1 kOhm and back to a number
 * with its range. Qt Test calls a slot ending in _data first, then runs the slot of the same base
 * name once per row, which fetches its columns by name. Ranges travel as int, so that values
 * outside the known ranges can be passed as well. The locale tests repeat their texts under three
 * default locales, because a comma must not change its meaning with the machine's settings.
 */
#include "defaultlocale.h"
#include "programs/resistancerules.h"
#include "testmain.h"

#include <QTest>

using namespace Resistance;

// Qt Test runs private slots only, so a new check has to be declared below that label. The pinned
// locale is a member and so lives as long as the test object; the locale loops construct their own
// DefaultLocale for each pass.
class TestResistanceRules : public QObject
{
    Q_OBJECT

    // Pinned for the tables that do not go through every locale themselves.
    DefaultLocale m_english {QLocale(QLocale::English, QLocale::UnitedStates)};

private slots:
    // The coefficient flag changes how many decimals a range takes, and not always upwards: MOhm
    // goes from two to three, while GOhm below 10 and TOhm below 20 go from four down to three.
    void digits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("coefficient");
        QTest::addColumn<bool>("fits");

        // kOhm takes whole numbers up to 999 in both modes. A trailing point adds no decimals, so
        // "1." still fits.
        QTest::newRow("kOhm 999") << "999" << int(KOhm) << false << true;
        QTest::newRow("kOhm 1000") << "1000" << int(KOhm) << false << false;
        QTest::newRow("kOhm decimal") << "50.5" << int(KOhm) << false << false;
        QTest::newRow("kOhm coefficient decimal") << "50.5" << int(KOhm) << true << false;
        QTest::newRow("kOhm trailing point") << "1." << int(KOhm) << false << true;

        QTest::newRow("MOhm 999.99") << "999.99" << int(MOhm) << false << true;
        QTest::newRow("MOhm three decimals") << "999.999" << int(MOhm) << false << false;
        QTest::newRow("MOhm coefficient three decimals") << "999.999" << int(MOhm) << true << true;
        QTest::newRow("MOhm coefficient four decimals") << "1.2345" << int(MOhm) << true << false;
        QTest::newRow("MOhm 1000") << "1000" << int(MOhm) << false << false;

        // The GOhm limit for programs depends on the size of the number: four decimals below 10,
        // two from 10 up to 999.99. A coefficient has three on both sides of 10.
        QTest::newRow("GOhm 9.9999") << "9.9999" << int(GOhm) << false << true;
        QTest::newRow("GOhm 9.99999") << "9.99999" << int(GOhm) << false << false;
        QTest::newRow("GOhm coefficient 9.999") << "9.999" << int(GOhm) << true << true;
        QTest::newRow("GOhm coefficient 9.9999") << "9.9999" << int(GOhm) << true << false;
        QTest::newRow("GOhm 10.12") << "10.12" << int(GOhm) << false << true;
        QTest::newRow("GOhm 10.123") << "10.123" << int(GOhm) << false << false;
        QTest::newRow("GOhm coefficient 10.123") << "10.123" << int(GOhm) << true << true;
        QTest::newRow("GOhm 999.99") << "999.99" << int(GOhm) << false << true;
        QTest::newRow("GOhm 1000") << "1000" << int(GOhm) << false << false;
        QTest::newRow("GOhm coefficient 1000") << "1000" << int(GOhm) << true << false;

        // 20 TOhm is the top of the scale and is accepted only as the bare "20": even "20.0" and
        // "20." are refused, although they mean the same number. Below it, four decimals fit a
        // program.
        QTest::newRow("TOhm 20") << "20" << int(TOhm) << false << true;
        QTest::newRow("TOhm 20.0") << "20.0" << int(TOhm) << false << false;
        QTest::newRow("TOhm 20.") << "20." << int(TOhm) << false << false;
        QTest::newRow("TOhm 21") << "21" << int(TOhm) << false << false;
        QTest::newRow("TOhm 19.9999") << "19.9999" << int(TOhm) << false << true;
        QTest::newRow("TOhm 19.99999") << "19.99999" << int(TOhm) << false << false;
        QTest::newRow("TOhm coefficient 19.999") << "19.999" << int(TOhm) << true << true;
        QTest::newRow("TOhm coefficient 19.9999") << "19.9999" << int(TOhm) << true << false;
        QTest::newRow("TOhm coefficient 20") << "20" << int(TOhm) << true << true;

        // Text that is not a plain unsigned number fits no range; "-0" is refused for its sign
        // although its value is zero.
        QTest::newRow("empty") << "" << int(MOhm) << false << false;
        QTest::newRow("letters") << "abc" << int(MOhm) << false << false;
        QTest::newRow("negative") << "-1" << int(MOhm) << false << false;
        QTest::newRow("minus zero") << "-0" << int(KOhm) << false << false;
        QTest::newRow("comma, three decimals") << "1,000" << int(MOhm) << false << false;
        // Accepting this as a coefficient shows that the comma is decimal: 1.000 has three
        // decimals and fits, whereas one thousand would be over the MOhm limit.
        QTest::newRow("comma, three decimals, coefficient") << "1,000" << int(MOhm) << true << true;
        QTest::newRow("comma and point") << "1,000.5" << int(GOhm) << false << false;
        // A range index outside the known ones sets no limit on digits or size, but the text still
        // has to be a number.
        QTest::newRow("unknown range") << "123456.789" << 4 << false << true;
        QTest::newRow("negative range index") << "123456.789" << -1 << false << true;
        QTest::newRow("unknown range, not a number") << "abc" << 4 << false << false;
    }

    void digits()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(bool, coefficient);
        QFETCH(bool, fits);
        QCOMPARE(fitsRange(text, range, coefficient), fits);
    }

    // Acceptable is narrower than fitting: the value must also be above zero and, for kOhm and
    // MOhm, a multiple of the grid step, which is 50 kOhm or 0.05 MOhm. GOhm and TOhm have no such
    // grid.
    void acceptable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("acceptable");

        QTest::newRow("kOhm 999 fits but off the grid") << "999" << int(KOhm) << false;
        QTest::newRow("kOhm 950") << "950" << int(KOhm) << true;
        QTest::newRow("kOhm 50") << "50" << int(KOhm) << true;
        QTest::newRow("kOhm 12") << "12" << int(KOhm) << false;
        QTest::newRow("kOhm 0") << "0" << int(KOhm) << false;
        QTest::newRow("MOhm 0.05") << "0.05" << int(MOhm) << true;
        QTest::newRow("MOhm 999.95") << "999.95" << int(MOhm) << true;
        QTest::newRow("MOhm 0.07") << "0.07" << int(MOhm) << false;
        QTest::newRow("MOhm 0.00") << "0.00" << int(MOhm) << false;
        QTest::newRow("GOhm off any grid") << "1.2345" << int(GOhm) << true;
        QTest::newRow("GOhm 0") << "0" << int(GOhm) << false;
        QTest::newRow("TOhm 20") << "20" << int(TOhm) << true;
        QTest::newRow("not a number") << "abc" << int(GOhm) << false;
        QTest::newRow("empty") << "" << int(TOhm) << false;
    }

    void acceptable()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(bool, acceptable);
        QCOMPARE(isAcceptable(text, range), acceptable);
    }

    // Decimals such as 1.15 are not exact in binary; every grid value must pass.
    void wholeMegohmGridIsAcceptable()
    {
        // k runs to 19999, so the grid texts go from "0.05" to "999.95", the last step below the
        // MOhm limit. Each has a neighbour 0.01 higher, such as "0.06", which must fail; a
        // tolerance wide enough to hide rounding errors must not let that one in.
        for (int k = 1; k < 20000; ++k) {
            const QString onGrid = QString::number(k * 0.05, 'f', 2);
            const QString offGrid = QString::number(k * 0.05 + 0.01, 'f', 2);
            QVERIFY2(isAcceptable(onGrid, MOhm), qPrintable(onGrid));
            QVERIFY2(!isAcceptable(offGrid, MOhm), qPrintable(offGrid));
        }
        // For kOhm every whole number from 1 to 999 is tried, so exactly 50, 100 and so on up to
        // 950 may pass.
        for (int k = 1; k < 1000; ++k)
            QCOMPARE(isAcceptable(QString::number(k), KOhm), k % 50 == 0);
    }

    // Conversion to int in units of 10 kOhm: 1 MOhm is 100 units, 1 GOhm is 100000 and 1 TOhm is
    // 100000000. Text that cannot be read gives 0.
    void tenKiloOhmUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("value");

        QTest::newRow("50 kOhm") << "50" << int(KOhm) << 5;
        // 99.9 units become 99: a part of a unit is cut off, not rounded up.
        QTest::newRow("999 kOhm truncates") << "999" << int(KOhm) << 99;
        QTest::newRow("1.05 MOhm") << "1.05" << int(MOhm) << 105;
        // In double, 1.15 * 100 comes out just below 115, so cutting it off directly would give
        // 114. Binary error has to be removed before the truncation; 0.29 GOhm below is a similar
        // case.
        QTest::newRow("1.15 MOhm") << "1.15" << int(MOhm) << 115;
        QTest::newRow("999.99 MOhm") << "999.99" << int(MOhm) << 99999;
        QTest::newRow("1.2345 GOhm") << "1.2345" << int(GOhm) << 123450;
        QTest::newRow("0.29 GOhm") << "0.29" << int(GOhm) << 29000;
        QTest::newRow("9.9999 GOhm") << "9.9999" << int(GOhm) << 999990;
        QTest::newRow("19.9999 TOhm") << "19.9999" << int(TOhm) << 1999990000;
        // The largest value a program can hold still fits a 32-bit int, whose maximum is
        // 2147483647.
        QTest::newRow("20 TOhm") << "20" << int(TOhm) << 2000000000;
        QTest::newRow("not a number") << "abc" << int(MOhm) << 0;
        QTest::newRow("empty") << "" << int(GOhm) << 0;
    }

    void tenKiloOhmUnits()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(int, value);
        QCOMPARE(value10k(text, range), value);
    }

    // The same texts in units of 1 kOhm. The result is 64 bits wide because 5 TOhm is already
    // 5000000000 kOhm, more than an unsigned 32-bit value can hold.
    void kiloOhms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<quint64>("value");

        QTest::newRow("999 kOhm") << "999" << int(KOhm) << quint64(999);
        QTest::newRow("1.15 MOhm") << "1.15" << int(MOhm) << quint64(1150);
        QTest::newRow("0.001 MOhm") << "0.001" << int(MOhm) << quint64(1);
        QTest::newRow("1.2345 GOhm") << "1.2345" << int(GOhm) << quint64(1234500);
        // A nudge before scaling would add 100 kOhm to these.
        QTest::newRow("2.56 TOhm") << "2.56" << int(TOhm) << quint64(2560000000);
        QTest::newRow("1.001 TOhm") << "1.001" << int(TOhm) << quint64(1001000000);
        // Beyond what a coefficient holds: exact, so the caller can refuse it.
        QTest::newRow("5 TOhm") << "5" << int(TOhm) << quint64(5000000000);
        QTest::newRow("19.999 TOhm") << "19.999" << int(TOhm) << quint64(19999000000);
        // Zero is the answer for everything that cannot be converted: a negative number, text that
        // is no number, and a range index outside the known ones. Unlike fitsRange, an unknown
        // range is not let through here, since it gives no scale.
        QTest::newRow("negative") << "-1" << int(KOhm) << quint64(0);
        QTest::newRow("not a number") << "abc" << int(MOhm) << quint64(0);
        QTest::newRow("unknown range") << "5" << 4 << quint64(0);
        QTest::newRow("negative range index") << "5" << -1 << quint64(0);
    }

    void kiloOhms()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(quint64, value);
        QCOMPARE(valueKOhm(text, range), value);
    }

    // The way back picks the largest range in which the number is at least 1: 99 units are 990
    // kOhm, 100 units are 1 MOhm. Zero stays in kOhm.
    void shownTenKiloOhms_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("text");

        QTest::newRow("0") << 0 << int(KOhm) << "0";
        QTest::newRow("5") << 5 << int(KOhm) << "50";
        QTest::newRow("99") << 99 << int(KOhm) << "990";
        QTest::newRow("100") << 100 << int(MOhm) << "1";
        QTest::newRow("105") << 105 << int(MOhm) << "1.05";
        QTest::newRow("99999") << 99999 << int(MOhm) << "999.99";
        QTest::newRow("100000") << 100000 << int(GOhm) << "1";
        QTest::newRow("123450") << 123450 << int(GOhm) << "1.2345";
        // Six significant digits round 999.99999 GOhm up.
        QTest::newRow("99999999") << 99999999 << int(GOhm) << "1000";
        QTest::newRow("100000000") << 100000000 << int(TOhm) << "1";
        QTest::newRow("2000000000") << 2000000000 << int(TOhm) << "20";
    }

    // Range and text are compared separately, because the range follows from the integer and the
    // rounding happens in the text. That is why 99999999 units can read "1000" and still be in
    // GOhm.
    void shownTenKiloOhms()
    {
        QFETCH(int, value);
        QFETCH(int, range);
        QFETCH(QString, text);
        const Shown shown = show10k(value);
        QCOMPARE(shown.range, range);
        QCOMPARE(numberText(shown.number), text);
    }

    void shownKiloOhms_data()
    {
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("text");

        QTest::newRow("999") << 999u << int(KOhm) << "999";
        QTest::newRow("1000") << 1000u << int(MOhm) << "1";
        QTest::newRow("999999") << 999999u << int(MOhm) << "999.999";
        QTest::newRow("1000000") << 1000000u << int(GOhm) << "1";
        QTest::newRow("1e9") << 1000000000u << int(TOhm) << "1";
        // The largest unsigned 32-bit value is 4.294967295 TOhm, cut to six significant digits in
        // the text.
        QTest::newRow("largest") << 4294967295u << int(TOhm) << "4.29497";
    }

    void shownKiloOhms()
    {
        QFETCH(unsigned, value);
        QFETCH(int, range);
        QFETCH(QString, text);
        const Shown shown = showKOhm(value);
        QCOMPARE(shown.range, range);
        QCOMPARE(numberText(shown.number), text);
    }

    // A comma is the decimal separator people type; it reads the same in every
    // locale the program may run in, never as a group separator.
    void numbersInEveryLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number"); // -1: not a number

        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("comma") << "2,5" << 2.5;
        QTest::newRow("whole") << "950" << 950.0;
        QTest::newRow("trailing point") << "1." << 1.0;
        QTest::newRow("trailing comma") << "1," << 1.0;
        QTest::newRow("leading comma") << ",5" << 0.5;
        QTest::newRow("comma, three digits after") << "1,000" << 1.0;
        // A separator needs a digit on at least one side: "1." and ",5" are numbers, a separator
        // alone is not.
        QTest::newRow("point alone") << "." << -1.0;
        QTest::newRow("comma alone") << "," << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        // Only one separator of either kind may occur, so nothing is ever taken for grouping,
        // whichever order the two come in.
        QTest::newRow("comma and point") << "1,000.5" << -1.0;
        QTest::newRow("point and comma") << "1.000,5" << -1.0;
        QTest::newRow("two commas") << "1,2,3" << -1.0;
        QTest::newRow("two points") << "1.2.3" << -1.0;
        QTest::newRow("minus") << "-1" << -1.0;
        QTest::newRow("plus") << "+1" << -1.0;
        QTest::newRow("exponent") << "1e2" << -1.0;
        QTest::newRow("blank group separator") << "1 000" << -1.0;
        QTest::newRow("no-break space group separator") << "1\u00a0000" << -1.0;
        QTest::newRow("leading blank") << " 1" << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("infinity") << "inf" << -1.0;
        // 400 nines exceed the largest double, about 1.8e308, and must be refused and not read as
        // infinity.
        QTest::newRow("very long") << QString(400, QLatin1Char('9')) << -1.0;
    }

    void numbersInEveryLocale()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        // The three locales disagree on the comma: the C locale and US English use a point for
        // decimals, and US English groups with commas, while Russian uses the comma for decimals.
        for (const QLocale &locale :
             {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
              QLocale(QLocale::Russian, QLocale::Russia)}) {
            const DefaultLocale scope(locale);
            QCOMPARE(readNumber(text).value_or(-1), number);
        }
    }

    // The conversions and the digit rule take a comma where they take a point.
    void commaInEveryLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("fitsProgram");
        QTest::addColumn<bool>("fitsCoefficient");
        QTest::addColumn<int>("tenKiloOhms");
        QTest::addColumn<quint64>("kiloOhms");

        QTest::newRow("2,5 GOhm") << "2,5" << int(GOhm) << true << true << 250000
                                  << quint64(2500000);
        QTest::newRow("1,05 MOhm") << "1,05" << int(MOhm) << true << true << 105 << quint64(1050);
        // Three decimals are one too many for a program but right for a coefficient. The
        // conversions do not apply the digit rule: 125.5 units are cut to 125, while 1255 kOhm is
        // exact.
        QTest::newRow("1,255 MOhm")
            << "1,255" << int(MOhm) << false << true << 125 << quint64(1255);
        QTest::newRow("2,56 TOhm")
            << "2,56" << int(TOhm) << true << true << 256000000 << quint64(2560000000);
        QTest::newRow("50, kOhm") << "50," << int(KOhm) << true << true << 5 << quint64(50);
        // The two conversions treat a remainder differently: 50.5 kOhm is cut to 5 units of 10
        // kOhm but rounded to 51 kOhm.
        QTest::newRow("50,5 kOhm") << "50,5" << int(KOhm) << false << false << 5 << quint64(51);
        QTest::newRow("2,5.1 GOhm") << "2,5.1" << int(GOhm) << false << false << 0 << quint64(0);
    }

    void commaInEveryLocale()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(bool, fitsProgram);
        QFETCH(bool, fitsCoefficient);
        QFETCH(int, tenKiloOhms);
        QFETCH(quint64, kiloOhms);
        for (const QLocale &locale :
             {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
              QLocale(QLocale::Russian, QLocale::Russia)}) {
            const DefaultLocale scope(locale);
            // Without its third argument fitsRange applies the program limits.
            QCOMPARE(fitsRange(text, range), fitsProgram);
            QCOMPARE(fitsRange(text, range, true), fitsCoefficient);
            QCOMPARE(value10k(text, range), tenKiloOhms);
            QCOMPARE(valueKOhm(text, range), kiloOhms);
            // The comma is on the program grid where the point is.
            QString pointed = text;
            // The acceptable check has no column of its own; it is compared with the result for
            // the same text written with a point. For "2,5.1" that gives "2.5.1", which is no
            // number either.
            pointed.replace(QLatin1Char(','), QLatin1Char('.'));
            QCOMPARE(isAcceptable(text, range), isAcceptable(pointed, range));
        }
        // Shown texts keep the point, which reads back the same.
        QCOMPARE(value10k(numberText(1.05), MOhm), 105);
    }

    void farBeyondEveryRange()
    {
        // No wrap-around into a plausible value, no overflow on the way.
        QCOMPARE(value10k(QStringLiteral("21.5"), TOhm), 0);
        // 300 nines are about 1e300, still finite as a double, so the size has to be checked
        // before the cast to an integer. In kOhm the value would be about 1e309, beyond the double
        // range itself.
        QCOMPARE(value10k(QString(300, QLatin1Char('9')), TOhm), 0);
        QCOMPARE(valueKOhm(QString(300, QLatin1Char('9')), TOhm), quint64(0));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
VRC_TEST(TestResistanceRules)
#include "tst_resistancerules.moc"
