/*
 * Checks how packed display numbers, resistances and recorded values turn into text, numbers and
 * CSV lines. Each _data table feeds its rows to the test of the same name, and displayNumber()
 * packs the inputs for the first two tables. Resistances and recorded values count in steps of 10
 * kOhm, so 1234 means 12.34 MOhm throughout. The tests that write files do so in a temporary
 * directory that is removed when they end.
 */
#include "panel/displayformat.h"
#include "testmain.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Lets the optional serve as the type of a test data column.
Q_DECLARE_METATYPE(std::optional<qint32>)

namespace {

// A display number the way the instrument packs it.
quint32 displayNumber(int integerDigits, quint32 integer, bool point, int fractionDigits,
                      quint32 fraction)
{
    // The integer part starts at bit 0, the fraction at bit 10, the two digit counts at bits 26
    // and 28, and the point is bit 31. Nothing is masked, so an integer above 1023 or a fraction
    // above 65535 would spill into the next field.
    return integer | fraction << 10 | quint32(integerDigits) << 26 | quint32(fractionDigits) << 28
        | (point ? 0x80000000u : 0u);
}

} // namespace

class TestDisplayFormat : public QObject
{
    Q_OBJECT
private slots:
    // Text and value are expected to treat the fields differently: the text pads or cuts each part
    // to its digit count, while the value uses the whole fields. For the first row that is "05"
    // and "070" against 5 + 70/1000 = 5.07.
    void displayNumbers_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading zeros both sides")
            << displayNumber(2, 5, true, 3, 70) << true << "05.070" << 5.07;
        QTest::newRow("integer cut to its digits")
            << displayNumber(1, 123, false, 0, 0) << true << "3" << 123.0;
        // The text keeps the last two digits, 45, but the value is 1 + 12345/100 = 124.45.
        QTest::newRow("fraction cut to its digits")
            << displayNumber(1, 1, true, 2, 12345) << true << "1.45" << 124.45;
        QTest::newRow("plain") << displayNumber(2, 12, true, 2, 34) << true << "12.34" << 12.34;
        // With no fraction digits the divisor is 1, so the value is 7 + 9 = 16.
        QTest::newRow("point without fraction digits")
            << displayNumber(1, 7, true, 0, 9) << true << "7." << 16.0;
        QTest::newRow("no point: fraction field ignored in value")
            << displayNumber(3, 500, false, 0, 9) << true << "500" << 500.0;
        // Presence depends on the integer digits: without them the number counts as absent,
        // although a text and a value still come out.
        QTest::newRow("only a fraction") << displayNumber(0, 0, true, 1, 5) << false << ".5" << 0.5;
        QTest::newRow("no digits and no point")
            << displayNumber(0, 5, false, 2, 12) << false << "" << 5.0;
        QTest::newRow("all zero") << 0u << false << "" << 0.0;
    }

    void displayNumbers()
    {
        QFETCH(quint32, number);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(displayNumberPresent(number), present);
        QCOMPARE(displayNumberText(number), text);
        // QCOMPARE compares doubles approximately, so sums such as 5 + 0.07 need not match the
        // literal bit for bit.
        QCOMPARE(displayNumberValue(number), value);
    }

    // One recorded step is 10 kOhm, so a MOhm number is multiplied by 100, GOhm by 100000 and TOhm
    // by 100000000, while kOhm is divided by 10. Units outside 0 to 3 give an empty optional.
    void recordedValues_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<int>("unit");
        QTest::addColumn<std::optional<qint32>>("recorded");
        QTest::newRow("MOhm") << displayNumber(2, 12, true, 2, 34) << 0
                              << std::optional<qint32>(1234);
        // In doubles 0.29 * 100 comes out just below 29, so plain truncation would record 28.
        QTest::newRow("MOhm, truncation saved by the offset")
            << displayNumber(1, 0, true, 2, 29) << 0 << std::optional<qint32>(29);
        QTest::newRow("GOhm") << displayNumber(1, 5, false, 0, 0) << 1
                              << std::optional<qint32>(500000);
        QTest::newRow("GOhm with fraction")
            << displayNumber(1, 1, true, 1, 5) << 1 << std::optional<qint32>(150000);
        QTest::newRow("TOhm") << displayNumber(1, 1, true, 4, 2345) << 2
                              << std::optional<qint32>(123450000);
        // 1023.65535 TOhm is 102365535000 steps. Taking away 23 times 2^32 leaves 3581287192,
        // which turns negative as a qint32.
        QTest::newRow("TOhm beyond 32 bits keeps the low bits")
            << displayNumber(3, 1023, true, 5, 65535) << 2
            << std::optional<qint32>(qint32(quint32(3581287192u)));
        QTest::newRow("kOhm") << displayNumber(2, 50, false, 0, 0) << 3 << std::optional<qint32>(5);
        QTest::newRow("kOhm truncates")
            << displayNumber(2, 55, false, 0, 0) << 3 << std::optional<qint32>(5);
        QTest::newRow("unknown unit")
            << displayNumber(2, 12, false, 0, 0) << 4 << std::optional<qint32>();
        QTest::newRow("negative unit")
            << displayNumber(2, 12, false, 0, 0) << -1 << std::optional<qint32>();
    }

    void recordedValues()
    {
        QFETCH(quint32, number);
        QFETCH(int, unit);
        QFETCH(std::optional<qint32>, recorded);
        QCOMPARE(recordedValue(number, unit), recorded);
    }

    // The rows sit on both sides of each unit change: kOhm below 100 steps, MOhm below 100000,
    // GOhm below 100000000, and TOhm from there on.
    void screenResistances_data()
    {
        QTest::addColumn<quint32>("r");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::newRow("kOhm") << 50u << "500" << 3;
        QTest::newRow("largest kOhm") << 99u << "990" << 3;
        QTest::newRow("smallest MOhm") << 100u << "1.00" << 0;
        QTest::newRow("MOhm") << 1234u << "12.34" << 0;
        QTest::newRow("largest MOhm") << 99999u << "999.99" << 0;
        QTest::newRow("smallest GOhm") << 100000u << "1.00" << 1;
        // The unit is picked before rounding: 999.99999 GOhm is shown as 1000.00 and does not move
        // on to TOhm.
        QTest::newRow("GOhm rounds up") << 99999999u << "1000.00" << 1;
        QTest::newRow("TOhm") << 100000000u << "1.0000" << 2;
        QTest::newRow("largest") << 4294967295u << "42.9497" << 2;
    }

    void screenResistances()
    {
        QFETCH(quint32, r);
        QFETCH(QString, text);
        QFETCH(int, unit);
        const ScreenResistance shown = formatResistance(r);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.unit, unit);
    }

    // Recorded values have no kOhm range, so zero is shown in M. Their ranges run from 1 to 3,
    // unlike the unit codes of the screen, where MOhm is 0.
    void recordedTexts_data()
    {
        QTest::addColumn<qint32>("v");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<char>("letter");
        QTest::newRow("zero") << 0 << "0.00" << 1 << 'M';
        QTest::newRow("largest M") << 99999 << "999.99" << 1 << 'M';
        QTest::newRow("smallest G, three decimals") << 100000 << "1.000" << 2 << 'G';
        // The raw value decides the number of decimals: 10.99999 G is still below 11 G, so it
        // keeps three decimals even though it rounds to 11.000.
        QTest::newRow("largest with three decimals") << 1099999 << "11.000" << 2 << 'G';
        QTest::newRow("two decimals from 11 G") << 1100000 << "11.00" << 2 << 'G';
        QTest::newRow("largest G") << 99999999 << "1000.00" << 2 << 'G';
        QTest::newRow("smallest T") << 100000000 << "1.0000" << 3 << 'T';
        QTest::newRow("negative read as unsigned") << -1 << "42.9497" << 3 << 'T';
    }

    void recordedTexts()
    {
        QFETCH(qint32, v);
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(char, letter);
        const RecordedText shown = formatValue(v);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.range, range);
        QCOMPARE(rangeLetter(shown.range), letter);
    }

    // German writes a decimal comma, so a conversion that used the default locale would give
    // "1,2346" here.
    void recordedTextIgnoresTheLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = formatValue(123456789).text;
        const QByteArray line = csvLine(1, 1234);
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the German locale would leak into later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, QStringLiteral("1.2346"));
        QCOMPARE(line, QByteArray("1;12.34 M;1234\r\n"));
    }

    void csvLines_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<qint32>("v");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("M") << 1 << 1234 << QByteArray("1;12.34 M;1234\r\n");
        QTest::newRow("G") << 2 << 500000 << QByteArray("2;5.000 G;500000\r\n");
        QTest::newRow("T") << 10 << 100000000 << QByteArray("10;1.0000 T;100000000\r\n");
        // The text reads the value as unsigned, but the last column keeps the signed number.
        QTest::newRow("negative value stays signed") << 3 << -1 << QByteArray("3;42.9497 T;-1\r\n");
    }

    void csvLines()
    {
        QFETCH(int, number);
        QFETCH(qint32, v);
        QFETCH(QByteArray, line);
        QCOMPARE(csvLine(number, v), line);
    }

    // An empty list gives no bytes at all, so there is no header line.
    void csvContentNumbersFromOne()
    {
        QCOMPARE(csvContent({}), QByteArray());
        QCOMPARE(csvContent({1234, 500000}), QByteArray("1;12.34 M;1234\r\n2;5.000 G;500000\r\n"));
    }

    void writesCsvFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        // The second write must replace the first file: a leftover or appended row for 999 would
        // break the comparison below.
        QVERIFY(writeCsvFile(path, {999}));
        QVERIFY(writeCsvFile(path, {1234, 500000}));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("1;12.34 M;1234\r\n2;5.000 G;500000\r\n"));
    }

    void unwritableCsvFileFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The directory "missing" does not exist, and the write is expected to fail rather than
        // create it.
        const QString path = dir.filePath(QStringLiteral("missing/values.csv"));
        QVERIFY(!writeCsvFile(path, {1234}));
        QVERIFY(!QFile::exists(path));
    }
};

VRC_TEST(TestDisplayFormat)
#include "tst_displayformat.moc"
