/*
 * Checks the byte format in which a verification session is stored: encode turns a session into a
 * version line and a fixed sequence of fields, and decode must rebuild the session or refuse the
 * bytes with a reason. The format is canonical, meaning one content has one byte sequence, and the
 * tests hold both directions to that. Helper functions build a plain session and one full of
 * difficult values, and flatten sessions to string lists for comparison. The tests start from
 * those two sessions and change single members or bytes.
 */
#include "record/recordcodec.h"
#include "testmain.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// Needed to carry whole sessions in a QTest column and fetch them again. It has to stand at global
// scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(VerificationSession)

namespace {

// The milliseconds are not zero, so a codec that kept only whole seconds would fail the
// comparisons.
const QDateTime Start(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);

// Doubles by their bits: -0 and NaN compare as they are kept.
QString bits(double v)
{
    // Copying the bytes is the defined way to see a double as an integer; reading it through a
    // cast pointer would break the aliasing rules. 0.0 gives "0" and -0.0 gives
    // "8000000000000000", although the two compare equal as doubles.
    quint64 b = 0;
    std::memcpy(&b, &v, sizeof b);
    return QString::number(b, 16);
}

QString timeOf(const QDateTime &t)
{
    // Milliseconds since the epoch name the instant, so the same time in another zone compares
    // equal. An invalid time gets its own word, as it has no usable number.
    return t.isValid() ? QString::number(t.toMSecsSinceEpoch()) : QStringLiteral("invalid");
}

QString opt(const std::optional<QString> &s)
{
    // The quotes keep three cases apart: no value gives none, an empty text gives "", and a text
    // that reads none gives "none".
    return s ? u'"' + *s + u'"' : QStringLiteral("none");
}

// Every member, so that a field the codec drops or swaps shows by name.
QStringList members(const VerificationSession &s)
{
    // A member added to the session, point or event types has to be added here as well. Encoding
    // the decoded session again would not reveal its loss: a field that the encoder omits is
    // missing from both byte sequences.
    QStringList out {s.id.toString(),
                     QString::number(int(s.state)),
                     timeOf(s.startedUtc),
                     timeOf(s.finishedUtc),
                     s.operatorName,
                     s.labName,
                     opt(s.labAddress),
                     s.uutModel,
                     s.uutSerial,
                     s.customer,
                     s.temperatureC,
                     s.humidityPercent,
                     QString::number(s.vrcSerial),
                     QString::number(s.vrcType),
                     s.vrcDesignation,
                     s.vrcFirmware,
                     QString::number(s.vrcImageSum),
                     QString::number(s.programSlot),
                     s.programName,
                     s.tolerancePercent,
                     QString::number(s.toleranceDigits),
                     s.uncertaintyPercent,
                     s.decisionRule,
                     timeOf(s.withdrawnUtc),
                     s.withdrawalReason};
    for (const VerificationPoint &p : s.points) {
        // The label with the number starts each point's run of entries, which makes a failing
        // index easier to place. Doubles go through bits(), so that a changed last digit counts as
        // a difference.
        out << QStringLiteral("point %1").arg(p.number)
            << (p.voltageV ? QString::number(*p.voltageV) : QStringLiteral("none"))
            << QString::number(p.nominal10k) << p.readingText << QString::number(p.readingUnitPower)
            << bits(p.readingOhms) << bits(p.errorPercent) << bits(p.limitPercent)
            << QString::number(p.pass) << QString::number(int(p.source))
            << QString::number(p.programSlot) << p.programName << QString::number(p.struck)
            << timeOf(p.struckUtc) << p.struckReason << p.struckBy << timeOf(p.takenUtc);
    }
    for (const SessionEvent &e : s.events) {
        out << QStringLiteral("event %1").arg(e.number) << QString::number(int(e.kind))
            << timeOf(e.atUtc) << e.detail;
    }
    return out;
}

// A passed program point with plausible values; callers overwrite what their case needs. The
// number also sets the time, one minute per point, so point 1 is taken at 09:27:53.589. The unit
// power is not set and keeps the default of the type.
VerificationPoint point(int number, const QString &reading, double ohms)
{
    VerificationPoint p;
    p.number = number;
    p.voltageV = 100;
    p.nominal10k = 100;
    p.readingText = reading;
    p.readingOhms = ohms;
    p.errorPercent = 0.5;
    p.limitPercent = 1.5;
    p.pass = true;
    p.source = PointSource::Program;
    p.programSlot = 3;
    p.programName = QStringLiteral("HV 1M");
    p.takenUtc = Start.addSecs(60 * number);
    return p;
}

// The one session whose bytes are written out below.
VerificationSession fixedSession()
{
    VerificationSession s;
    s.id = QUuid::fromString(QStringLiteral("{0B9E6F1C-2D3A-4E5F-8A7B-6C5D4E3F2A1B}"));
    s.state = SessionState::Finished;
    s.startedUtc = Start;
    s.finishedUtc = Start.addSecs(600);
    s.operatorName = QStringLiteral("Ana Müller");
    s.labName = QStringLiteral("Lab 2");
    s.uutModel = QStringLiteral("HRS-10");
    s.uutSerial = QStringLiteral("S-0042");
    s.temperatureC = QStringLiteral("23.1");
    s.humidityPercent = QStringLiteral("45");
    // The largest unsigned 32-bit number; a signed 32-bit conversion on the way would spoil it.
    s.vrcSerial = 4294967295u;
    s.vrcType = 2;
    s.vrcDesignation = QStringLiteral("VRC 1G");
    s.vrcFirmware = QStringLiteral("2.07");
    s.vrcImageSum = 123456;
    s.programSlot = 3;
    s.programName = QStringLiteral("HV 1M");
    s.tolerancePercent = QStringLiteral("0.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    // The reading text keeps its comma while the ohms hold the number, so the codec must store the
    // text as typed and not derive one from the other.
    VerificationPoint p = point(1, QStringLiteral("1,0005"), 1000500);
    p.errorPercent = 0.05;
    p.limitPercent = 0.7;
    s.points = {p};
    s.events = {
        {1, SessionEvent::Kind::Resumed, Start.addSecs(30), QStringLiteral("vrc-panel, bench-3")}};
    return s;
}

VerificationSession awkward()
{
    // Starts from the plain session, so point 1 and event 1 stay ordinary and the difficult ones
    // follow them.
    VerificationSession s = fixedSession();
    // Text that looks like the structure, and text that is nothing.
    s.operatorName = QStringLiteral("12:ab\n-\n\n0:\nvrc-record/1\n");
    // A dash on its own is the mark for an absent value; as text it must be written with its
    // length, as "1:-".
    s.labName = QStringLiteral("-");
    s.labAddress = QString();
    // Covers characters of two, three and four UTF-8 bytes, and an e with a separate combining
    // accent, which must not be merged into one character.
    s.uutModel = QString::fromUtf8("Ω µ 電阻 🙂 e\u0301 \t\r");
    // Starts with a NUL character, so any step that treats the text as a C string would lose all
    // of it.
    s.uutSerial = QString(QChar(0)) + QStringLiteral("x");
    s.customer = QString();
    // With slot 0 the encoder drops the program name, so the name is cleared too; otherwise the
    // decoded session would differ from this one. The points without a program below are cleared
    // for the same reason.
    s.programSlot = 0;
    s.programName = QString();
    VerificationPoint extreme
        = point(2, QStringLiteral("−1e-3 GΩ"), std::numeric_limits<double>::max());
    // No voltage here and a voltage of 0 in the next point: the two must stay distinct.
    extreme.voltageV = std::nullopt;
    extreme.nominal10k = std::numeric_limits<qint64>::max();
    // The smallest positive double, and below it a negative zero, whose sign an ordinary
    // comparison would not miss.
    extreme.errorPercent = std::numeric_limits<double>::denorm_min();
    extreme.limitPercent = -0.0;
    extreme.source = PointSource::Unknown;
    extreme.programSlot = 0;
    extreme.programName = QString();
    VerificationPoint tiny = point(3, QStringLiteral("0.1"), 0.1);
    tiny.voltageV = 0;
    tiny.errorPercent = 1.0 / 3.0;
    tiny.limitPercent = -std::numeric_limits<double>::min();
    tiny.readingOhms = 1e21;
    tiny.source = PointSource::Entry;
    tiny.programSlot = 0;
    tiny.programName = QString();
    VerificationPoint struck = point(4, QString(), 123456789.0123);
    struck.pass = false;
    struck.struck = true;
    // The time is required for the strike's reason and name to be written at all. One millisecond
    // after the start also checks the resolution.
    struck.struckUtc = Start.addMSecs(1);
    struck.struckReason = QStringLiteral("wrong lead:\n\"swapped\"");
    struck.struckBy = QStringLiteral("Jörg");
    s.points << extreme << tiny << struck;
    s.events << SessionEvent {2, SessionEvent::Kind::Resumed, Start.addSecs(90), QString()};
    return s;
}

} // namespace

class TestRecordCodec : public QObject
{
    Q_OBJECT

private slots:
    // The cases differ in which optional parts are present: nothing set, a finished session, an
    // open one without finish time or address, a withdrawn one with its time and reason, and one
    // with many points.
    void roundTrip_data()
    {
        QTest::addColumn<VerificationSession>("session");
        QTest::newRow("empty") << VerificationSession();
        QTest::newRow("fixed") << fixedSession();
        QTest::newRow("awkward content") << awkward();
        // Copied from the difficult session, whose address is present but empty, and then changed
        // to no address at all, so both forms make the round trip.
        VerificationSession open = awkward();
        open.state = SessionState::Open;
        open.finishedUtc = QDateTime();
        open.labAddress = std::nullopt;
        QTest::newRow("open, no address") << open;
        VerificationSession withdrawn = fixedSession();
        withdrawn.state = SessionState::Withdrawn;
        withdrawn.withdrawnUtc = Start.addDays(3);
        withdrawn.withdrawalReason = QStringLiteral("UUT mixed up\nwith S-0043");
        withdrawn.labAddress = QStringLiteral("1 Ohm Street\nÜberlingen");
        QTest::newRow("withdrawn") << withdrawn;
        VerificationSession big = fixedSession();
        // Adds points 2 to 500 to the one already there. This takes counts and numbers to three
        // digits, and i * 1.1 gives many doubles that have no exact decimal form.
        for (int i = 2; i <= 500; ++i)
            big.points << point(i, QString::number(i), i * 1.1);
        QTest::newRow("500 points") << big;
    }

    void roundTrip()
    {
        QFETCH(VerificationSession, session);
        const QByteArray bytes = RecordCodec::encode(session);
        QString error;
        const std::optional<VerificationSession> back = RecordCodec::decode(bytes, &error);
        QVERIFY2(back, qPrintable(error));
        // The members are compared before the bytes, as they show which value was lost. The second
        // encoding then proves that decoding left nothing that would be written differently.
        QCOMPARE(members(*back), members(session));
        QCOMPARE(RecordCodec::encode(*back), bytes);
    }

    // What means nothing in its state is left out, as the stores leave it:
    // such a session has the bytes of the one without it.
    void valuesWithoutMeaningLeftOut()
    {
        // The session has no program slot, its point was entered by hand, is not struck, and the
        // state is finished. Each value added to the copy below depends on one of these conditions
        // and must therefore vanish.
        VerificationSession bare = fixedSession();
        bare.programSlot = 0;
        bare.programName.clear();
        bare.points.first().source = PointSource::Entry;
        bare.points.first().programSlot = 0;
        bare.points.first().programName.clear();
        VerificationSession cluttered = bare;
        cluttered.programName = QStringLiteral("HV 1M");
        cluttered.points.first().programSlot = 4;
        cluttered.points.first().programName = QStringLiteral("HV 1M");
        cluttered.points.first().struckReason = QStringLiteral("typed, then undone");
        cluttered.points.first().struckBy = QStringLiteral("Ana");
        cluttered.withdrawnUtc = Start;
        cluttered.withdrawalReason = QStringLiteral("changed their mind");
        QCOMPARE(RecordCodec::encode(cluttered), RecordCodec::encode(bare));
        // A strike without its time keeps no details either.
        cluttered.points.first().struck = true;
        // Both are struck now, but neither has a strike time. The reason and name still sit in the
        // cluttered session from above and must again not reach the bytes.
        bare.points.first().struck = true;
        QCOMPARE(RecordCodec::encode(cluttered), RecordCodec::encode(bare));
    }

    // Doubles as their shortest text, read back to the same bits.
    void doublesRoundTrip()
    {
        // Covers both zeros, fractions without exact binary form, values usually written with an
        // exponent, an integer above 2^53, where doubles no longer hold every whole number, the
        // limits of the type, and the values that are not finite.
        const double values[] = {0.0,
                                 -0.0,
                                 0.1,
                                 1.0 / 3.0,
                                 1e21,
                                 1e-7,
                                 123456789012345678.0,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::lowest(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::epsilon(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
        for (double v : values) {
            // The rest of the session stays at its defaults, so only the reading can make this
            // fail.
            VerificationSession s;
            s.points = {point(1, QString(), v)};
            const std::optional<VerificationSession> back
                = RecordCodec::decode(RecordCodec::encode(s));
            QVERIFY2(back, qPrintable(QString::number(v)));
            QCOMPARE(bits(back->points.at(0).readingOhms), bits(v));
        }
    }

    // The same content in other clothes (a time in another zone, a null
    // text) gives the same bytes; an empty value is not an absent one.
    void sameContentSameBytes()
    {
        const VerificationSession s = fixedSession();
        VerificationSession other = s;
        // Same instant, shown five hours behind UTC. The encoder has to convert to UTC before it
        // writes the time.
        other.startedUtc = s.startedUtc.toOffsetFromUtc(-5 * 3600);
        other.points[0].takenUtc = s.points[0].takenUtc.toLocalTime();
        other.customer = QLatin1String("");
        QCOMPARE(RecordCodec::encode(other), RecordCodec::encode(s));

        VerificationSession empty = s;
        empty.labAddress = QString();
        VerificationSession absent = s;
        absent.labAddress = std::nullopt;
        // An empty address is written as "0:" and a missing one as "-".
        QVERIFY(RecordCodec::encode(empty) != RecordCodec::encode(absent));
        VerificationPoint zero = s.points[0];
        zero.voltageV = 0;
        VerificationPoint none = s.points[0];
        none.voltageV = std::nullopt;
        empty.points = {zero};
        absent.points = {none};
        // Gives both sessions the same address again, so that the voltage is the only difference
        // left. Without this line the check below would pass on the address alone.
        absent.labAddress = QString();
        QVERIFY(RecordCodec::encode(empty) != RecordCodec::encode(absent));
    }

    // Version 1's bytes, written out: a change of them must be a new version.
    void fixedBytes()
    {
        // Each field is its length in bytes, a colon, the bytes and a line end; a lone dash is an
        // absent value. Lengths count UTF-8 bytes, so the ten characters of the operator's name
        // give 11. The decision rule and the unit power 6 are not set by the helpers, so these
        // bytes also pin the defaults of the types.
        const QByteArray expected
            = QByteArrayLiteral("vrc-record/1\n" // version
                                "36:0b9e6f1c-2d3a-4e5f-8a7b-6c5d4e3f2a1b\n" // id
                                "8:finished\n" // state
                                "24:2026-03-14T09:26:53.589Z\n" // started_utc
                                "24:2026-03-14T09:36:53.589Z\n" // finished_utc
                                "11:Ana M\xc3\xbc"
                                "ller\n" // operator
                                "5:Lab 2\n" // lab_name
                                "6:HRS-10\n" // uut_model
                                "6:S-0042\n" // uut_serial
                                "0:\n" // customer
                                "4:23.1\n" // temperature_c
                                "2:45\n" // humidity_percent
                                "10:4294967295\n" // vrc_serial
                                "1:2\n" // vrc_type
                                "6:VRC 1G\n" // vrc_designation
                                "4:2.07\n" // vrc_firmware
                                "6:123456\n" // vrc_image_sum
                                "1:3\n" // program_slot
                                "5:HV 1M\n" // program_name
                                "3:0.5\n" // tolerance_percent
                                "1:2\n" // tolerance_digits
                                "4:0.05\n" // uncertainty_percent
                                "17:simple acceptance\n" // decision_rule
                                "-\n" // withdrawn_utc
                                "-\n" // withdrawal_reason
                                "-\n" // lab_address
                                "1:1\n" // points
                                "1:1\n" // number
                                "3:100\n" // voltage_v
                                "3:100\n" // nominal_10k
                                "6:1,0005\n" // reading_text
                                "1:6\n" // reading_unit_power
                                "7:1000500\n" // reading_ohms
                                "4:0.05\n" // error_percent
                                "3:0.7\n" // limit_percent
                                "1:1\n" // pass
                                "1:0\n" // struck
                                "24:2026-03-14T09:27:53.589Z\n" // taken_utc
                                "7:program\n" // source
                                "1:3\n" // program_slot
                                "5:HV 1M\n" // program_name
                                "-\n" // struck_utc
                                "-\n" // struck_reason
                                "-\n" // struck_by
                                "1:1\n" // events
                                "1:1\n" // number
                                "7:resumed\n" // kind
                                "24:2026-03-14T09:27:23.589Z\n" // at_utc
                                "18:vrc-panel, bench-3\n"); // detail
        const QByteArray bytes = RecordCodec::encode(fixedSession());
        QCOMPARE(bytes, expected);
        // Pins the hash over the same bytes; the digest has to change together with the literal
        // above.
        QCOMPARE(RecordCodec::sha256(bytes).toHex(),
                 QByteArray("a09d92d78c19056167626b85593701e1d240904f906001b4b98d7ba9a6810f13"));
        // Decodes the written-out literal and not the encoder's result, so reading version 1 is
        // checked on its own.
        const std::optional<VerificationSession> back = RecordCodec::decode(expected);
        QVERIFY(back);
        QCOMPARE(members(*back), members(fixedSession()));
    }

    void malformedRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = RecordCodec::encode(fixedSession());
        // Returns a changed copy in which the first match of from is replaced. The patterns often
        // begin with the preceding line end, so that they hit the start of a field and not the
        // middle of a text. The assertion catches a pattern that no longer occurs after a change
        // of the session.
        const auto with = [&good](const char *from, const char *to) {
            QByteArray b = good;
            const qsizetype at = b.indexOf(from);
            Q_ASSERT(at >= 0);
            return b.replace(at, qsizetype(std::strlen(from)), to);
        };
        QTest::newRow("empty") << QByteArray() << "does not begin";
        QTest::newRow("other magic") << QByteArray("vrc-recorx/1\n") << "does not begin";
        // The version is compared as text: "01" is refused although it is the number 1.
        QTest::newRow("version 2") << with("/1\n", "/2\n") << "version \"2\"";
        QTest::newRow("version 01") << with("/1\n", "/01\n") << "version \"01\"";
        QTest::newRow("nothing after the version")
            << QByteArray("vrc-record/1") << "ends early in its version";
        QTest::newRow("oversized") << good + QByteArray(RecordCodec::MaxBytes, '\n') << "more than";
        // The added dash is a well-formed absent field, so only the rule that nothing follows the
        // last event can refuse it.
        QTest::newRow("trailing bytes") << good + "-\n"
                                        << "after the last event";
        // 08 is the same number as 8, but a second spelling would give one content two byte
        // sequences.
        QTest::newRow("length with a leading zero")
            << with("\n8:finished", "\n08:finished") << "malformed length";
        QTest::newRow("length past the end")
            << with("\n8:finished", "\n999999:finished") << "ends early";
        // Refused for its number of digits, before it is compared with the bytes that are left;
        // the six-digit length above gets as far as that comparison.
        QTest::newRow("length of ten digits")
            << with("\n8:finished", "\n1000000000:finished") << "malformed length";
        // Seven bytes end before the final d, which then stands where the line end has to be.
        QTest::newRow("length too short") << with("\n8:finished", "\n7:finished") << "no line end";
        QTest::newRow("no length") << with("\n8:finished", "\n:finished") << "malformed field";
        // The dash is a valid field in itself, but a state may not be absent. The message names
        // the table and column.
        QTest::newRow("absent state") << with("\n8:finished", "\n-") << "sessions.state: absent";
        QTest::newRow("unknown state")
            << with("\n8:finished", "\n8:finishex") << "sessions.state: not a known name";
        // The length is raised to 11 to match the added sign, so the case gets past the field
        // structure and fails on the spelling of the number.
        QTest::newRow("integer with a sign")
            << with("\n10:4294967295", "\n11:+4294967295") << "canonical";
        // One more than the largest unsigned 32-bit value, with the same number of digits.
        QTest::newRow("serial out of range")
            << with("\n10:4294967295", "\n10:4294967296") << "sessions.vrc_serial";
        // The same instant as the original, written an hour ahead. It is a valid time, but not the
        // form the encoder writes.
        QTest::newRow("time in another zone")
            << with("24:2026-03-14T09:26:53.589Z", "29:2026-03-14T10:26:53.589+01:00")
            << "canonical";
        QTest::newRow("not a time") << with("2026-03-14T09:26:53.589Z", "2026-13-14T09:26:53.589Z")
                                    << "sessions.started_utc: not a time";
        QTest::newRow("upper-case id") << with("0b9e6f1c", "0B9E6F1C") << "canonical";
        QTest::newRow("not an id") << with("0b9e6f1c", "0b9e6f1x") << "sessions.id: not a UUID";
        // Two lead bytes in a row are not valid UTF-8. The length stays right, and the decoded
        // text would not encode to the same bytes again.
        QTest::newRow("invalid UTF-8")
            << with("Ana M\xc3\xbcller", "Ana M\xc3\xc3ller") << "canonical";
        QTest::newRow("not a double")
            << with("7:1000500\n", "7:1000x00\n") << "points.reading_ohms: not a number";
        // The pattern first matches at pass followed by struck, so only pass becomes 2.
        QTest::newRow("boolean 2")
            << with("\n1:1\n1:0\n", "\n1:2\n1:0\n") << "points.pass: neither 0 nor 1";
        // The first match is the count of points followed by the number of point 1. The count must
        // be refused before it can drive a loop or an allocation of that size.
        QTest::newRow("huge point count")
            << with("\n1:1\n1:1\n", "\n9:999999999\n1:1\n") << "malformed count";
        QTest::newRow("absent point count")
            << with("\n1:1\n1:1\n", "\n-\n1:1\n") << "malformed count";
    }

    void malformedRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!RecordCodec::decode(bytes, &error));
        // The reason is only a part of the message, but it has to be there: a record refused for
        // some other cause fails the test.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Every cut of a record is refused, and no change of one byte crashes
    // the decoder or gives a session that encodes otherwise.
    void cutAndChangedRecords()
    {
        // The difficult session is used because its texts contain the very bytes that structure
        // the format.
        const QByteArray good = RecordCodec::encode(awkward());
        // n stays below the full size; the longest cut lacks just the last line end and must be
        // refused too.
        for (qsizetype n = 0; n < good.size(); ++n) {
            QString error;
            QVERIFY2(!RecordCodec::decode(good.left(n), &error), qPrintable(QString::number(n)));
            QVERIFY(!error.isEmpty());
        }
        for (qsizetype i = 0; i < good.size(); ++i) {
            // These bytes either carry structure, can turn one number into another, or, like 0xff,
            // never occur in UTF-8.
            for (char c : {'\0', '\n', '-', ':', '0', '9', char(0xff)}) {
                QByteArray changed = good;
                changed[i] = c;
                const std::optional<VerificationSession> back = RecordCodec::decode(changed);
                // A changed record may still be valid, for example when a voltage of "3:100"
                // becomes "3:900". It must then encode to exactly the changed bytes, so no second
                // spelling of a session gets through.
                if (back)
                    QCOMPARE(RecordCodec::encode(*back), changed);
            }
        }
    }
};

VRC_TEST(TestRecordCodec)
#include "tst_recordcodec.moc"
