// vrc-cli results: the tool reads a results database prepared here through
// the store, with no instrument, simulated or real.
#include "clibench.h"
#include "testmain.h"

#include "verification/resultsschema.h"
#include "verification/resultsstore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <system_error>

namespace {

// Three sessions. The first two share the first 8 hex digits of their
// UUIDs, not 10: their report numbers differ. The third is still open.
const QString Failed = QStringLiteral("1a2b3c4d-5e01-4000-8000-000000000001");
// The part it shares with Failed serves as the ambiguous ID in idForms and reportAndExport.
const QString Passed = QStringLiteral("1a2b3c4d-6e02-4000-8000-000000000002");
// Begins like no other session here, so "7777" is enough to find it.
const QString Open = QStringLiteral("77777777-0000-4000-8000-000000000003");
// Written out, not computed, so that the tests pin the rule itself: VR- and the first ten hex
// digits in capitals. Eight come from the first group of the UUID and two from the second, here
// 5e.
const QString FailedNumber = QStringLiteral("VR-1A2B3C4D5E");
const QString PassedNumber = QStringLiteral("VR-1A2B3C4D6E");
const QString OpenNumber = QStringLiteral("VR-7777777700");
// Alone in a database of its own: a session whose CSV and report outgrow the
// room that reading the results takes (the 32 KiB of SQLite's log index).
const QString Long = QStringLiteral("99999999-0000-4000-8000-000000000004");
// A thousand points pass the limit below as soon as one takes more than 40 bytes on average.
constexpr int LongPoints = 1000;
// 32 KiB are 32768 bytes, so reading fits with 7232 bytes to spare while the long CSV or report
// does not. A smaller limit would make the tool fail before it had anything to write.
constexpr qint64 RoomToReadTheResults = 40000;

// A session with its fields filled in, for the tests to compare with. The store is not involved:
// the caller may still change fields, such as the program, before startSession.
VerificationSession session(const QString &id, const QString &uut, const QString &customer,
                            const QDateTime &started)
{
    VerificationSession s;
    s.id = QUuid::fromString(id);
    s.startedUtc = started;
    s.operatorName = QStringLiteral("Ivanova");
    s.labName = QStringLiteral("Lab 3");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = uut;
    s.customer = customer;
    // With a decimal comma, as an operator types it. The text shows it so, and JSON gives it both
    // as a number and as typed.
    s.temperatureC = QStringLiteral("21,5");
    s.humidityPercent = QStringLiteral("48");
    // Above 2147483647, the most a signed 32-bit number holds, as is the image sum below. Either
    // would come out negative if it were handled as signed on its way.
    s.vrcSerial = 4000000000u;
    s.vrcType = 9;
    s.vrcDesignation = QStringLiteral("VRC-R5");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 0xFEDCBA98u;
    s.tolerancePercent = QStringLiteral("1.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    return s;
}

// Evaluates a reading and stores it as the next point of the session. False means that the reading
// could not be evaluated or the store refused it. A point without a voltage is passed as nullopt.
bool record(ResultsStore &store, const VerificationSession &s, std::optional<int> voltage,
            qint64 nominal10k, const QString &reading)
{
    std::optional<VerificationPoint> p
        = evaluatePoint(s, voltage, nominal10k, reading, 6, s.startedUtc.addSecs(60));
    // A point has to say where it came from. Without a program it counts as entered by hand;
    // otherwise it carries the slot and name of the session's program.
    if (p && s.isManual()) {
        p->source = PointSource::Entry;
    } else if (p) {
        p->source = PointSource::Program;
        p->programSlot = s.programSlot;
        p->programName = s.programName;
    }
    // The order matters: a point that could not be evaluated is never dereferenced.
    return p && store.recordPoint(s.id, *p);
}

// The texts end in Z, which makes the result a UTC time whatever the zone of the test machine.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs);
}

// Keeps the order of the array, so comparing two lists also checks the sorting. An entry without
// the field gives an empty string and shows up in the comparison.
QStringList reportNumbers(const QJsonArray &sessions)
{
    QStringList numbers;
    for (const QJsonValue &s : sessions)
        numbers << s.toObject().value("reportNumber").toString();
    return numbers;
}

} // namespace

// Two databases are prepared once, and the tests then only read them through the tool. Whoever
// needs other contents makes a temporary folder, fills it through ResultsStore, lets the store go
// and passes the folder to results(), which starts the tool for the tests here. Status 2 means
// wrong usage, 1 a refused or failed command.
class TestCliResults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    // Kept apart from m_data, whose list the tests expect to hold exactly three sessions.
    QTemporaryDir m_longData;
    bool m_unprivileged = false; // the tool runs as a user whom permissions bind

    // The tool on the results of `dataHome` (the one prepared here when
    // empty), in the time zone `tz`; no file it writes may grow past
    // `fullDiskAt` bytes, when that is given.
    Run results(const QStringList &args, const QString &tz = QStringLiteral("UTC"),
                const QString &dataHome = QString(), const QString &folder = QString(),
                qint64 fullDiskAt = -1)
    {
        QProcess process;
        // Limits and user belong to the process that is about to be made, so both are set before
        // start().
        if (fullDiskAt >= 0)
            HostileFiles::fillTheDiskFor(process, fullDiskAt);
        if (m_unprivileged)
            HostileFiles::runUnprivileged(process);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        // The tool gets the environment of the test with two values replaced: where its data lies
        // and in which zone it reads and prints local times.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? m_data.path() : dataHome);
        env.insert(QStringLiteral("TZ"), tz);
        process.setProcessEnvironment(env);
        // The word "results" is put in front here, so an empty list of arguments tests the command
        // without a subcommand.
        process.start(QStringLiteral(VRC_CLI_PATH), QStringList {"results"} + args);
        return Bench::finish(process);
    }

    // For tests of the content. A helper cannot fail the test for its caller, so it prints the
    // trouble as a warning; output that is no JSON gives an empty object, and the caller's
    // comparisons fail on that.
    QJsonObject json(const QStringList &args)
    {
        const Run run = results(args + QStringList {"--json"});
        if (run.status != 0 || !run.err.isEmpty())
            qWarning("%s", run.err.constData());
        return QJsonDocument::fromJson(run.out).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        const QString path = m_data.filePath(QStringLiteral("Kavrin/QX/results.sqlite"));
        ResultsStore store;
        QVERIFY2(store.open(path), qPrintable(store.lastError()));

        // The failed session runs program P5 and has three points against 10, 20 and 10 MOhm. The
        // first is 1 percent high and passes; the second, 25 against 20, is 25 percent high and
        // fails; the third, 13 against 10, is struck out below. The verdict rests on the second.
        VerificationSession failed
            = session(Failed, QStringLiteral("MG-1"), QStringLiteral("Energo"),
                      utc("2026-03-01T15:00:00.000Z"));
        // Set before startSession, which stores the session, and before record(), which copies
        // both values into the points.
        failed.programSlot = 5;
        failed.programName = QStringLiteral("HV 5KV");
        QVERIFY(store.startSession(failed));
        QVERIFY(record(store, failed, 1000, 1000, QStringLiteral("10,1")));
        QVERIFY(record(store, failed, std::nullopt, 2000, QStringLiteral("25")));
        QVERIFY(record(store, failed, 1000, 1000, QStringLiteral("13")));
        // Points count from 1, so this is the reading of 13.
        QVERIFY(store.strikePoint(failed.id, 3, QStringLiteral("misread"),
                                  QStringLiteral("Ivanova"), utc("2026-03-01T15:10:00.000Z")));
        QVERIFY(store.finishSession(failed.id, utc("2026-03-01T15:20:00.000Z")));

        // Starts at a fraction of a second, which the rows on --since use to test the limit to the
        // millisecond.
        VerificationSession passed = session(Passed, QStringLiteral("MG-2"), QStringLiteral("Volt"),
                                             utc("2026-03-02T09:30:00.125Z"));
        QVERIFY(store.startSession(passed));
        QVERIFY(record(store, passed, 500, 1000, QStringLiteral("10")));
        QVERIFY(store.finishSession(passed.id, utc("2026-03-02T09:40:00.000Z")));

        // Started but never finished and without points, for the fields that are null while a
        // session is open.
        VerificationSession open = session(Open, QStringLiteral("MG-1"), QStringLiteral("Energo"),
                                           utc("2026-03-03T08:00:00.000Z"));
        QVERIFY(store.startSession(open));

        ResultsStore longStore;
        QVERIFY(longStore.open(m_longData.filePath(QStringLiteral("Kavrin/QX/results.sqlite"))));
        VerificationSession longOne = session(Long, QStringLiteral("MG-3"), QStringLiteral("Volt"),
                                              utc("2026-03-04T08:00:00.000Z"));
        // Filled with the same passing point over and over; only the size of the output matters.
        QVERIFY(longStore.startSession(longOne));
        for (int i = 0; i < LongPoints; ++i)
            QVERIFY(record(longStore, longOne, 1000, 1000, QStringLiteral("10,1")));
        QVERIFY(longStore.finishSession(longOne.id, utc("2026-03-04T09:00:00.000Z")));
    }

    void listFiltersNewestFirst_data()
    {
        QTest::addColumn<QStringList>("args");
        // The value for TZ. In this notation the sign is turned round: XST-10 is ten hours ahead
        // of UTC.
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QStringList>("expected");
        const QString utc = QStringLiteral("UTC");
        // Without a filter, the sessions of 3, 2 and 1 March in this order.
        QTest::newRow("all") << QStringList {} << utc
                             << QStringList {OpenNumber, PassedNumber, FailedNumber};
        QTest::newRow("one UUT") << QStringList {"--uut", "MG-1"} << utc
                                 << QStringList {OpenNumber, FailedNumber};
        QTest::newRow("unknown UUT") << QStringList {"--uut", "MG-9"} << utc << QStringList {};
        // A date alone means its first moment in local time. In UTC that is midnight, so the
        // session of 1 March, 15:00, is left out.
        QTest::newRow("since a date") << QStringList {"--since", "2026-03-02"} << utc
                                      << QStringList {OpenNumber, PassedNumber};
        // The day starts at 14:00 UTC the day before ten hours east.
        QTest::newRow("since a local date")
            << QStringList {"--since", "2026-03-02"} << QStringLiteral("XST-10")
            << QStringList {OpenNumber, PassedNumber, FailedNumber};
        // The very millisecond at which the second session began: the limit itself is included.
        QTest::newRow("since the very start") << QStringList {"--since", "2026-03-02T09:30:00.125Z"}
                                              << utc << QStringList {OpenNumber, PassedNumber};
        // With its offset taken off this is 09:30:00.126 UTC, one millisecond after the second
        // session began, so just the open one is left.
        QTest::newRow("since a time with its offset")
            << QStringList {"--since", "2026-03-02T12:30:00.126+03:00"} << utc
            << QStringList {OpenNumber};
        // Both filters must hold: the date drops the first session, the serial number the second.
        QTest::newRow("UUT and date") << QStringList {"--since", "2026-03-02", "--uut", "MG-1"}
                                      << utc << QStringList {OpenNumber};
    }

    void listFiltersNewestFirst()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, tz);
        QFETCH(QStringList, expected);
        // The same filters are run twice, as JSON and as a table, and both must give the same
        // sessions in the same order.
        const Run run = results(QStringList {"list", "--json"} + args, tz);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(doc.isObject(), qPrintable(error.errorString() + u'\n' + run.out));
        // Nothing else may stand beside the list, so that programs reading it can rely on its
        // form.
        QCOMPARE(doc.object().keys(), QStringList {"sessions"});
        QCOMPARE(reportNumbers(doc.object().value("sessions").toArray()), expected);

        // The table: a header, then one line per session in the same order.
        const Run text = results(QStringList {"list"} + args, tz);
        QCOMPARE(text.status, 0);
        QStringList lines = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
        // An empty result has a sentence in place of the table, without a heading; JSON gives an
        // empty array.
        if (expected.isEmpty()) {
            QCOMPARE(lines, QStringList {"No sessions."});
            return;
        }
        // Takes the heading off, so that from here on line i belongs to session i.
        QVERIFY(lines.takeFirst().startsWith(QStringLiteral("REPORT")));
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
    }

    void listJsonFields()
    {
        const QJsonArray sessions = json({"list"}).value("sessions").toArray();
        QCOMPARE(sessions.size(), 3);
        // Newest first, so the order is the reverse of the one in which they were recorded.
        const QJsonObject open = sessions[0].toObject();
        const QJsonObject passed = sessions[1].toObject();
        const QJsonObject failed = sessions[2].toObject();
        // The whole object is compared: an additional, missing or renamed field fails the test.
        QCOMPARE(failed,
                 QJsonObject({{"id", Failed},
                              {"reportNumber", FailedNumber},
                              {"state", "finished"},
                              {"verdict", "fail"},
                              {"uutModel", "ES0202/2"},
                              {"uutSerial", "MG-1"},
                              {"customer", "Energo"},
                              {"startedUtc", "2026-03-01T15:00:00.000Z"},
                              {"finishedUtc", "2026-03-01T15:20:00.000Z"}}));
        QCOMPARE(passed.value("verdict").toString(), QStringLiteral("pass"));
        QCOMPARE(passed.value("startedUtc").toString(), QStringLiteral("2026-03-02T09:30:00.125Z"));
        QCOMPARE(open.value("state").toString(), QStringLiteral("open"));
        // The field has to be there with the value null. A missing one would be undefined, for
        // which isNull is false.
        QVERIFY(open.value("verdict").isNull());
        QVERIFY(open.value("finishedUtc").isNull());
    }

    void showJsonOfASessionWithPoints()
    {
        const QJsonObject s = json({"show", FailedNumber});
        QCOMPARE(s.value("id").toString(), Failed);
        QCOMPARE(s.value("reportNumber").toString(), FailedNumber);
        QCOMPARE(s.value("verdict").toString(), QStringLiteral("fail"));
        QCOMPARE(s.value("state").toString(), QStringLiteral("finished"));
        QCOMPARE(s.value("operator").toString(), QStringLiteral("Ivanova"));
        QCOMPARE(s.value("temperatureC").toDouble(), 21.5);
        QCOMPARE(s.value("humidityPercent").toDouble(), 48.0);
        QCOMPARE(s.value("tolerancePercent").toDouble(), 1.5);
        QCOMPARE(s.value("toleranceDigits").toInt(), 2);
        QCOMPARE(s.value("uncertaintyPercent").toDouble(), 0.05);
        QCOMPARE(s.value("finishedUtc").toString(), QStringLiteral("2026-03-01T15:20:00.000Z"));
        // The serial number and the sum do not fit in an int and are given as double, which holds
        // 32-bit values exactly.
        QCOMPARE(s.value("reference").toObject(),
                 QJsonObject({{"serialNumber", 4000000000.0},
                              {"typeCode", 9},
                              {"type", "VRC-R5"},
                              {"firmware", "2.63"},
                              {"imageSum", double(0xFEDCBA98u)}}));
        const QJsonArray points = s.value("points").toArray();
        QCOMPARE(points.size(), 3);
        // Only the tolerance matters for the expected values, so the other fields stay empty. The
        // error and limit are computed with the same function as when the points were recorded;
        // the formula itself is pinned by numbers in jsonNumbersAsDecided.
        const VerificationSession failed = session(Failed, {}, {}, {});
        const VerificationPoint one = *evaluatePoint(failed, 1000, 1000, "10,1", 6, {});
        const VerificationPoint two = *evaluatePoint(failed, {}, 2000, "25", 6, {});
        const QJsonObject first = points[0].toObject();
        QCOMPARE(first.value("number").toInt(), 1);
        QCOMPARE(first.value("voltageV").toInt(), 1000);
        QCOMPARE(first.value("nominal10k").toInteger(), 1000);
        QCOMPARE(first.value("reading").toString(), QStringLiteral("10,1"));
        QCOMPARE(first.value("unitPower").toInt(), 6);
        QCOMPARE(first.value("errorPercent").toDouble(), one.errorPercent);
        QCOMPARE(first.value("limitPercent").toDouble(), one.limitPercent);
        QCOMPARE(first.value("pass").toBool(), true);
        QCOMPARE(first.value("struck").toBool(), false);
        const QJsonObject second = points[1].toObject();
        // A point measured without a stated voltage has null here, not 0.
        QVERIFY(second.value("voltageV").isNull());
        QCOMPARE(second.value("nominal10k").toInteger(), 2000);
        QCOMPARE(second.value("errorPercent").toDouble(), two.errorPercent);
        QCOMPARE(second.value("limitPercent").toDouble(), two.limitPercent);
        QCOMPARE(second.value("pass").toBool(), false);
        const QJsonObject third = points[2].toObject();
        // A struck point stays in the list with its number and its own result; the mark alone
        // tells that it does not count.
        QCOMPARE(third.value("number").toInt(), 3);
        QCOMPARE(third.value("struck").toBool(), true);
        QCOMPARE(third.value("pass").toBool(), false);

        // An open session: no verdict, no end, no points yet.
        const QJsonObject open = json({"show", Open.left(4)});
        QCOMPARE(open.value("state").toString(), QStringLiteral("open"));
        QVERIFY(open.value("verdict").isNull());
        QVERIFY(open.value("finishedUtc").isNull());
        QCOMPARE(open.value("points").toArray().size(), 0);
    }

    void showText()
    {
        const Run run = results({"show", FailedNumber});
        QCOMPARE(run.status, 0);
        const QString text = QString::fromUtf8(run.out);
        // Each expected text goes up to its line end, so nothing may follow the value. The
        // temperature keeps its comma here, as it was typed.
        for (const char *line : {"Report number   VR-1A2B3C4D5E\n", "Verdict         FAIL\n",
                                 "Method          program P5 \"HV 5KV\" (points 1,2,3)\n",
                                 "Temperature     21,5 °C\n"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
        // The nominal value of 1000 steps of 10 kOhm, shown in the unit a reader expects.
        QVERIFY(text.contains(QStringLiteral("10 MOhm")));
        QVERIFY(text.contains(QStringLiteral("struck out (FAIL)")));
    }

    // The text cuts a long field to its column in terminal columns, so that
    // every column starts under its heading; line ends and tabs keep a row on
    // one line. JSON has every field whole.
    void listKeepsItsColumns_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("row"); // from the serial number on
        // The columns are 12, 16 and 20 wide with two blanks between them: "MG-1" takes 4 and is
        // followed by 8 to fill its column and 2 to part it from the next.
        QTest::newRow("short") << "MG-1"
                               << "ES0202/2"
                               << "Volt"
                               << "MG-1          ES0202/2          Volt";
        // A field that is too long keeps one column less than its width and ends in an ellipsis:
        // 11 characters of the serial number and the sign make 12.
        QTest::newRow("long") << "SN-2026-000123456"
                              << "Megohmmeter MIC-2510"
                              << "Northwind Grid Company of the North"
                              << "SN-2026-000…  Megohmmeter MIC…  Northwind Grid Comp…";
        // Fields of exactly 12, 16 and 20 columns lose nothing; cutting begins one column later.
        QTest::newRow("exactly the width")
            << "SN-123456789"
            << "Megohmmeter 2510"
            << "Northwind Power Grid"
            << "SN-123456789  Megohmmeter 2510  Northwind Power Grid";
        // Each of these letters takes two bytes in UTF-8 but one column, so counting bytes would
        // cut too early and pad too little.
        QTest::newRow("Cyrillic") << "МГ-0042"
                                  << "Мегаомметр ЭС0202/2-Г"
                                  << "ООО «Энергосеть Северо-Запад»"
                                  << "МГ-0042       Мегаомметр ЭС02…  ООО «Энергосеть Сев…";
        // Two columns each: a wide character that would overflow leaves a blank.
        QTest::newRow("wide") << "MG-2"
                              << "東京電力パワーグリッド"
                              << "株式会社テスト計測センター"
                              << "MG-2          東京電力パワー…   株式会社テスト計測…";
        // This sign takes two UTF-16 units and two columns. Eleven of them need 22 columns; nine
        // and the ellipsis make 19, while ten would fill all 20 and leave no room for it. A cut
        // must not fall between the two units.
        QTest::newRow("outside the basic plane")
            << "MG-3"
            << "ES0202/2" << QStringLiteral("\U0001F50C").repeated(11)
            << QStringLiteral("MG-3          ES0202/2          ")
                + QStringLiteral("\U0001F50C").repeated(9) + u'…';
        // A combining mark takes no column and stays on its letter.
        QTest::newRow("combining marks")
            << "MG-4" << QStringLiteral("Ме\u0301гаомметр")
            << QStringLiteral("Поверочная лаборато\u0301рия и склад")
            << QStringLiteral("MG-4          Ме\u0301гаомметр        Поверочная лаборато\u0301…");
        // The 19 columns kept would end in the blank after "Electric". It is dropped, so that the
        // ellipsis follows the word.
        QTest::newRow("a blank before the cut")
            << "MG-5"
            << "ES0202/2"
            << "Northwind Electric Grid"
            << "MG-5          ES0202/2          Northwind Electric…";
        // Each character is replaced by one blank, so the pair of carriage return and line feed
        // gives two.
        QTest::newRow("line ends and tabs") << "MG\t6"
                                            << "ES\r\n0202"
                                            << "Grid\r\nNorth\tLtd"
                                            << "MG 6          ES  0202          Grid  North Ltd";
    }

    void listKeepsItsColumns()
    {
        QFETCH(QString, serial);
        QFETCH(QString, model);
        QFETCH(QString, customer);
        QFETCH(QString, row);
        // A database per row, with this one session in it, so the row to check is known to be the
        // second line.
        QTemporaryDir data;
        {
            // The block closes the store before the tool opens the same file.
            ResultsStore store;
            QVERIFY(store.open(data.filePath(QStringLiteral("Kavrin/QX/results.sqlite"))));
            VerificationSession s
                = session(Open, serial, customer, utc("2026-03-05T08:00:00.000Z"));
            s.uutModel = model;
            QVERIFY(store.startSession(s));
        }
        const Run text = results({"list"}, QStringLiteral("UTC"), data.path());
        QVERIFY2(text.status == 0, text.err.constData());
        const QStringList lines = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The place of the heading is the measure. What stands before it takes one column per
        // character, so the same index cuts the row where the serial number must begin.
        QCOMPARE(lines[1].left(lines[0].indexOf(QStringLiteral("UUT SERIAL"))),
                 QStringLiteral("VR-7777777700  2026-03-05 08:00  open       -        "));
        // Up to the end of the line, so blanks after the last field would fail as well.
        QCOMPARE(lines[1].mid(lines[0].indexOf(QStringLiteral("UUT SERIAL"))), row);

        // The same session as JSON: neither the cutting nor the blanks of the table may have
        // reached the data.
        const Run json = results({"list", "--json"}, QStringLiteral("UTC"), data.path());
        const QJsonObject o = QJsonDocument::fromJson(json.out)
                                  .object()
                                  .value("sessions")
                                  .toArray()
                                  .first()
                                  .toObject();
        QCOMPARE(o.value("uutSerial").toString(), serial);
        QCOMPARE(o.value("uutModel").toString(), model);
        QCOMPARE(o.value("customer").toString(), customer);
    }

    // Line ends, tabs and line separators that an older version or another
    // program stored are shown as spaces: each field stays on its line.
    void showKeepsFieldsOnTheirLines()
    {
        QTemporaryDir data;
        {
            ResultsStore store;
            QVERIFY(store.open(data.filePath(QStringLiteral("Kavrin/QX/results.sqlite"))));
            VerificationSession s
                = session(Open, QStringLiteral("MG-7"), QStringLiteral("Grid\r\nNorth\tLtd"),
                          utc("2026-03-05T08:00:00.000Z"));
            // U+2028 is a line separator. This escape takes exactly four hex digits, so the 0202
            // after it stays text.
            s.uutModel = QStringLiteral("ES\u20280202");
            s.operatorName = QStringLiteral("Iva\nnova");
            QVERIFY(store.startSession(s));
            QVERIFY(record(store, s, 1000, 1000, QStringLiteral("10,1")));
            // The reason and the name of the person who struck the point are printed in one
            // sentence, so a line end in either would tear it apart.
            QVERIFY(store.strikePoint(s.id, 1, QStringLiteral("probe\r\nslipped"), s.operatorName,
                                      utc("2026-03-05T08:10:00.000Z")));
        }
        const Run run = results({"show", OpenNumber}, QStringLiteral("UTC"), data.path());
        QVERIFY2(run.status == 0, run.err.constData());
        const QString text = QString::fromUtf8(run.out);
        // The texts begin and end with a line end, so a field that spilled over or left something
        // behind is not found.
        for (const QString &line :
             {QStringLiteral("\nUUT             ES 0202, serial number MG-7\n"),
              QStringLiteral("\nCustomer        Grid  North Ltd\n"),
              QStringLiteral("\nOperator        Iva nova\n"),
              QStringLiteral(
                  "\nPoint 1 struck out 2026-03-05 08:10:00 by Iva nova: probe  slipped\n")})
            QVERIFY2(text.contains(line), qPrintable(text));
        // Looks at the whole output, also for fields not listed above.
        QVERIFY(!text.contains(u'\r') && !text.contains(u'\t') && !text.contains(QChar(0x2028)));
    }

    void idForms_data()
    {
        // Status 1 means that the ID was understood but did not lead to one session, status 2 that
        // it is no ID at all.
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("found"); // the session, or what the error says
        QTest::newRow("report number") << FailedNumber << 0 << Failed;
        QTest::newRow("report number, lower case") << PassedNumber.toLower() << 0 << Passed;
        QTest::newRow("UUID prefix") << "7777" << 0 << Open;
        // Braces and dashes are passed over and case does not count: what is left is 1a2b3c4d6e,
        // which only the second session begins with.
        QTest::newRow("UUID prefix with braces and dashes, upper case")
            << "{1A2B3C4D-6E" << 0 << Passed;
        QTest::newRow("whole UUID in braces") << u'{' + Open + u'}' << 0 << Open;
        QTest::newRow("ambiguous prefix") << "1a2b" << 1 << "matches 2 sessions";
        // Eight digits, all that the first two sessions share. One more would decide between them.
        QTest::newRow("ambiguous up to the report number")
            << "1a2b3c4d" << 1 << "matches 2 sessions";
        QTest::newRow("unknown prefix") << "abcd" << 1 << "No session";
        QTest::newRow("unknown report number") << "VR-ABCDEF0123" << 1 << "No session";
        // A report number has to be whole, with its ten digits. The same four digits without VR-
        // are taken as the beginning of a UUID.
        QTest::newRow("short report number") << "VR-1A2B" << 2 << "neither";
        // One digit short of the least that is accepted, which is four.
        QTest::newRow("three digits") << "1a2" << 2 << "neither";
        QTest::newRow("not hex") << "1a2x" << 2 << "neither";
        // Four Arabic-Indic digits. The length would do, and Unicode calls them digits, but they
        // are not hex digits.
        QTest::newRow("digits of another script")
            << QStringLiteral("\u0661\u0662\u0663\u0664") << 2 << "neither";
    }

    void idForms()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QString, found);
        const Run run = results({"show", "--json", id});
        QCOMPARE(run.status, status);
        if (status == 0) {
            // The whole UUID is compared, so finding the other session with the same beginning
            // would not pass.
            QCOMPARE(QJsonDocument::fromJson(run.out).object().value("id").toString(), found);
            return;
        }
        // One line that says why, and nothing on standard output.
        QVERIFY2(run.err.startsWith("vrc-cli: ") && run.err.count('\n') == 1
                     && run.err.contains(found.toUtf8()),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Well formed, but February has no 30th day. It must be refused, not moved into March.
        QTest::newRow("bad date") << QStringList {"list", "--since", "2026-02-30"};
        QTest::newRow("not a date") << QStringList {"list", "--since", "yesterday"};
        QTest::newRow("a time without its date") << QStringList {"list", "--since", "T10:00"};
        // An empty serial number is not the same as no filter; taken as one, it would list
        // everything.
        QTest::newRow("empty UUT") << QStringList {"list", "--uut", ""};
        QTest::newRow("argument to list") << QStringList {"list", "MG-1"};
        QTest::newRow("no ID") << QStringList {"show"};
        // Both IDs are well formed, so the second is refused for being one too many.
        QTest::newRow("two IDs") << QStringList {"show", "7777", "1a2b"};
        QTest::newRow("no subcommand") << QStringList {};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run run = results(args);
        QCOMPARE(run.status, 2);
        // With wrong usage nothing may go to standard output, where a program might take it for
        // results.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("vrc-cli: "), run.err.constData());
    }

    // Nothing recorded yet: an empty list, an unknown ID, and no database made.
    void noDatabaseYet()
    {
        QTemporaryDir empty;
        const Run list = results({"list", "--json"}, QStringLiteral("UTC"), empty.path());
        QCOMPARE(list.status, 0);
        // The same form as with sessions, so that a program reading it needs no special case.
        QCOMPARE(QJsonDocument::fromJson(list.out).object(),
                 QJsonObject({{"sessions", QJsonArray()}}));
        QCOMPARE(results({"show", "7777"}, QStringLiteral("UTC"), empty.path()).status, 1);
        // Not even the folders of the path may have been made.
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    // Refused in one line, and left byte for byte as it was: a reading
    // command neither makes our tables in another program's file nor
    // migrates anything.
    void databaseThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version") << "newer"
                                       << "newer version";
        QTest::newRow("not a database") << "garbage"
                                        << "not a results database";
        QTest::newRow("another program's SQLite file") << "foreign"
                                                       << "tables of another program (contacts)";
    }

    void databaseThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("Kavrin/QX/results.sqlite"));
        if (kind == QLatin1String("foreign")) {
            // SQLite creates a missing file but not the folders that lead to it.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            {
                // The block ends the handle before removeDatabase, which wants the connection out
                // of use. The same holds for the newer version below.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE contacts (name TEXT)")));
                db.close();
            }
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind == QLatin1String("newer")) {
            {
                // First a real database of the current version, made by the store. Raising its
                // version number by one then leaves the number as the only thing that is wrong
                // with it.
                ResultsStore store;
                QVERIFY(store.open(path));
            }
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(
                    QStringLiteral("PRAGMA user_version = %1").arg(ResultsSchema::Version + 1)));
                db.close();
            }
            QSqlDatabase::removeDatabase("newer");
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            // Without the heading by which SQLite knows its files, so opening must end in a
            // refusal.
            QVERIFY(writeAll(path, QByteArray(4096, 'x')));
        }
        // Both are taken before the tool runs: the bytes show whether the file was changed, the
        // list of names whether a journal or another file was left beside it.
        const QByteArray before = readAll(path);
        const QStringList files = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
        for (const QStringList &args : {QStringList {"list"}, QStringList {"show", "7777"}}) {
            const Run run = results(args, QStringLiteral("UTC"), data.path());
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.startsWith("vrc-cli: ") && run.err.count('\n') == 1
                         && run.err.contains(message.toUtf8()),
                     run.err.constData());
        }
        QVERIFY(readAll(path) == before);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), files);
    }

    // An archive nobody may write to is listed and shown as it is.
    void readOnlyArchiveIsRead()
    {
        QTemporaryDir archive;
        const QString folder = archive.filePath(QStringLiteral("Kavrin/QX"));
        QVERIFY(QDir().mkpath(folder));
        // Only this one file is taken, so it has to hold all three sessions by itself.
        QVERIFY(QFile::copy(m_data.filePath(QStringLiteral("Kavrin/QX/results.sqlite")),
                            folder + QStringLiteral("/results.sqlite")));
        const QString path = folder + QStringLiteral("/results.sqlite");
        const QFileDevice::Permissions read
            = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions enter
            = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // A temporary folder is open to its owner alone. Other users must be let in on the way
        // down, or the tool under another user would not even reach the database.
        for (const QString &dir : {archive.path(), archive.filePath(QStringLiteral("Kavrin"))})
            QVERIFY(QFile::setPermissions(dir, read | enter | QFileDevice::WriteOwner));
        // Without write permission on the folder SQLite cannot make its working files beside the
        // database, and the reading has to do without them.
        QVERIFY(QFile::setPermissions(folder, read | enter));
        QVERIFY(QFile::setPermissions(path, read));
        // Gives the folder its write permission back before the temporary folder is removed, which
        // would otherwise fail. The guard is declared after `archive` and so runs first.
        const auto restore = qScopeGuard(
            [&] { QFile::setPermissions(folder, read | enter | QFileDevice::WriteOwner); });
        const QByteArray before = readAll(path);
        // Never started; it only serves to ask whether a process can be run without privileges
        // here. The superuser is not held by file permissions, and the test would prove nothing.
        QProcess probe;
        if (!HostileFiles::runUnprivileged(probe))
            QSKIP("No user whom file permissions bind on this system.");
        m_unprivileged = true;
        // Takes the setting back however the test ends, so that the next tests run as usual.
        const auto privileged = qScopeGuard([this] { m_unprivileged = false; });
        const Run list = results({"list", "--json"}, QStringLiteral("UTC"), archive.path());
        QVERIFY2(list.status == 0 && list.err.isEmpty(), list.err.constData());
        QCOMPARE(QJsonDocument::fromJson(list.out).object().value("sessions").toArray().size(), 3);
        const Run show = results({"show", FailedNumber}, QStringLiteral("UTC"), archive.path());
        QVERIFY2(show.status == 0, show.err.constData());
        QVERIFY(show.out.contains("struck out"));
        QVERIFY(readAll(path) == before);
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList {QStringLiteral("results.sqlite")});
    }

    // Numbers exactly as decided, with a decimal point; what was typed
    // beside them, as typed.
    void jsonNumbersAsDecided()
    {
        QTemporaryDir data;
        {
            ResultsStore store;
            QVERIFY(store.open(data.filePath(QStringLiteral("Kavrin/QX/results.sqlite"))));
            VerificationSession s = session(QStringLiteral("abcdef01-0000-4000-8000-000000000001"),
                                            QStringLiteral("MG-9"), QStringLiteral("Volt"),
                                            utc("2026-03-05T08:00:00.000Z"));
            // 97.1 against 100 MOhm is an error of -2.9 percent. The limit is 3 percent of the
            // reading, 2.913 when set against the nominal value, so the point just passes.
            s.tolerancePercent = QStringLiteral("3");
            s.toleranceDigits = 0;
            QVERIFY(store.startSession(s));
            QVERIFY(record(store, s, 1000, 10000, QStringLiteral("97,1")));
            QVERIFY(store.finishSession(s.id, utc("2026-03-05T08:10:00.000Z")));
        }
        const Run run = results({"show", "abcdef01", "--json"}, QStringLiteral("UTC"), data.path());
        QVERIFY2(run.status == 0, run.err.constData());
        // Searched in the text, because a parsed number would not show how it was written; the
        // comma after it rules out further digits. The temperature stands there twice, once as a
        // number and once as typed.
        for (const char *text :
             {"\"errorPercent\": -2.9,", "\"limitPercent\": 2.913,", "\"readingValue\": 97.1,",
              "\"reading\": \"97,1\",", "\"temperatureC\": 21.5,", "\"temperatureC\": \"21,5\""})
            QVERIFY2(run.out.contains(text), text);
    }

    // A finished session's report and points, written whole; an open one
    // has no report, and an ID two sessions share names none.
    void reportAndExport()
    {
        QTemporaryDir out;
        // Given without a suffix, so that the tool has to add .pdf.
        const QString pdf = out.filePath(QStringLiteral("failed"));
        Run run = results({"report", FailedNumber, pdf});
        QVERIFY2(run.status == 0, run.err.constData());
        QFile report(pdf + QStringLiteral(".pdf"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        // The mark with which a PDF begins, enough to tell it from an empty or foreign file.
        QVERIFY(report.read(5) == "%PDF-");
        // Its text, where poppler's pdftotext is (not under Wine).
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {report.fileName(), QStringLiteral("-")});
            QVERIFY(text.waitForFinished());
            QVERIFY(text.readAllStandardOutput().contains(FailedNumber.toUtf8()));
        }

        // Without a file name the tool makes one from the serial number, the date and the report
        // number and writes into the folder it runs in. That is why this run gets a working
        // folder.
        run = results({"export", PassedNumber}, QStringLiteral("UTC"), QString(), out.path());
        QVERIFY2(run.status == 0, run.err.constData());
        QFile csv(out.filePath(QStringLiteral("MG-2_2026-03-02_VR-1A2B3C4D6E.csv")));
        QVERIFY2(csv.open(QIODevice::ReadOnly),
                 qPrintable(QDir(out.path()).entryList().join(u' ')));
        QVERIFY(csv.readAll().contains("VR-1A2B3C4D6E"));

        // The first names a session that has no report yet, the second fits two sessions.
        const QList<QStringList> refused
            = {{"report", OpenNumber, out.filePath(QStringLiteral("open"))},
               {"export", QStringLiteral("1a2b3c4d"), out.filePath(QStringLiteral("two"))}};
        for (const QStringList &args : refused) {
            run = results(args);
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.count('\n') == 1, run.err.constData());
        }
        // Looked for with the suffix the tool would have added to these names.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("open.pdf"))));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("two.csv"))));
    }

    // A write past the file size limit fails, told in one line with the file
    // and the system's reason; the file it would have replaced is kept.
    void fullDiskKeepsTheFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("export") << QStringLiteral("export") << QStringLiteral("kept.csv");
        QTest::newRow("report") << QStringLiteral("report") << QStringLiteral("kept.pdf");
    }

    void fullDiskKeepsTheFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QTemporaryDir out;
        const QString target = out.filePath(name);
        // Known contents to compare with afterwards; the tool would have to replace them.
        QVERIFY(writeAll(target, "the old file\n"));
        VRC_SKIP_WITHOUT_FULL_DISK();
        // The long session from its own database, since the short ones would fit within the limit
        // and be written.
        const Run run = results({command, Long.left(8), target}, QStringLiteral("UTC"),
                                m_longData.path(), QString(), RoomToReadTheResults);
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        // A write beyond a file size limit fails with this error, not with the one of a full disk.
        // The text is fetched from the system, as its wording differs between systems.
        const QByteArray reason = QByteArray::fromStdString(std::generic_category().message(EFBIG));
        // One line that names the file and ends with the reason, so the cause is not followed by
        // anything else.
        QVERIFY2(run.err.count('\n') == 1
                     && run.err.contains(QDir::toNativeSeparators(target).toUtf8())
                     && run.err.endsWith(reason + '\n'),
                 run.err.constData());
        QCOMPARE(readAll(target), QByteArray("the old file\n"));
        // Hidden files are listed too: a half-written temporary file left behind would be found
        // here.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
    }

    // FILE as given: the suffix goes on a new plain name only; a device or a
    // folder is refused, never written beside; an empty name is a usage error.
    void exportFileNames_data()
    {
        QTest::addColumn<QString>("file"); // "@" stands for a folder of its own
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // the file written, or the cause on standard error
        // A suffix is added only where the name has none; the next row keeps its .txt although the
        // contents are CSV.
        QTest::newRow("new plain name") << "@/points" << 0 << "@/points.csv";
        QTest::newRow("new name with a suffix") << "@/points.txt" << 0 << "@/points.txt";
        QTest::newRow("device") << "/dev/full" << 1 << "It is not a regular file.";
        QTest::newRow("existing folder") << "@/folder" << 1 << "It is not a regular file.";
        // The slash at the end makes it a folder, even though none of that name exists.
        QTest::newRow("folder's name") << "@/new/" << 1 << "It names a folder, not a file.";
        // Wrong usage, hence 2, while the names above are well formed and fail only at the file.
        QTest::newRow("empty") << "" << 2 << "results export: the file name is empty.";
    }

    void exportFileNames()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTemporaryDir out;
        // For the row with an existing folder, but made in every row, so that the last checks are
        // the same for all.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("folder")));
        if (file.startsWith(QLatin1String("/dev/")))
            VRC_SKIP_WITHOUT_FIFOS();
        // The folder of this run is known only now, so the placeholder is replaced here, in the
        // argument and in what is expected.
        file.replace(u'@', out.path());
        said.replace(u'@', out.path());
        const Run run = results({"export", PassedNumber, file});
        QCOMPARE(run.status, status);
        // Listed after the run with hidden files. The written file is taken off the list below,
        // and just the folder may be left.
        QStringList entries
            = QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (status == 0) {
            QVERIFY2(run.err.isEmpty(), run.err.constData());
            QVERIFY(readAll(said).contains("VR-1A2B3C4D6E"));
            QVERIFY(entries.removeOne(QFileInfo(said).fileName()));
        } else {
            QVERIFY2(run.err.count('\n') == 1 && run.err.contains(said.toUtf8()),
                     run.err.constData());
            QVERIFY(run.out.isEmpty());
            // A refused name must not lead to a file with the suffix added, such as folder.csv
            // beside the folder.
            QVERIFY(!QFileInfo::exists(file + QStringLiteral(".csv")));
        }
        QCOMPARE(entries, QStringList {"folder"});
        // Nor may the file have been put into the folder instead.
        QVERIFY(QDir(out.filePath(QStringLiteral("folder"))).isEmpty());
    }
};

VRC_TEST(TestCliResults)
#include "tst_cliresults.moc"
