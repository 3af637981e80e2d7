/*
 * Drives a resistance entry row through key presses, its range selector and its setters, then
 * checks the resulting text, range, colours and numbers. The rows come in two kinds: number 0 with
 * buttons is a program row, and number 7 without them is a coefficient row, which takes one more
 * MOhm decimal and accepts values a program row marks as invalid. The same resistance appears as
 * text in the unit of the range, as a count of kOhm and as a count of 10 kOhm steps, and the tests
 * convert between the three. A number set by code is held exactly until the text or the range is
 * edited, after which the text decides. Validity is settled during painting, so tests render the
 * row before they trust it.
 */
#include "defaultlocale.h"
#include "panel/qmylineedit.h"
#include "programs/qreditor.h"
#include "programs/resistancerules.h"
#include "testmain.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace Resistance;

namespace {

// A non-zero number makes a coefficient row, and the number shows in its label, here as R7.
constexpr int Coefficient = 7;

// Expected background of the selector for a range, and of the value field while its value is
// valid. TOhm is the default branch, so an unknown range would also compare as TOhm.
QColor rangeColour(int range)
{
    switch (range) {
    case KOhm:
        return {200, 200, 200};
    case MOhm:
        return {200, 255, 200};
    case GOhm:
        return {200, 200, 255};
    default:
        return {255, 200, 200};
    }
}

// Paler than the TOhm colour (255, 200, 200), so a comparison can tell an invalid field from a
// valid TOhm one.
const QColor Invalid(255, 230, 230);

// Names the Active group explicitly, so the answer does not depend on whether the widget's window
// has focus during the test run.
QColor activeBase(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Base);
}

// The row judges its value while painting.
QColor paintedFieldBase(QREditor &row)
{
    // Grabbing renders the row into a pixmap, which runs the paint code without the row being
    // shown on screen. Reading the palette before this would give the colour of an earlier state.
    row.grab();
    return activeBase(row.valueField());
}

// Sends the keys one at a time, so each is accepted or refused against the text left by those
// before it. A string such as "12k" therefore mixes digits and a range choice.
void type(QREditor &row, const QString &keys)
{
    QTest::keyClicks(row.valueField(), keys);
}

// Deletes backwards from the cursor, which stands at the end after typing. The loop ends only when
// the text is empty, so it relies on Backspace always removing something. The chosen range is not
// touched.
void clear(QREditor &row)
{
    while (!row.text().isEmpty())
        QTest::keyClick(row.valueField(), Qt::Key_Backspace);
}

// Both lists follow the order of the selector, since a name is translated by its position: "GOhm"
// is at 2 and gives the Russian name at 2.
const QStringList EnglishRanges {"KOhm", "MOhm", "GOhm", "TOhm"};
const QStringList RussianRanges {"КОм", "МОм", "ГОм", "ТОм"};

// The Russian range names, as the catalogue gives them.
class RussianRangeNames : public QTranslator
{
public:
    // A translator with no file loaded counts as empty, and Qt sends no LanguageChange event when
    // an empty one is installed. Without this override the row would never hear of the switch.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, so texts of other contexts,
        // and unknown texts of this one, fall through to the source text.
        if (qstrcmp(context, "QREditor") != 0)
            return {};
        const qsizetype at = EnglishRanges.indexOf(QLatin1String(source));
        return at < 0 ? QString() : RussianRanges[at];
    }
};

// A language switch reaches the widgets through posted events.
void switchLanguage(QTranslator *russian, bool on)
{
    if (on)
        QCoreApplication::installTranslator(russian);
    else
        QCoreApplication::removeTranslator(russian);
    // A null receiver means the events of all objects. Delivering them here lets the caller read
    // the new names straight away, with no event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// What a selector holding these names needs in the style and font given.
int neededWidth(const QStringList &names, const QFont &font)
{
    QComboBox probe;
    probe.setFont(font);
    probe.addItems(names);
    return probe.sizeHint().width();
}

QStringList itemTexts(const QComboBox *selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts.append(selector->itemText(i));
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills the table
// for the slot of the same name, which is then called once per table row and reads the columns
// with QFETCH. The column names and types in the two must match. Each test builds its own editor
// row, so no state passes from one to the next.
class TestQREditor : public QObject
{
    Q_OBJECT

    DefaultLocale m_english {QLocale(QLocale::English, QLocale::UnitedStates)};

private slots:
    void startingState()
    {
        QREditor program(nullptr, 0, true);
        QCOMPARE(program.range(), int(MOhm));
        QCOMPARE(program.text(), QString());
        QVERIFY(!program.isValid());
        // The row is never shown, so isVisible would be false for both kinds. isHidden tells
        // whether a button was explicitly hidden.
        QVERIFY(!program.addButton()->isHidden());
        QVERIFY(!program.removeButton()->isHidden());
        QCOMPARE(activeBase(program.rangeSelector()), rangeColour(MOhm));
        QCOMPARE(paintedFieldBase(program), Invalid);

        QREditor coefficient(nullptr, Coefficient, false);
        QCOMPARE(coefficient.range(), int(MOhm));
        // An empty coefficient row counts as valid, while an empty program row does not.
        QVERIFY(coefficient.isValid());
        QCOMPARE(coefficient.label()->text(), QStringLiteral("R7"));
        QVERIFY(coefficient.addButton()->isHidden());
        QVERIFY(coefficient.removeButton()->isHidden());
        QCOMPARE(paintedFieldBase(coefficient), rangeColour(MOhm));
    }

    // Each table row gives the keys typed and the text and range that must be left. A refused key
    // leaves the text alone, and the keys after it are still tried.
    void typing_data()
    {
        QTest::addColumn<bool>("coefficient");
        QTest::addColumn<int>("startRange");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");

        // A separator typed first gets a zero in front. A lone comma turns into a point here,
        // whereas one typed after a digit stays a comma.
        QTest::newRow("point alone") << false << int(MOhm) << "."
                                     << "0." << int(MOhm);
        QTest::newRow("comma alone") << false << int(MOhm) << ","
                                     << "0." << int(MOhm);
        QTest::newRow("point then digits") << false << int(MOhm) << ".5"
                                           << "0.5" << int(MOhm);
        // A unit letter picks its range and does not enter the text; either case of the letter
        // works.
        QTest::newRow("k picks kOhm") << false << int(MOhm) << "12k"
                                      << "12" << int(KOhm);
        QTest::newRow("K picks kOhm") << false << int(MOhm) << "12K"
                                      << "12" << int(KOhm);
        QTest::newRow("g picks GOhm") << false << int(MOhm) << "123.45g"
                                      << "123.45" << int(GOhm);
        // TOhm goes up to 20, so switching cuts the text from the end until it fits: 123.45,
        // 123.4, 123. and 123 are all refused, and 12 stays.
        QTest::newRow("t trims what TOhm refuses") << false << int(MOhm) << "123.45t"
                                                   << "12" << int(TOhm);
        QTest::newRow("t picks TOhm") << false << int(KOhm) << "5t"
                                      << "5" << int(TOhm);
        QTest::newRow("m in MOhm is refused") << false << int(MOhm) << "12m"
                                              << "12" << int(MOhm);
        QTest::newRow("M in MOhm is refused") << false << int(MOhm) << "12M"
                                              << "12" << int(MOhm);
        QTest::newRow("m in kOhm picks MOhm") << false << int(KOhm) << "12m"
                                              << "12" << int(MOhm);
        QTest::newRow("other letter") << false << int(MOhm) << "12x"
                                      << "12" << int(MOhm);
        QTest::newRow("minus sign") << false << int(MOhm) << "-5"
                                    << "5" << int(MOhm);
        // A program row takes two decimals in MOhm and a coefficient row three, so the same kind
        // of input stops one digit later in the next case.
        QTest::newRow("third MOhm decimal") << false << int(MOhm) << "1.234"
                                            << "1.23" << int(MOhm);
        QTest::newRow("third MOhm decimal, coefficient") << true << int(MOhm) << "1.2345"
                                                         << "1.234" << int(MOhm);
        // The fourth digit would make 1000, above what MOhm takes, so only that key is lost.
        QTest::newRow("MOhm above 999") << false << int(MOhm) << "1000"
                                        << "100" << int(MOhm);
        // kOhm takes no decimals but does let the point in, so the text ends in "50." and the last
        // 5 is refused.
        QTest::newRow("kOhm decimal") << false << int(KOhm) << "50.5"
                                      << "50." << int(KOhm);
        // At the upper limit even the point is refused, because nothing above 20 could follow it.
        // Below the limit, as in the next case, four decimals are taken.
        QTest::newRow("TOhm 20.0") << false << int(TOhm) << "20.0"
                                   << "20" << int(TOhm);
        QTest::newRow("TOhm 19.99999") << false << int(TOhm) << "19.99999"
                                       << "19.9999" << int(TOhm);
        // Only the second point is lost; the 3 after it is accepted and joins the decimals.
        QTest::newRow("second point") << false << int(GOhm) << "1.2.3"
                                      << "1.23" << int(GOhm);
    }

    void typing()
    {
        QFETCH(bool, coefficient);
        QFETCH(int, startRange);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, range);

        QREditor row(nullptr, coefficient ? Coefficient : 0, !coefficient);
        // The range comes first, since it decides which of the following keys are accepted.
        row.setRange(startRange);
        type(row, keys);
        QCOMPARE(row.text(), text);
        QCOMPARE(row.range(), range);
        QCOMPARE(activeBase(row.rangeSelector()), rangeColour(range));
    }

    void validityShows_data()
    {
        QTest::addColumn<bool>("coefficient");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("colour");

        // The valid limits belong to the range and not to the resistance alone: 0.07 MOhm is
        // invalid in a program row, although it is 70 kOhm and validityFollowsEdits accepts 50
        // entered in kOhm. The coefficient cases repeat two of the invalid inputs and expect them
        // to pass.
        QTest::newRow("12 kOhm") << false << "12k" << false << Invalid;
        QTest::newRow("950 kOhm") << false << "950k" << true << rangeColour(KOhm);
        QTest::newRow("1.05 MOhm") << false << "1.05" << true << rangeColour(MOhm);
        QTest::newRow("0.07 MOhm") << false << "0.07" << false << Invalid;
        QTest::newRow("0 GOhm") << false << "0g" << false << Invalid;
        QTest::newRow("1.2345 GOhm") << false << "1.2345g" << true << rangeColour(GOhm);
        QTest::newRow("20 TOhm") << false << "20t" << true << rangeColour(TOhm);
        QTest::newRow("coefficient 12 kOhm") << true << "12k" << true << rangeColour(KOhm);
        QTest::newRow("coefficient 0.07 MOhm") << true << "0.07" << true << rangeColour(MOhm);
    }

    void validityShows()
    {
        QFETCH(bool, coefficient);
        QFETCH(QString, keys);
        QFETCH(bool, valid);
        QFETCH(QColor, colour);

        QREditor row(nullptr, coefficient ? Coefficient : 0, !coefficient);
        type(row, keys);
        // The painted colour is read first because that paint also updates the flag isValid
        // returns on the next line.
        QCOMPARE(paintedFieldBase(row), colour);
        QCOMPARE(row.isValid(), valid);
    }

    void validityFollowsEdits()
    {
        QREditor row(nullptr, 0, true);
        type(row, QStringLiteral("12k"));
        QCOMPARE(paintedFieldBase(row), Invalid);
        clear(row);
        // The range picked by the earlier k outlives the cleared text, so this is 50 kOhm, and the
        // field takes the kOhm colour.
        type(row, QStringLiteral("50"));
        QCOMPARE(paintedFieldBase(row), rangeColour(KOhm));
        QVERIFY(row.isValid());

        // Emptying clears the flag at once, before any repaint.
        clear(row);
        QVERIFY(!row.isValid());
        QCOMPARE(paintedFieldBase(row), Invalid);
    }

    void rangeChangeTrims_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");

        // Characters are dropped from the end until the new range accepts the text. 1.2345 loses
        // its decimals but keeps the point in kOhm, and 999.99 shrinks through 999 and 99 to 9,
        // the first text not above 20 TOhm.
        QTest::newRow("GOhm to kOhm") << int(GOhm) << "1.2345" << int(KOhm) << "1.";
        QTest::newRow("MOhm to kOhm") << int(MOhm) << "999.99" << int(KOhm) << "999.";
        QTest::newRow("TOhm to MOhm") << int(TOhm) << "19.9999" << int(MOhm) << "19.99";
        QTest::newRow("GOhm to TOhm") << int(GOhm) << "999.99" << int(TOhm) << "9";
        QTest::newRow("fits already") << int(MOhm) << "1.05" << int(GOhm) << "1.05";
    }

    void rangeChangeTrims()
    {
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(int, to);
        QFETCH(QString, text);

        QREditor row(nullptr, 0, true);
        // The range values double as selector indexes, so this takes the path of a user picking an
        // entry, not that of setRange.
        row.rangeSelector()->setCurrentIndex(from);
        type(row, keys);
        // Proves that the keys went in whole, so a shorter text below can only come from the range
        // change.
        QCOMPARE(row.text(), keys);
        row.rangeSelector()->setCurrentIndex(to);
        QCOMPARE(row.text(), text);
        QCOMPARE(activeBase(row.rangeSelector()), rangeColour(to));
        // The trimmed text is what a refused key restores.
        type(row, QStringLiteral("x"));
        QCOMPARE(row.text(), text);
    }

    void setRangeColoursTheSelector()
    {
        QREditor row(nullptr, 0, true);
        // A new row starts at MOhm, so beginning with TOhm and ending with MOhm makes every step a
        // real change of range.
        for (int range : {TOhm, KOhm, GOhm, MOhm}) {
            row.setRange(range);
            QCOMPARE(row.range(), range);
            QCOMPARE(activeBase(row.rangeSelector()), rangeColour(range));
        }
    }

    // Zero has no text of its own: the setter picks kOhm and leaves the text standing. 750 stays
    // whole because it fits kOhm; a text with decimals would be trimmed, as
    // anotherSetReplacesTheSetValue shows.
    void zeroValueKeepsTheText()
    {
        QREditor row(nullptr, 0, true);
        type(row, QStringLiteral("750"));
        row.setValue10k(0);
        QCOMPARE(row.range(), int(KOhm));
        QCOMPARE(row.text(), QStringLiteral("750"));

        QREditor empty(nullptr, 0, true);
        empty.setValue10k(0);
        QCOMPARE(empty.range(), int(KOhm));
        QCOMPARE(empty.text(), QString());
    }

    // Values count steps of 10 kOhm and sit on both sides of each change of range. 99 is 990 kOhm,
    // while 100 is 1000 kOhm and shows as 1 MOhm; 99999 is 999.99 MOhm, and 100000 becomes 1 GOhm.
    // The last, 2000000000, is 20 TOhm and still fits a signed 32-bit int.
    void tenKiloOhmRoundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << 5 << "50";
        QTest::newRow("99") << 99 << "990";
        QTest::newRow("100") << 100 << "1";
        QTest::newRow("99999") << 99999 << "999.99";
        QTest::newRow("100000") << 100000 << "1";
        QTest::newRow("123450") << 123450 << "1.2345";
        QTest::newRow("99999000") << 99999000 << "999.99";
        QTest::newRow("100000000") << 100000000 << "1";
        QTest::newRow("1999990000") << 1999990000 << "19.9999";
        QTest::newRow("2000000000") << 2000000000 << "20";
    }

    void tenKiloOhmRoundTrip()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QREditor row(nullptr, 0, true);
        row.setValue10k(value);
        QCOMPARE(row.text(), text);
        // The text produced by the setter must also be one that a user could have typed in that
        // range.
        QVERIFY(row.fitsRange(row.text()));
        QCOMPARE(row.value10k(), value);
        // A value loaded into the row is the text a refused key goes back to.
        type(row, QStringLiteral("x"));
        QCOMPARE(row.text(), text);
    }

    // Values count single kOhm: 1150 is 1.15 MOhm and 2560000000 is 2.56 TOhm. The largest ones
    // exceed a signed 32-bit int, hence the unsigned column. Each has at most three decimals, the
    // number a coefficient row can show and take back.
    void kiloOhmRoundTrip_data()
    {
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << 999u << "999";
        QTest::newRow("1000") << 1000u << "1";
        QTest::newRow("1150") << 1150u << "1.15";
        QTest::newRow("999999") << 999999u << "999.999";
        QTest::newRow("1000000") << 1000000u << "1";
        QTest::newRow("999999000") << 999999000u << "999.999";
        QTest::newRow("1000000000") << 1000000000u << "1";
        QTest::newRow("2560000000") << 2560000000u << "2.56";
        QTest::newRow("4294000000") << 4294000000u << "4.294";
    }

    void kiloOhmRoundTrip()
    {
        QFETCH(unsigned, value);
        QFETCH(QString, text);
        QREditor row(nullptr, Coefficient, false);
        row.setValueKOhm(value);
        QCOMPARE(row.text(), text);
        QVERIFY(row.fitsRange(row.text()));
        QCOMPARE(row.valueKOhm(), quint64(value));
    }

    // A comma is the decimal separator typed in this interface, whatever the
    // locale the program runs in; it was once dropped, making 2,5 into 25.
    void commaTypedInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("coefficient");
        QTest::addColumn<int>("startRange");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tenKiloOhms");
        QTest::addColumn<quint64>("kiloOhms");

        const QList<std::pair<const char *, QLocale>> locales {
            {"C", QLocale::c()},
            {"English", QLocale(QLocale::English, QLocale::UnitedStates)},
            {"Russian", QLocale(QLocale::Russian, QLocale::Russia)}};
        for (const auto &[name, locale] : locales) {
            // The locale name is added to each tag, so that a failure shows which locale it came
            // from.
            const QByteArray in = QByteArray(", ") + name;
            QTest::newRow("coefficient 2,5 GOhm" + in) << locale << true << int(GOhm) << "2,5"
                                                       << "2,5" << 250000 << quint64(2500000);
            QTest::newRow("coefficient 2,5 then g" + in) << locale << true << int(MOhm) << "2,5g"
                                                         << "2,5" << 250000 << quint64(2500000);
            QTest::newRow("program 2,5 GOhm" + in) << locale << false << int(GOhm) << "2,5"
                                                   << "2,5" << 250000 << quint64(2500000);
            QTest::newRow("program 1,05 MOhm" + in) << locale << false << int(MOhm) << "1,05"
                                                    << "1,05" << 105 << quint64(1050);
            // The first separator rules out the other kind too: the point is dropped and the 3
            // becomes a second decimal, giving 1,23 GOhm.
            QTest::newRow("a point after a comma is refused" + in)
                << locale << false << int(GOhm) << "1,2.3"
                << "1,23" << 123000 << quint64(1230000);
            QTest::newRow("a second comma is refused" + in) << locale << true << int(MOhm) << "1,,5"
                                                            << "1,5" << 150 << quint64(1500);
        }
    }

    void commaTypedInEveryLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, coefficient);
        QFETCH(int, startRange);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, tenKiloOhms);
        QFETCH(quint64, kiloOhms);

        // Created before the row, so that the row is both built and typed into under this locale.
        const DefaultLocale scope(locale);
        QREditor row(nullptr, coefficient ? Coefficient : 0, !coefficient);
        row.setRange(startRange);
        type(row, keys);
        QCOMPARE(row.text(), text);
        QCOMPARE(row.value10k(), tenKiloOhms);
        QCOMPARE(row.valueKOhm(), kiloOhms);
        // Only program rows are checked for validity here.
        if (!coefficient) {
            QCOMPARE(paintedFieldBase(row), rangeColour(row.range()));
            QVERIFY(row.isValid());
        }
    }

    // Saving a row the engineer did not touch writes back what the
    // instrument holds, not the six digits the row shows.
    void setValueReadsBackExactly_data()
    {
        QTest::addColumn<bool>("inKiloOhms"); // else in units of 10 kOhm
        QTest::addColumn<quint64>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("1234567 kOhm") << true << quint64(1234567) << "1.23457";
        QTest::newRow("4294967295 kOhm") << true << quint64(4294967295) << "4.29497";
        QTest::newRow("999 kOhm") << true << quint64(999) << "999";
        QTest::newRow("999999999 kOhm") << true << quint64(999999999) << "1000";
        QTest::newRow("99999999 x 10 kOhm") << false << quint64(99999999) << "1000";
        QTest::newRow("123456789 x 10 kOhm") << false << quint64(123456789) << "1.23457";
        QTest::newRow("2147483647 x 10 kOhm") << false << quint64(2147483647) << "21.4748";
    }

    void setValueReadsBackExactly()
    {
        QFETCH(bool, inKiloOhms);
        QFETCH(quint64, value);
        QFETCH(QString, text);

        QREditor row(nullptr, Coefficient, false);
        if (inKiloOhms)
            row.setValueKOhm(unsigned(value));
        else
            row.setValue10k(int(value));
        // The product is formed in 64 bits, since 2147483647 times 10 does not fit in 32.
        const quint64 kiloOhms = inKiloOhms ? value : value * 10;
        QCOMPARE(row.text(), text);
        QCOMPARE(row.valueKOhm(), kiloOhms);
        // Reading in steps of 10 kOhm drops the last digit instead of rounding: 1234567 kOhm gives
        // 123456.
        QCOMPARE(quint64(row.value10k()), kiloOhms / 10);

        // Keys the row refuses leave text and range as they were, and the value.
        const QString unitOfRange = QString(QStringLiteral("kmgt")[row.range()]);
        type(row, QStringLiteral("x") + unitOfRange);
        QCOMPARE(row.text(), text);
        QCOMPARE(row.valueKOhm(), kiloOhms);
    }

    void editReplacesTheSetValue()
    {
        // 1999999999 shows as 20 TOhm, which a program row may edit.
        QREditor program(nullptr, 0, true);
        // This is 19.99999999 TOhm, which six digits round to 20. The exact number is still read
        // back until the first edit.
        program.setValue10k(1999999999);
        QCOMPARE(program.text(), QStringLiteral("20"));
        QCOMPARE(program.value10k(), 1999999999);
        // Leaves "2", so the value is now 2 TOhm, or 200000000 steps, taken from the text.
        QTest::keyClick(program.valueField(), Qt::Key_Backspace);
        QCOMPARE(program.value10k(), 200000000);
        // Typed back as it was shown, the text still rules.
        type(program, QStringLiteral("0"));
        QCOMPARE(program.text(), QStringLiteral("20"));
        QCOMPARE(program.value10k(), 2000000000);

        QREditor coefficient(nullptr, Coefficient, false);
        coefficient.setValueKOhm(1234567);
        // Selects the whole text, so the first key typed replaces it. The range stays GOhm, which
        // makes the 1.234 left by the refused fifth key worth 1234000 kOhm.
        QTest::keyClick(coefficient.valueField(), Qt::Key_A, Qt::ControlModifier);
        type(coefficient, QStringLiteral("1.2345"));
        QCOMPARE(coefficient.text(), QStringLiteral("1.234"));
        QCOMPARE(coefficient.valueKOhm(), quint64(1234000));
    }

    void rangeChangeReplacesTheSetValue_data()
    {
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("kiloOhms");

        // The set value 1234567 kOhm shows as 1.23457 GOhm. Picking another range cuts it to the
        // three decimals a coefficient row takes, and the value is then read from what is left:
        // 1.234 is 1234 kOhm in MOhm and 1234000000 kOhm in TOhm.
        QTest::newRow("trimmed") << 1234567u << int(MOhm) << "1.234" << quint64(1234);
        QTest::newRow("text fits as it is")
            << 1234567u << int(TOhm) << "1.234" << quint64(1234000000);
        QTest::newRow("whole number") << 2000000u << int(MOhm) << "2" << quint64(2000);
    }

    void rangeChangeReplacesTheSetValue()
    {
        QFETCH(unsigned, value);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(quint64, kiloOhms);

        QREditor row(nullptr, Coefficient, false);
        row.setValueKOhm(value);
        row.rangeSelector()->setCurrentIndex(to);
        QCOMPARE(row.text(), text);
        QCOMPARE(row.valueKOhm(), kiloOhms);
        // Going back does not bring the set value back.
        row.rangeSelector()->setCurrentIndex(GOhm);
        // The expected value is worked out from the text now shown: 1.234 back in GOhm is 1234000
        // kOhm, not the 1234567 first set.
        QCOMPARE(row.valueKOhm(), Resistance::valueKOhm(row.text(), GOhm));
    }

    void anotherSetReplacesTheSetValue()
    {
        QREditor row(nullptr, Coefficient, false);
        row.setValueKOhm(1234567);
        // 123450 steps of 10 kOhm are 1234500 kOhm. The two setters share one held value, so the
        // later call wins whichever unit it uses.
        row.setValue10k(123450);
        QCOMPARE(row.valueKOhm(), quint64(1234500));
        row.setValueKOhm(1234567);
        // Nothing to show: kOhm is picked, and the text trimmed to it rules.
        row.setValueKOhm(0);
        QCOMPARE(row.range(), int(KOhm));
        QCOMPARE(row.text(), QStringLiteral("1."));
        QCOMPARE(row.valueKOhm(), quint64(1));
    }

    // The English range names are longer than the Russian ones: a row built
    // in Russian and switched to English once showed "KOhr", "MOhn", "GOhn".
    void selectorFitsEveryLanguage_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("coefficient row") << Coefficient;
        QTest::newRow("program row") << 0;
    }

    void selectorFitsEveryLanguage()
    {
        QFETCH(int, number);
        RussianRangeNames russian;
        switchLanguage(&russian, true);
        // The other tests run in the source language, whatever fails here.
        const auto english = qScopeGuard([&russian] { switchLanguage(&russian, false); });
        // Built while Russian is active, so the selector is first sized for the shorter names and
        // must grow when English comes back.
        QREditor row(nullptr, number, number == 0);
        const QComboBox *selector = row.rangeSelector();
        QCOMPARE(itemTexts(selector), RussianRanges);
        QVERIFY(selector->width() >= neededWidth(RussianRanges, selector->font()));

        switchLanguage(&russian, false);
        QCOMPARE(itemTexts(selector), EnglishRanges);
        QVERIFY2(selector->width() >= neededWidth(EnglishRanges, selector->font()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(selector->width())
                                .arg(neededWidth(EnglishRanges, selector->font()))));

        switchLanguage(&russian, true);
        QCOMPARE(itemTexts(selector), RussianRanges);
        QVERIFY(selector->width() >= neededWidth(RussianRanges, selector->font()));
    }

    void selectorFollowsTheFont()
    {
        QREditor row(nullptr, Coefficient, false);
        QFont large = row.font();
        large.setPointSize(large.pointSize() * 3);
        row.setFont(large);
        // Delivers what the font change posted to the row, so the widths below are read after it
        // has been handled.
        QCoreApplication::sendPostedEvents(&row);
        const QComboBox *selector = row.rangeSelector();
        QCOMPARE(selector->font().pointSize(), large.pointSize());
        QVERIFY(selector->width() >= neededWidth(EnglishRanges, large));
        const int r29 = QFontMetrics(large).horizontalAdvance(QStringLiteral("R29"));
        // The label must have room for a two-digit number in the large font, although this row
        // shows only R7.
        QVERIFY(row.label()->width() > r29);
    }

    void buttonsAndKeysSignal()
    {
        QREditor row(nullptr, 0, true);
        QSignalSpy add(&row, &QREditor::addNextResistanceClicked);
        QSignalSpy remove(&row, &QREditor::removeThisResistanceClicked);

        // Return and the keypad's Enter are separate keys in Qt. Both must ask for the next row
        // just as the add button does, which makes three signals in all.
        QTest::keyClick(row.valueField(), Qt::Key_Return);
        QTest::keyClick(row.valueField(), Qt::Key_Enter);
        QTest::mouseClick(row.addButton(), Qt::LeftButton);
        QCOMPARE(add.size(), 3);
        for (const QList<QVariant> &arguments : add)
            QCOMPARE(arguments.at(0).value<QREditor *>(), &row);
        QCOMPARE(remove.size(), 0);

        QTest::mouseClick(row.removeButton(), Qt::LeftButton);
        QCOMPARE(remove.size(), 1);
        // The signal carries the row that sent it, so a receiver can tell which of several rows to
        // remove.
        QCOMPARE(remove.at(0).at(0).value<QREditor *>(), &row);
        QCOMPARE(add.size(), 3);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// once the class is complete.
VRC_TEST(TestQREditor)
#include "tst_qreditor.moc"
