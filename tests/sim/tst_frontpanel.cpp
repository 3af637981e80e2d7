/*
 * Tests the simulated front panel: how typed keys become a packed display number, and how they
 * move the panel through its entry, program and record pages. The cases built on Panel write keys
 * as labels separated by spaces; press() turns them into codes with keyCode() and feeds them to a
 * FrontPanel, whose PanelState is then compared. number() unpacks the display number through
 * DisplayNumberEntry. The last case sends a key through the link of a SimRig and reads the status
 * report instead.
 */
#include "simrig.h"
#include "testmain.h"

#include "device/programrecord.h"
#include "device/protocol.h"
#include "sim/displaynumberentry.h"
#include "sim/panelstate.h"

#include <QTest>
#include <QtEndian>

#include <cstring>

namespace {

// Types a string into an entry: digits, ',' for the point, '<' for backspace.
DisplayNumberEntry typed(const QString &keys)
{
    DisplayNumberEntry entry;
    // A character that is not a digit has a digitValue() of -1, so the strings must keep to
    // digits, ',' and '<'.
    for (QChar c : keys) {
        if (c == QLatin1Char(','))
            entry.typePoint();
        else if (c == QLatin1Char('<'))
            entry.backspace();
        else
            entry.typeDigit(c.digitValue());
    }
    return entry;
}

// A key by its label: a digit, ",", SHIFT, START, STOP, the range keys K1..K3,
// + - ++ --, SAVE, or a raw code as #n.
int keyCode(const QString &label)
{
    // Indexed by the digit itself, so "5" gives 14. Digit 0 and STOP share code 2: it is one key,
    // and the state of the panel decides what it does. "9 0" shows 90, but "1 START STOP" ends the
    // output and leaves 1, not 10.
    static const int digitCodes[10] = {2, 12, 4, 3, 15, 14, 13, 7, 6, 5};
    static const QHash<QString, int> named = {
        {",", 11}, {"SHIFT", 1}, {"START", 10}, {"STOP", 2}, {"K1", 8},   {"K2", 0},
        {"K3", 9}, {"+", 100},   {"-", 101},    {"++", 102}, {"--", 103}, {"SAVE", 9999},
    };
    if (label.size() == 1 && label[0].isDigit())
        return digitCodes[label[0].digitValue()];
    // The number may be negative, as in "#-1". Text that is no number gives 0, which is the code
    // of K2.
    if (label.startsWith(QLatin1Char('#')))
        return label.mid(1).toInt();
    // A label that is not listed gives -1000, which belongs to no label here, so a mistyped label
    // does not turn into another key.
    return named.value(label, -1000);
}

QString repeated(const QString &label, int times)
{
    return QStringList(times, label).join(QLatin1Char(' '));
}

CalibratorSettings factoryImage(int deviceType)
{
    ManualClock clock;
    // The instrument lives only for this expression. Its image is copied into the return value
    // before the instrument, and after it the clock it points to, is destroyed.
    return VirtualInstrument(&clock, deviceType).storedImage();
}

// One program step as a test describes it. A zero among the resistances is a gap. A count smaller
// than the list leaves the last entries in the record but past its stored count.
struct Step
{
    int voltage;
    QList<qint32> resistances;
    int count = -1; // the stored count; by default the number of resistances
};

// Slots count from zero, so slot 9 is P10. The caller has to keep the steps and their resistances
// within what one record can hold.
void writeProgram(CalibratorSettings &image, int slot, const QList<Step> &steps)
{
    unsigned char *record = programRecord(image.data(), slot);
    // Clears the factory program first, as its later steps would otherwise remain behind the new
    // ones. Steps left at zero are empty and end the run.
    std::memset(record, 0, RecordLayout::Size);
    for (int block = 0; block < steps.size(); ++block) {
        const Step &step = steps[block];
        qToLittleEndian<quint16>(quint16(step.voltage),
                                 record + RecordLayout::voltageOffset(block));
        for (int entry = 0; entry < step.resistances.size(); ++entry)
            qToLittleEndian<qint32>(step.resistances[entry],
                                    record + RecordLayout::resistanceOffset(block, entry));
        // Zero is a valid count and is stored as given; only a negative one falls back to the
        // list. Five resistances with a count of 4 store 4, and without a count they store 5.
        const int count = step.count >= 0 ? step.count : int(step.resistances.size());
        qToLittleEndian<quint16>(quint16(count), record + RecordLayout::countOffset(block));
    }
}

// A front panel past its power-up logo, over a factory image.
struct Panel
{
    explicit Panel(int deviceType = 1)
        : image(factoryImage(deviceType))
        , front(image)
    {
        // The panel starts at time 0 and reaches its working screen at LogoMs; keys pressed before
        // that have no effect.
        front.powerUp(0);
        front.tick(FrontPanel::LogoMs);
    }

    void press(const QString &keys)
    {
        // The keys all come at the same moment, so no time passes that could put the panel to
        // sleep. Empty parts are skipped, so an empty string presses nothing.
        for (const QString &label : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            front.pressKey(keyCode(label), FrontPanel::LogoMs);
    }

    const PanelState &state() const { return front.state(); }
    QString number() const
    {
        return DisplayNumberEntry::fromDisplayNumber(state().displayNumber).text();
    }

    // Has to be declared before front, which is built over it. The front panel reads this image
    // live: programRunsToTheEnd() writes a program into it after construction, and front runs that
    // program.
    CalibratorSettings image;
    FrontPanel front;
};

// On the entry page, Offered means that START would apply the number shown, and Alert that it is
// applied. The two replace each other.
constexpr int Alert = PanelState::AlertFlag;
constexpr int Offered = PanelState::StartOfferedFlag;

} // namespace

class TestDisplayNumberEntry : public QObject
{
    Q_OBJECT
private slots:
    void bitLayout()
    {
        // The value is a sum: the point flag 1 << 31, three fraction digits as 3 << 28, two
        // integer digits as 2 << 26, the fraction 70 << 10 and the integer 5. The digit counts
        // keep the zeros that 5 and 70 alone would lose. For "7" only 1 << 26 and 7 remain.
        QCOMPARE(typed("05,070").displayNumber(), 0xB8011805u);
        QCOMPARE(DisplayNumberEntry::fromDisplayNumber(0xB8011805u).text(), QString("05.070"));
        QCOMPARE(typed("7").displayNumber(), 0x04000007u);
        QCOMPARE(DisplayNumberEntry().displayNumber(), 0u);
    }

    // An entry takes three digits before the point and four after it; further digits are dropped.
    // A leading point brings its own 0, which stays when backspace removes the point, so ",<"
    // leaves "0". In "12,5<<" the first backspace takes the 5 and the second the point.
    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer and fraction") << "12,5"
                                              << "12.5";
        QTest::newRow("leading zeros stay") << "05,070"
                                            << "05.070";
        QTest::newRow("point first") << ",5"
                                     << "0.5";
        QTest::newRow("second point ignored") << "1,,5"
                                              << "1.5";
        QTest::newRow("three integer digits") << "1234"
                                              << "123";
        QTest::newRow("four fraction digits") << "1,23456"
                                              << "1.2345";
        QTest::newRow("largest") << "999,9999"
                                 << "999.9999";
        QTest::newRow("backspace removes the point") << "12,5<<"
                                                     << "12";
        QTest::newRow("backspace after point first") << ",<"
                                                     << "0";
        QTest::newRow("last backspace leaves no number") << "7<"
                                                         << "";
        QTest::newRow("backspace on nothing") << "<"
                                              << "";
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        const DisplayNumberEntry entry = typed(keys);
        QCOMPARE(entry.text(), shown);
        QCOMPARE(entry.isEmpty(), shown.isEmpty());
        // Unpacking the packed number must give the same text, so the typed width survives:
        // "05.070" must not come back as "5.07".
        QCOMPARE(DisplayNumberEntry::fromDisplayNumber(entry.displayNumber()).text(), shown);
    }

    // One unit is one step of the last digit shown, so 1.25 plus 10 units is 1.35. Going up can
    // add an integer digit, as from 9 to 10, but going down keeps the width, so 10 minus 1 is 09.
    void stepping_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("shown");
        QTest::newRow("last fraction digit") << "1,25" << 1 << "1.26";
        QTest::newRow("carry into the integer") << "1,99" << 1 << "2.00";
        QTest::newRow("ten units") << "1,25" << 10 << "1.35";
        QTest::newRow("integer grows a digit") << "9" << 1 << "10";
        QTest::newRow("width kept going down") << "10" << -1 << "09";
        QTest::newRow("point without fraction steps the integer") << "12," << 1 << "13.";
        // Ten units down from 0.05 would be -0.05, so the entry stops at 0.00. Ten units up from
        // 999.9 would be 1000.9, which needs a fourth integer digit, so it stays.
        QTest::newRow("never below zero") << "0,05" << -10 << "0.00";
        QTest::newRow("never above the limits") << "999,9" << 10 << "999.9";
        // With nothing typed there is no last digit to step. Going up gives 1, here even for 10
        // units, and going down leaves the entry empty.
        QTest::newRow("up from nothing") << "" << 10 << "1";
        QTest::newRow("down from nothing") << "" << -1 << "";
    }
    void stepping()
    {
        QFETCH(QString, keys);
        QFETCH(int, units);
        QFETCH(QString, shown);
        DisplayNumberEntry entry = typed(keys);
        entry.step(units);
        QCOMPARE(entry.text(), shown);
    }
};

class TestFrontPanel : public QObject
{
    Q_OBJECT
private slots:
    // START is offered while the number is above zero, so "0.0" and an empty entry offer nothing
    // and ignore it. Once the number is applied, digits, SHIFT and range keys do nothing until
    // STOP.
    void entryPage_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("flags");
        const int mega = PanelState::MegaOhm;
        QTest::newRow("number") << "1 2 , 5"
                                << "12.5" << mega << Offered;
        QTest::newRow("digits 1-4") << ", 1 2 3 4"
                                    << "0.1234" << mega << Offered;
        QTest::newRow("digits 5-8") << ", 5 6 7 8"
                                    << "0.5678" << mega << Offered;
        QTest::newRow("digits 9 0") << "9 0"
                                    << "90" << mega << Offered;
        // While a number is shown, SHIFT works as backspace and does not turn the page. The first
        // press removes the 5 and the second the point.
        QTest::newRow("backspace removes the point") << "1 2 , 5 SHIFT SHIFT"
                                                     << "12" << mega << Offered;
        QTest::newRow("backspace to nothing") << "7 SHIFT"
                                              << "" << mega << 0;
        QTest::newRow("zero offers no start") << "0 , 0"
                                              << "0.0" << mega << 0;
        QTest::newRow("start on zero") << "0 START"
                                       << "0" << mega << 0;
        QTest::newRow("start on nothing") << "START"
                                          << "" << mega << 0;
        QTest::newRow("start applies") << "1 START"
                                       << "1" << mega << Alert;
        QTest::newRow("keys ignored while applied") << "1 START 2 , SHIFT K3 #100"
                                                    << "1" << mega << Alert;
        QTest::newRow("stop keeps the number") << "1 START STOP"
                                               << "1" << mega << Offered;
        QTest::newRow("start again") << "1 START STOP START"
                                     << "1" << mega << Alert;
        QTest::newRow("range key keeps the number") << "1 K2"
                                                    << "1" << int(PanelState::GigaOhm) << Offered;
        QTest::newRow("unknown codes") << "#16 #77 #-1 #104 1"
                                       << "1" << mega << Offered;
    }
    void entryPage()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, unit);
        QFETCH(int, flags);
        Panel panel;
        panel.press(keys);
        QCOMPARE(panel.state().mode, PanelState::Working);
        QCOMPARE(panel.state().page, PanelState::EntryPage);
        QCOMPARE(panel.number(), shown);
        QCOMPARE(int(panel.state().unitCode), unit);
        QCOMPARE(int(panel.state().entryFlags), flags);
    }

    // K1 to K3 select units by device type: MOhm, GOhm and TOhm for type 1, kOhm, MOhm and GOhm
    // for type 8, and only GOhm and TOhm on K2 and K3 for type 9. For these types, where the
    // expected unit is also the one at power-up, another range key comes first, so a key that did
    // nothing would be noticed.
    void rangeKeysFollowTheDeviceType_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("unit");
        const int kilo = PanelState::KiloOhm, mega = PanelState::MegaOhm,
                  giga = PanelState::GigaOhm, tera = PanelState::TeraOhm;
        QTest::newRow("1 at power-up") << 1 << "" << mega;
        QTest::newRow("1 K1") << 1 << "K3 K1" << mega;
        QTest::newRow("1 K2") << 1 << "K2" << giga;
        QTest::newRow("1 K3") << 1 << "K3" << tera;
        QTest::newRow("4 K3") << 4 << "K3" << tera;
        QTest::newRow("8 at power-up") << 8 << "" << mega;
        QTest::newRow("8 K1") << 8 << "K1" << kilo;
        QTest::newRow("8 K2") << 8 << "K1 K2" << mega;
        QTest::newRow("8 K3") << 8 << "K3" << giga;
        QTest::newRow("11 K1") << 11 << "K1" << kilo;
        QTest::newRow("9 at power-up has no MOhm") << 9 << "" << giga;
        QTest::newRow("9 K1 does nothing") << 9 << "K3 K1" << tera;
        QTest::newRow("9 K2") << 9 << "K3 K2" << giga;
        QTest::newRow("10 K3") << 10 << "K3" << tera;
    }
    void rangeKeysFollowTheDeviceType()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, keys);
        QFETCH(int, unit);
        Panel panel(deviceType);
        panel.press(keys);
        QCOMPARE(int(panel.state().unitCode), unit);
    }

    // Nothing is typed here, because SHIFT turns the page only while the entry is empty. From page
    // 5 it goes back to page 0.
    void shiftWalksThePagesAndWraps()
    {
        Panel panel;
        for (int page : {1, 2, 3, 4, 5, 0}) {
            panel.press("SHIFT");
            QCOMPARE(int(panel.state().page), page);
        }
    }

    // After each START, phase/step/resistance; END checks only the phase.
    void programRunsToTheEnd_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("positions");
        QTest::newRow("P1 factory") << 1 << "K1"
                                    << "2/0/0 2/0/1 2/0/2 1/1/0 2/1/0 2/1/1 END 0/0/0";
        QTest::newRow("P2 factory") << 1 << "K2"
                                    << "2/0/0 2/0/1 1/1/0 2/1/0 2/1/1 END 0/0/0";
        // Gaps in a step are skipped, a step with only a voltage passes, one with
        // only resistances runs; entries past the stored count and steps after an
        // empty one are not reached.
        QTest::newRow("P10 with gaps") << 4 << "K1"
                                       << "2/0/1 2/0/3 1/1/0 1/2/0 2/2/1 END 0/0/0";
    }
    void programRunsToTheEnd()
    {
        QFETCH(int, page);
        QFETCH(QString, pick);
        QFETCH(QString, positions);
        Panel panel;
        // Traced with START: the first step runs entries 1 and 3 (5 and 7), skips the zeros and
        // never reaches the 9, as its count is 4. Step 1 has only a voltage, so it shows phase 1
        // and the next START moves on to step 2. There entry 1, the 6, runs although the voltage
        // is 0. Step 3 is empty and ends the program before step 4.
        writeProgram(panel.image, 9,
                     {{100, {0, 5, 0, 7, 9}, 4}, {200, {}}, {0, {0, 6}}, {0, {}}, {400, {8}}});
        panel.press(repeated("SHIFT", page) + ' ' + pick);
        // This is the place of the program on its page, not its number: P10 has slot 1 on page 4.
        // Zero means that none is picked.
        const int slot = int(panel.state().programSlot);
        QVERIFY(slot != 0);
        QCOMPARE(int(panel.state().programPhase), 0);
        for (const QString &expected : positions.split(QLatin1Char(' '))) {
            panel.press("START");
            const PanelState &s = panel.state();
            QCOMPARE(int(s.programSlot), slot);
            // At the end the indexes are not compared, only the phase and the flags. One more
            // START then returns to phase 0 with the same program still picked.
            if (expected == "END") {
                QCOMPARE(int(s.programPhase), 3);
                QCOMPARE(int(s.entryFlags), 0);
                continue;
            }
            const QStringList fields = expected.split(QLatin1Char('/'));
            QCOMPARE(int(s.programPhase), fields[0].toInt());
            QCOMPARE(int(s.stepIndex), fields[1].toInt());
            QCOMPARE(int(s.resistanceIndex), fields[2].toInt());
            // Only phase 2 applies a resistance, so only it raises the alert; phase 1 stands at
            // the start of a step with nothing applied.
            QCOMPARE(int(s.entryFlags), s.programPhase == 2 ? Alert : 0);
        }
    }

    // Two STARTs bring P1 to its second resistance, phase 2 and index 1. STOP, SHIFT and a new
    // pick must each put both back to 0, and STOP and SHIFT also drop the picked program. The row
    // of keys that leave the run alone has no 0, because that is the STOP key.
    void programPageKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("resistance");
        QTest::newRow("start without a program") << "SHIFT START" << 1 << 0 << 0 << 0;
        QTest::newRow("undefined program") << "SHIFT K3 START" << 1 << 3 << 0 << 0;
        QTest::newRow("stop") << "SHIFT K1 START START STOP" << 1 << 0 << 0 << 0;
        QTest::newRow("shift stops") << "SHIFT K1 START START SHIFT" << 2 << 0 << 0 << 0;
        QTest::newRow("picking restarts") << "SHIFT K1 START START K2" << 1 << 2 << 0 << 0;
        QTest::newRow("page 4 has only P10") << repeated("SHIFT", 4) + " K2 K3" << 4 << 0 << 0 << 0;
        QTest::newRow("page 4 P10") << repeated("SHIFT", 4) + " K1" << 4 << 1 << 0 << 0;
        // Volume, brightness and the other digit keys leave the run alone.
        QTest::newRow("other keys")
            << "SHIFT K1 START START 1 3 7 9 , 4 5 + SAVE" << 1 << 1 << 2 << 1;
    }
    void programPageKeys()
    {
        QFETCH(QString, keys);
        QFETCH(int, page);
        QFETCH(int, slot);
        QFETCH(int, phase);
        QFETCH(int, resistance);
        Panel panel;
        panel.press(keys);
        const PanelState &s = panel.state();
        QCOMPARE(int(s.page), page);
        QCOMPARE(int(s.programSlot), slot);
        QCOMPARE(int(s.programPhase), phase);
        QCOMPARE(int(s.stepIndex), 0);
        QCOMPARE(int(s.resistanceIndex), resistance);
        QCOMPARE(int(s.entryFlags), phase == 2 ? Alert : 0);
        // Digits pressed on a program page must not leave a number behind.
        QCOMPARE(s.displayNumber, 0u);
    }

    // Here + and - step by one unit of the last digit and ++ and -- by ten: 1.29 becomes 1.30 and
    // 1.25 becomes 1.35. "4 --" would fall below zero and stops at 0.
    void recordPage_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typing") << "1 2 , 5 SHIFT"
                                << "12.";
        QTest::newRow("plus") << "1 , 2 9 +"
                              << "1.30";
        QTest::newRow("plus plus") << "1 , 2 5 ++"
                                   << "1.35";
        QTest::newRow("minus") << "1 0 -"
                               << "09";
        QTest::newRow("minus minus") << "4 --"
                                     << "0";
        QTest::newRow("plus from nothing") << "++"
                                           << "1";
        QTest::newRow("minus on nothing") << "-"
                                          << "";
        QTest::newRow("no start, no range") << "1 START K3 SAVE"
                                            << "1";
    }
    void recordPage()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Panel panel;
        // The leading K3 is pressed on the entry page, where it selects TOhm. That unit must still
        // hold after five SHIFTs and the typing on the record page.
        panel.press("K3 " + repeated("SHIFT", 5) + ' ' + keys);
        QCOMPARE(int(panel.state().page), int(PanelState::RecordPage));
        QCOMPARE(panel.number(), shown);
        QCOMPARE(int(panel.state().entryFlags), 0);
        QCOMPARE(int(panel.state().unitCode), int(PanelState::TeraOhm));
    }

    void recordPageShiftsBackWhenEmpty()
    {
        Panel panel;
        // The first of the last two SHIFTs removes the 1; the second finds nothing to remove and
        // leaves for the entry page.
        panel.press(repeated("SHIFT", 5) + " 1 SHIFT SHIFT");
        QCOMPARE(int(panel.state().page), int(PanelState::EntryPage));
        QCOMPARE(panel.number(), QString());

        // The host shows minus-minus where shift is: at zero it leaves too.
        panel.press(repeated("SHIFT", 5) + " 4 --");
        QCOMPARE(int(panel.state().page), int(PanelState::RecordPage));
        // The -- before this only brought 4 down to 0 and stayed on the page. Pressed again on the
        // zero, it leaves and clears the number, so the entry page starts empty.
        panel.press("--");
        QCOMPARE(int(panel.state().page), int(PanelState::EntryPage));
        QCOMPARE(panel.number(), QString());
    }

    // Presses code 14, the digit 5, in one mode after another. The same panel is used throughout,
    // so each block starts from the state and time that the one before it left.
    void keysOnlyWorkOnTheWorkingScreen()
    {
        const CalibratorSettings image = factoryImage(1);
        FrontPanel front(image);
        front.powerUp(0);
        front.pressKey(14, 10);
        QCOMPARE(front.state().mode, PanelState::Idle);

        front.tick(FrontPanel::LogoMs);
        front.setTuning(true, FrontPanel::LogoMs);
        front.pressKey(14, FrontPanel::LogoMs);
        QCOMPARE(front.state().mode, PanelState::DirectLock);

        front.setTuning(false, FrontPanel::LogoMs);
        front.startSelfTest(FrontPanel::LogoMs);
        front.pressKey(14, FrontPanel::LogoMs);
        QCOMPARE(front.state().mode, PanelState::Logo);

        // Asleep, the first key only wakes.
        const qint64 later = FrontPanel::LogoMs + FrontPanel::SelfTestMs;
        front.tick(later);
        // Sleep is due ten minutes after this moment, hence the 10 * 60 * 1000 milliseconds in the
        // tick below.
        front.setSleepMinutes(10, later);
        front.tick(later + 10 * 60 * 1000);
        QCOMPARE(front.state().mode, PanelState::Sleep);
        front.pressKey(14, later + 10 * 60 * 1000);
        QCOMPARE(front.state().mode, PanelState::Working);
        // The key that wakes the panel is used up: its 5 is not typed. The next press at the same
        // moment types it and gives 0x04000005, one integer digit (1 << 26) with the value 5.
        QCOMPARE(front.state().displayNumber, 0u);

        front.pressKey(14, later + 10 * 60 * 1000);
        QCOMPARE(front.state().displayNumber, 0x04000005u);
        // The update screen also clears the number typed before it, and the key that follows adds
        // none.
        front.showReadyForUpdate();
        front.pressKey(14, later + 10 * 60 * 1000);
        QCOMPARE(front.state().mode, PanelState::ReadyForUpdate);
        QCOMPARE(front.state().displayNumber, 0u);
    }

    void keyPressReachesTheStatusReport()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // The panel inside the instrument has to get past its logo as well, or the key would have
        // no effect.
        rig.clock.advance(FrontPanel::LogoMs);
        QVERIFY(rig.link.sendButtonPress(14));
        unsigned char status[Protocol::StatusLength];
        QVERIFY(rig.link.readStatus(status));
        QCOMPARE(status[Protocol::Status::Mode], PanelState::Working);
        QCOMPARE(status[Protocol::Status::Page], PanelState::EntryPage);
        // The report carries the number in little-endian order. It is the same packed 5 that the
        // panel holds by itself, and as 5 is above zero, START is offered.
        QCOMPARE(qFromLittleEndian<quint32>(status + Protocol::Status::DisplayNumber), 0x04000005u);
        QCOMPARE(status[Protocol::Status::EntryFlags], PanelState::StartOfferedFlag);
    }
};

VRC_TEST(TestDisplayNumberEntry)
VRC_TEST(TestFrontPanel)
#include "tst_frontpanel.moc"
