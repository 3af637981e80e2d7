/*
 * Checks the rules of a verification session against hand-built points, status reports and
 * settings images. One group of tests judges points already taken: their verdict, their
 * evaluation, the session's open problems, the earlier errors they pair with and the programs they
 * came from. The other feeds a status report plus an instrument image to the two readers,
 * presentedPoint and instrumentWait, which must agree on when a resistance is really applied. Most
 * reports are built byte by byte, while one test drives the simulated instrument through key
 * presses, so that the hand-made bytes and the running model are held to the same meaning.
 */
#include "device/programrecord.h"
#include "device/protocol.h"
#include "sim/frontpanel.h"
#include "sim/programstepper.h"
#include "simrig.h"
#include "testmain.h"
#include "verification/presentedpoint.h"
#include "verification/previoussession.h"
#include "verification/session.h"

#include <QTest>
#include <QtEndian>

namespace St = Protocol::Status;

// The phase byte has one meaning for the instrument model and the readers.
static_assert(int(St::ProgramNamed) == int(ProgramPosition::Named));
static_assert(int(St::ProgramVoltageShown) == int(ProgramPosition::VoltageShown));
static_assert(int(St::ProgramResistanceApplied) == int(ProgramPosition::Applied));
static_assert(int(St::ProgramFinished) == int(ProgramPosition::Finished));

namespace {
// Sets just the two fields the verdict depends on; the rest of the point keeps its defaults, so
// this helper does not suit tests that look at voltage or nominal.
VerificationPoint point(bool pass, bool struck = false)
{
    VerificationPoint p;
    p.pass = pass;
    p.struck = struck;
    return p;
}

// A display number as the instrument sends it: `integer` shown with
// `integerDigits`, then the point and `fraction` with `fractionDigits`.
quint32 displayNumber(quint32 integer, int integerDigits, quint32 fraction = 0,
                      int fractionDigits = 0)
{
    // The integer takes bits 0 to 9, the fraction starts at bit 10, the digit counts sit at bits
    // 26 and 28, and bit 31 marks a decimal point. 12.5 is 12 | 5 << 10 | 2 << 26 | 1 << 28 |
    // 0x80000000 = 0x9800140C. Nothing is masked, so an integer above 1023 or a fraction above
    // 65535 would spill into the neighbouring field.
    return integer | fraction << 10 | quint32(integerDigits) << 26 | quint32(fractionDigits) << 28
        | (fractionDigits ? 0x80000000u : 0u);
}

// A status report with one constructor for each kind of page: five arguments describe a place in a
// stored program, three describe the number on the entry page. The bytes stay public so that a
// test can spoil a single one afterwards, such as the mode.
struct Report
{
    // Zeroed first, because each constructor writes only its own bytes. The entry constructor
    // relies on this: its page byte stays 0, which is how the readers tell it from a program page.
    unsigned char b[Protocol::StatusLength] {};
    Report(int page, int slot, int phase, int step, int entry)
    {
        // Without the working mode the readers would reject the report before looking at the
        // program bytes.
        b[St::Mode] = St::WorkingMode;
        // Page and slot together name the program, three to a page and both counted from 1: page
        // 2, slot 2 is 3 * (2 - 1) + 2 = P5. Slot 0 means that no program is chosen. Step and
        // entry count from 0.
        b[St::Page] = uchar(page);
        b[St::ProgramSlot] = uchar(slot);
        b[St::ProgramPhase] = uchar(phase);
        b[St::StepIndex] = uchar(step);
        b[St::ResistanceIndex] = uchar(entry);
    }
    Report(quint32 number, int unit, bool applied)
    {
        b[St::Mode] = St::WorkingMode;
        b[St::UnitCode] = uchar(unit);
        // Written byte by byte in little-endian order, so the report is the same on any host and
        // the offset needs no alignment.
        qToLittleEndian(number, b + St::DisplayNumber);
        b[St::EntryFlags] = applied ? St::AlertFlag : 0;
    }
};

// P5 ("TEST 5", page 2, second place): 100 V over 1 and 2 MOhm, then a step
// that names no voltage over 1 GOhm.
CalibratorSettings imageWithProgram()
{
    CalibratorSettings image {};
    // The record index counts from 0, so P5 is record 4. The other programs are left without
    // steps, which later tests use as programs that are not there.
    unsigned char *r = programRecord(image.data(), 4);
    std::memcpy(r, "TEST 5", 6);
    // Voltages are in volts, resistances in units of 10 kOhm: 100 is 1 MOhm, 200 is 2 MOhm and
    // 100000 is 1 GOhm. The count must match the resistances written, since an entry at or past it
    // is treated as absent.
    qToLittleEndian<quint16>(100, r + RecordLayout::voltageOffset(0));
    qToLittleEndian<quint16>(2, r + RecordLayout::countOffset(0));
    qToLittleEndian<qint32>(100, r + RecordLayout::resistanceOffset(0, 0));
    qToLittleEndian<qint32>(200, r + RecordLayout::resistanceOffset(0, 1));
    // The voltage of this step is deliberately not written; the readers give an empty optional for
    // it, not 0 V. The step after it has no count either, which ends the program.
    qToLittleEndian<quint16>(1, r + RecordLayout::countOffset(1));
    qToLittleEndian<qint32>(100000, r + RecordLayout::resistanceOffset(1, 0));
    return image;
}
} // namespace

// Qt Test runs the private slots as test functions. The image helper at the end stands under plain
// private so that it is not taken for one.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void verdictCountsOnlyPointsNotStruck()
    {
        QCOMPARE(verdict({}), Verdict::NoPoints);
        // Struck points do not count as passed or failed, so a session with nothing else has no
        // verdict at all, the same as an empty one.
        QCOMPARE(verdict({point(true, true), point(false, true)}), Verdict::NoPoints);
        QCOMPARE(verdict({point(true), point(true)}), Verdict::Pass);
        // The failed point is struck and cannot spoil the result; in the next case one failed
        // point that still counts outweighs two good ones.
        QCOMPARE(verdict({point(true), point(false, true)}), Verdict::Pass);
        QCOMPARE(verdict({point(true), point(false), point(true)}), Verdict::Fail);
    }

    void evaluatedPointCarriesTheSessionsRule()
    {
        VerificationSession s;
        s.tolerancePercent = QStringLiteral("1");
        s.toleranceDigits = 2;
        const QDateTime taken(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        // Nominal 1000 is 10 MOhm and the 6 is the power of ten of the reading's unit. The
        // percentage is taken of the reading, 1 % of 10.12, and a digit weighs 0.01 because two
        // decimals were typed. The digits decide here: 0.1012 alone would not cover the deviation
        // of 0.12.
        const std::optional<VerificationPoint> p
            = evaluatePoint(s, 500, 1000, QStringLiteral("10,12"), 6, taken);
        QVERIFY(p);
        QCOMPARE(p->voltageV, std::optional<int>(500));
        QCOMPARE(p->readingOhms, 10120000.0);
        QVERIFY(p->pass); // 0.12 MOhm against 0.1012 + 0.02
        QCOMPARE(p->takenUtc, taken);
        // A reading of zero gives no point, not a failed one, so it cannot enter the session and
        // turn its verdict. An unreadable session percentage has the same effect below.
        QVERIFY(!evaluatePoint(s, 500, 1000, QStringLiteral("0"), 6, taken));
        s.tolerancePercent = QStringLiteral("x");
        QVERIFY(!evaluatePoint(s, 500, 1000, QStringLiteral("10"), 6, taken));
    }

    void problemsOfANewSession()
    {
        VerificationSession s;
        // The lists are compared in order, so the order in which problems are reported is part of
        // the rule. Temperature, humidity and uncertainty are still blank here and are not
        // reported: they may be left out, but must be sound once given.
        QCOMPARE(sessionProblems(s),
                 (QList<SessionProblem> {SessionProblem::NoUutSerial, SessionProblem::NoOperator,
                                         SessionProblem::NoReference,
                                         SessionProblem::BadTolerancePercent}));
        s.uutSerial = QStringLiteral("A-17");
        s.operatorName = QStringLiteral("Ivanova");
        // The temporary image lives until the end of this statement, long enough for the call to
        // read from its pointer.
        takeReference(s, VirtualInstrumentImage().data());
        s.tolerancePercent = QStringLiteral("1,5");
        s.toleranceDigits = 3;
        s.temperatureC = QStringLiteral("-5.5");
        s.humidityPercent = QStringLiteral("45");
        s.uncertaintyPercent = QStringLiteral("0.05");
        QCOMPARE(sessionProblems(s), QList<SessionProblem>());
        // The fields set above stay valid, so only the four spoiled here may come back. 100.5 is a
        // readable number and is refused for its range, as is the negative uncertainty.
        s.toleranceDigits = -1;
        s.temperatureC = QStringLiteral("warm");
        s.humidityPercent = QStringLiteral("100.5");
        s.uncertaintyPercent = QStringLiteral("-1");
        QCOMPARE(sessionProblems(s),
                 (QList<SessionProblem> {
                     SessionProblem::BadToleranceDigits, SessionProblem::BadTemperature,
                     SessionProblem::BadHumidity, SessionProblem::BadUncertainty}));
    }

    void referenceFromTheImage()
    {
        const CalibratorSettings image = VirtualInstrumentImage();
        VerificationSession s;
        takeReference(s, image.data());
        // These values come from an instrument in its default state, so a change to the model's
        // defaults shows up here as well.
        QCOMPARE(s.vrcSerial, quint32(VirtualInstrument::DefaultSerialNumber));
        QCOMPARE(s.vrcType, 1);
        QCOMPARE(s.vrcDesignation, QStringLiteral("VRC-R1"));
        QCOMPARE(s.vrcFirmware, QStringLiteral("2.63"));
        QCOMPARE(s.vrcImageSum, imageByteSum(image.data()));
        QVERIFY(isSameReference(s, image.data()));
        // A copy, so that the image the session took its reference from stays untouched; a
        // different serial number is enough to make it another reference.
        CalibratorSettings other = image;
        setImageU32(other.data(), ImageLayout::SerialNumber, 7);
        QVERIFY(!isSameReference(s, other.data()));
    }

    void presentedPointFromReports()
    {
        const CalibratorSettings image = imageWithProgram();
        // Binds the one image, so the cases below differ only in the report. The readers take raw
        // bytes and look the program up in the image themselves.
        const auto at = [&](const Report &r) {
            return presentedPoint(r.b, image.data());
        };
        const int applied = St::ProgramResistanceApplied;

        // Step 0, entry 1 is the second resistance of the first step, hence 200 and not 100.
        std::optional<PresentedPoint> p = at(Report(2, 2, applied, 0, 1));
        QVERIFY(p);
        QCOMPARE(p->source, PresentedPoint::Program);
        QCOMPARE(p->programSlot, 5);
        QCOMPARE(p->programName, QStringLiteral("TEST 5"));
        QCOMPARE(p->voltageV, std::optional<int>(100));
        QCOMPARE(p->nominal10k, qint64(200));
        p = at(Report(2, 2, applied, 1, 0));
        QVERIFY(p);
        QCOMPARE(p->voltageV, std::nullopt);
        QCOMPARE(p->nominal10k, qint64(100000));
        // Two entries of one step share program and voltage and still must compare unequal;
        // otherwise moving on to the next resistance would look like no change.
        QVERIFY(*at(Report(2, 2, applied, 0, 0)) != *at(Report(2, 2, applied, 0, 1)));
        // Numbered as START walks the program: 100, 200, then 100000 of the next step.
        for (const auto &[step, entry, position] : {std::tuple {0, 0, 1}, {0, 1, 2}, {1, 0, 3}}) {
            // The position is the number of entries in earlier steps plus the entry plus 1: step
            // 1, entry 0 gives 2 + 0 + 1 = 3. The count adds up both steps, 2 + 1.
            QCOMPARE(at(Report(2, 2, applied, step, entry))->position, position);
            QCOMPARE(at(Report(2, 2, applied, step, entry))->count, 3);
        }

        // Nothing applied, nothing there, or indexes outside the record.
        QVERIFY(!at(Report(2, 2, St::ProgramVoltageShown, 0, 0)));
        QVERIFY(!at(Report(2, 2, St::ProgramFinished, 0, 0)));
        // The first step holds two resistances, so entry 2 is one past its end although it still
        // fits the record's array. The two cases with the record's maxima lie just outside the
        // arrays themselves.
        QVERIFY(!at(Report(2, 2, applied, 0, 2)));
        // Page 2, slot 1 is P4, which the image leaves empty.
        QVERIFY(!at(Report(2, 1, applied, 0, 0)));
        QVERIFY(!at(Report(2, 2, applied, RecordLayout::MaxVoltages, 0)));
        QVERIFY(!at(Report(2, 2, applied, 0, RecordLayout::MaxResistances)));
        QVERIFY(!at(Report(4, 2, applied, 0, 0))); // P11 does not exist
        Report sleeping(2, 2, applied, 0, 0);
        // The program bytes still say that a resistance is applied; the mode overrules them.
        sleeping.b[St::Mode] = St::SleepMode;
        QVERIFY(!at(sleeping));

        // The entry page: the applied number and unit, in whole 10 kOhm.
        QCOMPARE(at(Report(displayNumber(12, 2, 5, 1), 0, true))->nominal10k, qint64(1250));
        // Unit codes 0 to 3 are MOhm, GOhm, TOhm and kOhm. 2.5 GOhm is 2500000 kOhm, or 250000
        // units of 10 kOhm; code 4 further down names no unit and gives no point.
        QCOMPARE(at(Report(displayNumber(2, 1, 5, 1), 1, true))->nominal10k, qint64(250000));
        QCOMPARE(at(Report(displayNumber(1, 1), 2, true))->nominal10k, qint64(100000000));
        QCOMPARE(at(Report(displayNumber(50, 2), 3, true))->nominal10k, qint64(5));
        QCOMPARE(at(Report(displayNumber(50, 2), 3, true))->source, PresentedPoint::Entry);
        // 15 kOhm cannot be held in whole units, and is refused rather than rounded to a nominal
        // the instrument does not show.
        QVERIFY(!at(Report(displayNumber(15, 2), 3, true))); // 1.5 x 10 kOhm
        QVERIFY(!at(Report(displayNumber(12, 2), 0, false))); // typed, not applied
        QVERIFY(!at(Report(displayNumber(0, 1), 0, true)));
        QVERIFY(!at(Report(displayNumber(12, 2), 4, true)));
    }

    // What the operator is to do next, for each state a report can show.
    void instrumentWaitFromReports()
    {
        CalibratorSettings image = imageWithProgram();
        const auto wait = [&](const Report &r) {
            return instrumentWait(r.b, image.data());
        };
        using W = InstrumentWait;
        // With a program named but not started, the voltage to set is that of its first step, so
        // the operator can prepare it before pressing START.
        QCOMPARE(wait(Report(2, 2, St::ProgramNamed, 0, 0)).kind, W::StartAtVoltage);
        QCOMPARE(wait(Report(2, 2, St::ProgramNamed, 0, 0)).voltageV, std::optional<int>(100));
        QCOMPARE(wait(Report(2, 2, St::ProgramNamed, 0, 0)).programSlot, 5);
        // The step names no voltage: START is still what is awaited, only without a value to set.
        QCOMPARE(wait(Report(2, 2, St::ProgramVoltageShown, 1, 0)).voltageV, std::nullopt);
        QCOMPARE(wait(Report(2, 2, St::ProgramVoltageShown, 1, 0)).kind, W::StartAtVoltage);
        // Step 2 has a resistance count of 0, so the program has nothing more to apply there.
        QCOMPARE(wait(Report(2, 2, St::ProgramVoltageShown, 2, 0)).kind, W::ProgramUndefined);
        QCOMPARE(wait(Report(2, 2, St::ProgramResistanceApplied, 0, 1)).kind, W::Reading);
        // The report claims an applied resistance that the record does not hold. presentedPoint
        // finds no point for it, and the operator must not be asked for a reading.
        QCOMPARE(wait(Report(2, 2, St::ProgramResistanceApplied, 0, 2)).kind, W::Unusable);
        QCOMPARE(wait(Report(2, 2, St::ProgramFinished, 0, 0)).kind, W::ProgramFinished);
        QCOMPARE(wait(Report(2, 0, 0, 0, 0)).kind, W::ChooseProgram);
        QCOMPARE(wait(Report(4, 2, St::ProgramNamed, 0, 0)).kind, W::Unusable); // P11
        QCOMPARE(wait(Report(St::RecordPage, 0, 0, 0, 0)).kind, W::NotWorking);
        Report idle(2, 2, St::ProgramNamed, 0, 0);
        // As with the sleeping report for presentedPoint, the mode is decided before the program
        // phase.
        idle.b[St::Mode] = St::IdleMode;
        QCOMPARE(wait(idle).kind, W::NotWorking);
        // The entry page: nothing typed, typed but not applied, applied.
        QCOMPARE(wait(Report(0, 0, false)).kind, W::TypeValue);
        // The same number is typed in both cases; only the flag byte separates a value waiting to
        // be applied from one ready to be read.
        QCOMPARE(wait(Report(displayNumber(12, 2), 0, false)).kind, W::ApplyValue);
        QCOMPARE(wait(Report(displayNumber(12, 2), 0, true)).kind, W::Reading);
        QCOMPARE(wait(Report(displayNumber(15, 2), 3, true)).kind, W::Unusable);
        // STOP only where it stops something: elsewhere the key types a 0.
        QVERIFY(wait(Report(2, 2, St::ProgramFinished, 0, 0)).stoppable);
        QVERIFY(wait(Report(displayNumber(12, 2), 0, true)).stoppable);
        QVERIFY(!wait(Report(displayNumber(12, 2), 0, false)).stoppable);
        QVERIFY(!wait(Report(2, 0, 0, 0, 0)).stoppable);
    }

    // The instrument model stepping through a stored program: each applied
    // resistance is the point the reading belongs to.
    void presentedPointFollowsTheRunningProgram()
    {
        SimRig rig;
        // now() looks points up in the link's settings image, not in a local one, so the program
        // goes into the instrument before the link is connected.
        rig.instrument.loadImage(imageWithProgram());
        rig.instrument.skipStartUp();
        QVERIFY(rig.connectInstrument());
        const auto press = [&](int key) {
            // QVERIFY returns from the function it stands in, here the lambda: a failed press is
            // recorded, but the test goes on to its next line.
            QVERIFY(rig.link.sendButtonPress(key));
        };
        unsigned char status[Protocol::StatusLength];
        const auto now = [&] {
            // The outer lambda returns a value, while QVERIFY expands to a plain return, so the
            // check needs a void lambda of its own.
            [&] {
                QVERIFY(rig.link.readStatus(status));
            }();
            return presentedPoint(status, rig.link.settingsImage());
        };
        press(FrontPanel::ShiftKey);
        press(FrontPanel::ShiftKey); // the page of P4 to P6
        press(FrontPanel::RangeMiddleKey); // P5
        // Choosing a program only names it; no resistance is applied before the first START.
        QVERIFY(!now());
        QList<std::pair<std::optional<int>, qint64>> seen;
        // Five presses for three resistances: a press that leaves nothing applied, as when a
        // voltage is shown or the program has finished, yields no point and adds nothing to the
        // list.
        for (int i = 0; i < 5; ++i) {
            press(FrontPanel::StartKey);
            if (const std::optional<PresentedPoint> p = now())
                seen.append({p->voltageV, p->nominal10k});
        }
        const QList<std::pair<std::optional<int>, qint64>> expected {
            {100, 100}, {100, 200}, {std::nullopt, 100000}};
        QCOMPARE(seen, expected);
    }

    // The drift of a point is found one way everywhere: the n-th counted
    // point at a voltage and nominal against the n-th there before.
    void previousErrorsPairTheNthWithTheNth()
    {
        // Hides the helper of the same name above, since pairing depends on voltage, nominal and
        // struck, not on pass.
        const auto point
            = [](int number, int voltage, qint64 nominal, double error, bool struck = false) {
                  VerificationPoint p;
                  p.number = number;
                  p.voltageV = voltage;
                  p.nominal10k = nominal;
                  p.errorPercent = error;
                  p.struck = struck;
                  return p;
              };
        const QList<VerificationPoint> before
            = {point(1, 100, 1000, 0.123), point(2, 100, 1000, 9.9, true),
               point(3, 100, 1000, -0.2), point(4, 500, 1000, 1)};
        const QList<VerificationPoint> now
            = {point(1, 100, 1000, 0.1), point(2, 100, 1000, 5, true), point(3, 100, 1000, 0.3),
               point(4, 100, 1000, 0.4), point(5, 500, 1000, 2),       point(6, 250, 1000, 0)};
        // At 100 V and nominal 1000 the earlier session counts two points, 0.123 and -0.2; the
        // struck 9.9 takes no place. Now number 1 is first, number 3 second and number 4 third, so
        // the last finds no partner. The result is the earlier error itself, not the difference.
        const PreviousErrors previous(now, before);
        QCOMPARE(previous.of(now[0]), std::optional<double>(0.123));
        QCOMPARE(previous.of(now[1]), std::optional<double>(-0.2)); // struck: the next one's place
        QCOMPARE(previous.of(now[2]), std::optional<double>(-0.2));
        QCOMPARE(previous.of(now[3]), std::nullopt); // a third there was not
        QCOMPARE(previous.of(now[4]), std::optional<double>(1));
        // No earlier point was taken at 250 V; the same nominal at another voltage does not stand
        // in for it.
        QCOMPARE(previous.of(now[5]), std::nullopt);
    }

    // Each program and the entry page with the points they gave, in the
    // order they first did.
    void pointSourcesInOrder()
    {
        VerificationSession s;
        const auto add = [&s](PointSource source, int slot) {
            VerificationPoint p;
            // Numbers run from 1 in the order of adding, so the calls below make points 1 to 5.
            p.number = int(s.points.size()) + 1;
            p.source = source;
            p.programSlot = slot;
            p.programName = slot ? QStringLiteral("P%1").arg(slot) : QString();
            s.points.append(p);
        };
        add(PointSource::Program, 2);
        add(PointSource::Program, 2);
        add(PointSource::Program, 3);
        add(PointSource::Entry, 0);
        add(PointSource::Program, 2);
        const QList<PointSourceGroup> groups = pointSources(s);
        // Groups form by source, not by run: point 5 returns to P2 after two other sources and
        // joins the first group instead of opening a fourth.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].programSlot, 2);
        QCOMPARE(groups[0].numbers, QList<int>({1, 2, 5}));
        QCOMPARE(groups[1].programSlot, 3);
        QCOMPARE(groups[2].source, PointSource::Entry);
        QCOMPARE(groups[2].numbers, QList<int>({4}));
    }

private:
    static CalibratorSettings VirtualInstrumentImage()
    {
        // The clock is declared first because the instrument keeps its address; locals are
        // destroyed in reverse, so it outlives the instrument. The image is returned by value and
        // needs neither.
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        return instrument.storedImage();
    }
};

VRC_TEST(TestSession)
#include "tst_session.moc"
