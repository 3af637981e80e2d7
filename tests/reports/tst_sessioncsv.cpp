/*
 * Writes sessions with sessionCsv() and reads the bytes back with a small CSV reader, so that a
 * quoting mistake shows as a wrong field count or value. parseCsv() splits the text into rows;
 * readBack() checks byte-order mark, identity lines and header in that order, then turns each
 * remaining row into a VerificationPoint for the tests to compare. It stops at the first fault and
 * records it in ReadBack::error, so tests look there before they use the rest. The locale test
 * searches the raw bytes instead, line ends included.
 */
#include "reports/sessioncsv.h"
#include "sessions.h"
#include "testmain.h"

#include <QLocale>
#include <QTest>

namespace {

// A reader of RFC 4180 as a spreadsheet applies it: quoted fields may hold
// separators, doubled quotes and line ends. Outside quotes any line end ends
// the row and a tab separates, as an import that also splits on tabs does.
QList<QStringList> parseCsv(const QString &text)
{
    // row and field collect what has not ended yet, and quoted tells whether separators and line
    // ends count as text. A line end adds a row even when nothing stood before it, so each row has
    // at least one field and readBack() may call first() on it.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one. The look ahead has to come before the
            // closing case below, or the first of the pair would end the field: "a""b" gives a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c == u'\t') {
            row.append(field);
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            // Without this step the \n of a \r\n pair would add a second row with one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            field += c;
        }
    }
    // Text that ends in a line end has left both empty and gains no extra row; a last row without
    // a line end is still kept.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

// Finds the power of ten from the unit's place in the list: MOhm is at index 1, so 3 * (1 + 1) =
// 6. An unknown unit has index -1 and gives 0, which no listed unit does.
int unitPower(const QString &unit)
{
    static const QStringList units = {QStringLiteral("kOhm"), QStringLiteral("MOhm"),
                                      QStringLiteral("GOhm"), QStringLiteral("TOhm")};
    return 3 * (int(units.indexOf(unit)) + 1);
}

// The 18 columns in their order. readBack() and the tests reach fields by index, so a column moved
// or inserted here shifts those indexes too.
const QString Header
    = QStringLiteral("number,voltageV,nominalOhm,reading,unit,readingOhm,errorPercent,limitPercent,"
                     "pass,struck,takenUtc,readingTyped,source,programSlot,programName,struckUtc,"
                     "struckBy,struckReason");

// The session's points read back from its CSV, and its identity lines.
struct ReadBack
{
    // Keyed by the line's name without its "# "; a name written twice keeps the later value.
    QMap<QString, QString> identity;
    // points, typed, errors and cells grow together, so one index finds the same row in each.
    QList<VerificationPoint> points;
    QStringList typed; // each point's reading as typed
    QStringList errors; // each point's error as written
    QList<QStringList> cells; // each point's fields as written
    // Empty after a complete read. Once it is set, the other members hold only what was read
    // before the fault.
    QString error;
};

// Rebuilds points and identity from the file's bytes. Line numbers in its messages count rows from
// 0 over the whole file, identity lines included.
ReadBack readBack(const QByteArray &csv)
{
    ReadBack r;
    if (!csv.startsWith("\xEF\xBB\xBF")) {
        r.error = QStringLiteral("no byte-order mark");
        return r;
    }
    // The mark is three bytes long and is dropped before decoding, or it would stand before the "#
    // " of the first line.
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.mid(3)));
    int i = 0;
    for (; i < rows.size() && rows[i].first().startsWith(QStringLiteral("# ")); ++i) {
        // A separator left outside quotes shows here: an unquoted Grid\tNorth splits in two and
        // makes three fields with the name.
        if (rows[i].size() != 2) {
            r.error = QStringLiteral("identity line %1 has %2 fields").arg(i).arg(rows[i].size());
            return r;
        }
        r.identity.insert(rows[i][0].mid(2), rows[i][1]);
    }
    if (i >= rows.size() || rows[i].join(u',') != Header) {
        r.error = QStringLiteral("no header line after the identity");
        return r;
    }
    for (++i; i < rows.size(); ++i) {
        const QStringList &f = rows[i];
        if (f.size() != 18) {
            r.error = QStringLiteral("line %1 has %2 fields").arg(i).arg(f.size());
            return r;
        }
        VerificationPoint p;
        p.number = f[0].toInt();
        // An empty cell leaves the voltage unset, which is not the same as 0 V.
        if (!f[1].isEmpty())
            p.voltageV = f[1].toInt();
        // The nominal is held in steps of 10 kOhm, so 100000 ohms become 10.
        p.nominal10k = f[2].toLongLong() / 10000;
        p.readingText = f[3];
        p.readingUnitPower = unitPower(f[4]);
        p.readingOhms = f[5].toDouble();
        p.errorPercent = f[6].toDouble();
        p.limitPercent = f[7].toDouble();
        p.pass = f[8] == QLatin1String("true");
        p.struck = f[9] == QLatin1String("true");
        p.takenUtc = QDateTime::fromString(f[10], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // fromString() returns local time. Setting the spec keeps the clock reading and calls it
        // UTC, where a conversion would shift it by the local offset.
        p.takenUtc.setTimeSpec(Qt::UTC);
        p.source = sourceFromName(f[12]);
        p.programSlot = f[13].toInt();
        p.programName = f[14];
        p.struckUtc = QDateTime::fromString(f[15], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        p.struckUtc.setTimeSpec(Qt::UTC);
        p.struckBy = f[16];
        p.struckReason = f[17];
        r.points.append(p);
        // The operator's own text, perhaps with a comma; readingText above comes from the reading
        // column instead.
        r.typed.append(f[11]);
        r.errors.append(f[6]);
        r.cells.append(f);
    }
    return r;
}

} // namespace

class TestSessionCsv : public QObject
{
    Q_OBJECT

private slots:
    // Every point comes back: number, voltage (or none), nominal, the typed
    // digits with their unit, error, limit, verdict, the strike and the time.
    void pointsReadBack()
    {
        VerificationSession s = Sessions::finished(300);
        Sessions::makeFail(s, 7);
        // Numbers start at 1, so index 11 is point 12. Its reason holds a comma, as does the
        // program name below, so both come back whole only if they are quoted.
        s.points[11].struck = true;
        s.points[11].struckUtc = s.finishedUtc.addSecs(-60);
        s.points[11].struckBy = QStringLiteral("Quill");
        s.points[11].struckReason = QStringLiteral("probe slipped, again");
        s.points[20].voltageV.reset();
        s.points[40].source = PointSource::Program;
        s.points[40].programSlot = 7;
        s.points[40].programName = QStringLiteral("HV, 5 kV");
        s.points[41].source = PointSource::Entry;
        Sessions::retype(s, 30, QStringLiteral("1,0026"), 6); // typed with a comma
        const ReadBack r = readBack(sessionCsv(s));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.points.size(), s.points.size());
        for (int i = 0; i < s.points.size(); ++i) {
            // Rows are expected in the session's order, so both sides share an index. The doubles
            // are compared exactly: the decimals written must read back as the very same value.
            const VerificationPoint &want = s.points[i];
            const VerificationPoint &got = r.points[i];
            const QByteArray where = QByteArray::number(i + 1);
            QVERIFY2(got.number == want.number, where);
            QVERIFY2(got.voltageV == want.voltageV, where);
            QVERIFY2(got.nominal10k == want.nominal10k, where);
            // The reading typed as 1,0026 comes back from this column as 1.0026; the typed column
            // is compared unchanged further down.
            QVERIFY2(got.readingText == QString(want.readingText).replace(u',', u'.'), where);
            QVERIFY2(got.readingUnitPower == want.readingUnitPower, where);
            QVERIFY2(got.readingOhms == want.readingOhms, where);
            QVERIFY2(got.errorPercent == want.errorPercent, where);
            QVERIFY2(got.limitPercent == want.limitPercent, where);
            QVERIFY2(got.pass == want.pass, where);
            QVERIFY2(got.struck == want.struck, where);
            QVERIFY2(got.takenUtc == want.takenUtc, where);
            QVERIFY2(r.typed[i] == want.readingText, where);
            QVERIFY2(got.source == want.source && got.programSlot == want.programSlot
                         && got.programName == want.programName,
                     where);
            QVERIFY2(got.struckUtc == want.struckUtc && got.struckBy == want.struckBy
                         && got.struckReason == want.struckReason,
                     where);
            // As decided: no binary noise in what is written.
            QVERIFY2(r.errors[i].size() <= 16, qPrintable(r.errors[i]));
        }
        // The loop only shows that both sides agree. These two lines make sure the session really
        // held a failing and a struck point.
        QVERIFY(!r.points[6].pass);
        QVERIFY(r.points[11].struck);
        QCOMPARE(r.identity.value(QStringLiteral("Report")), QStringLiteral("VR-1A2B3C4D5E"));
        QCOMPARE(r.identity.value(QStringLiteral("Verdict")), QStringLiteral("fail"));
        QCOMPARE(r.identity.value(QStringLiteral("State")), QStringLiteral("finished"));
        QCOMPARE(r.identity.value(QStringLiteral("Method")), QStringLiteral("program P3 INSUL 3"));
    }

    // Text fields survive separators, quotes, line ends and Cyrillic; one
    // that a spreadsheet would run as a formula stays text.
    void identityFieldsAreQuoted_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << "Northwind"
                               << "Northwind";
        QTest::newRow("comma and quotes") << "Grid, \"North\" Ltd"
                                          << "Grid, \"North\" Ltd";
        QTest::newRow("line ends") << "line one\r\nline two"
                                   << "line one\r\nline two";
        // As an older version or another program may have stored them.
        QTest::newRow("a line feed") << "line one\nline two"
                                     << "line one\nline two";
        QTest::newRow("a carriage return") << "line one\rline two"
                                           << "line one\rline two";
        QTest::newRow("a tab") << "Grid\tNorth"
                               << "Grid\tNorth";
        // Left unquoted, the \r would end the row early and the line end after it would add a row
        // with one empty field. readBack() would take that row for the end of the identity lines
        // and miss the header.
        QTest::newRow("a line end last") << "Northwind\r"
                                         << "Northwind\r";
        QTest::newRow("Cyrillic") << "ООО «Энергосеть»"
                                  << "ООО «Энергосеть»";
        QTest::newRow("blanks at the ends") << " padded "
                                            << " padded ";
        // The apostrophe is part of the value and so is read back with it, unlike the quotes
        // around the field.
        QTest::newRow("a formula") << "=HYPERLINK(\"http://x\")"
                                   << "'=HYPERLINK(\"http://x\")";
        QTest::newRow("a sign") << "+7 495"
                                << "'+7 495";
        QTest::newRow("an at sign") << "@SUM(A1)"
                                    << "'@SUM(A1)";
    }

    void identityFieldsAreQuoted()
    {
        QFETCH(QString, customer);
        QFETCH(QString, readBack);
        VerificationSession s = Sessions::finished(3);
        s.customer = customer;
        // The fetched column hides the function readBack(), hence the leading ::.
        const ReadBack r = ::readBack(sessionCsv(s));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.identity.value(QStringLiteral("Customer")), readBack);
        QCOMPARE(r.points.size(), 3);
    }

    // Whatever column typed text lands in, a spreadsheet never runs it as a
    // formula, and a plain number, negative or not, stays a number.
    void formulasStayText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Northwind"
                               << "Northwind";
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\")"
                                << "'=HYPERLINK(\"http://x\")";
        QTest::newRow("plus") << "+7 495"
                              << "'+7 495";
        // A plus is guarded even before a plain number, which a minus is not.
        QTest::newRow("plus and a number") << "+5"
                                           << "'+5";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("minus and a sum") << "-2+3"
                                         << "'-2+3";
        QTest::newRow("minus and a name") << "-cmd|' /C calc'!A0"
                                          << "'-cmd|' /C calc'!A0";
        // A minus goes unguarded only when the rest is digits with at most one separator. -5,
        // -3.5, -3,5 and -.5 stay as they are, while a lone -, -., -5.5.5 and -1e-05 get the
        // apostrophe.
        QTest::newRow("minus alone") << "-"
                                     << "'-";
        QTest::newRow("minus and a point") << "-."
                                           << "'-.";
        QTest::newRow("two minus signs") << "--5"
                                         << "'--5";
        QTest::newRow("two separators") << "-5.5.5"
                                        << "'-5.5.5";
        QTest::newRow("exponent") << "-1e-05"
                                  << "'-1e-05";
        // An import that drops the leading tab or carriage return would find the = first, so these
        // are guarded too.
        QTest::newRow("tab first") << "\t=1+1"
                                   << "'\t=1+1";
        QTest::newRow("carriage return first") << "\r=1+1"
                                               << "'\r=1+1";
        QTest::newRow("negative whole number") << "-5"
                                               << "-5";
        QTest::newRow("negative with a point") << "-3.5"
                                               << "-3.5";
        // The comma is expected to stay in the reading column as well, although pointsReadBack()
        // expects 1,0026 to turn into 1.0026 there.
        QTest::newRow("negative with a comma") << "-3,5"
                                               << "-3,5";
        QTest::newRow("negative, separator first") << "-.5"
                                                   << "-.5";
        // What counts is how the text begins; a minus further in needs no guard.
        QTest::newRow("a minus inside") << "IR-5000"
                                        << "IR-5000";
        QTest::newRow("line ends inside") << "probe\r\nslipped"
                                          << "probe\r\nslipped";
    }

    void formulasStayText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        VerificationSession s = Sessions::finished(2);
        // These are plain strings and can be set through pointers. labAddress is optional and is
        // therefore assigned on its own below.
        for (QString *text :
             {&s.labName, &s.customer, &s.uutModel, &s.uutSerial, &s.operatorName, &s.temperatureC,
              &s.humidityPercent, &s.tolerancePercent, &s.vrcDesignation, &s.vrcFirmware,
              &s.uncertaintyPercent, &s.decisionRule, &s.withdrawalReason})
            *text = typed;
        s.labAddress = typed;
        // A withdrawn session writes its withdrawal reason, one of the lines checked below.
        s.state = SessionState::Withdrawn;
        VerificationPoint &p = s.points[1];
        p.readingText = typed;
        p.source = PointSource::Program;
        p.programSlot = 4;
        p.programName = typed;
        p.struck = true;
        p.struckUtc = s.finishedUtc;
        p.struckBy = typed;
        p.struckReason = typed;
        const ReadBack r = readBack(sessionCsv(s));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // A line missing from the file reads as an empty string, which no row expects, so a
        // renamed line fails here as well.
        for (const char *what :
             {"Laboratory", "Laboratory address", "Customer", "UUT model", "UUT serial number",
              "Operator", "Temperature as typed", "Relative humidity as typed",
              "Tolerance as typed", "Reference", "Reference firmware",
              "Reference expanded uncertainty as typed", "Decision rule", "Withdrawal reason"})
            QVERIFY2(r.identity.value(QLatin1String(what)) == written, what);
        // Point 2, the one filled with the typed text above.
        const QStringList &cells = r.cells[1];
        for (int column : {3, 11, 14, 16, 17}) // reading, readingTyped, programName, struck*
            QVERIFY2(cells[column] == written, qPrintable(QString::number(column)));
    }

    // Numbers the program writes are plain decimals, never in exponent form
    // and never guarded, however small, large or negative.
    void numbersArePlainDecimals_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("written");
        QTest::newRow("as decided") << -2.9 << "-2.9";
        QTest::newRow("small") << 1e-05 << "0.00001";
        QTest::newRow("small, negative") << -1e-05 << "-0.00001";
        // Twelve decimals are enough for this value; with fewer it would be written as zero.
        QTest::newRow("the last decimal") << 1e-12 << "0.000000000001";
        // Larger than a 64-bit integer can hold, so the digits cannot come from a conversion to
        // one.
        QTest::newRow("large") << 1.5e+20 << "150000000000000000000";
        QTest::newRow("large, negative") << -1.5e+20 << "-150000000000000000000";
    }

    void numbersArePlainDecimals()
    {
        QFETCH(double, percent);
        QFETCH(QString, written);
        VerificationSession s = Sessions::finished(1);
        VerificationPoint &p = s.points[0];
        // Both columns get the same value and must write it alike; the cells are compared as text,
        // since a parsed double would hide an exponent.
        p.errorPercent = percent;
        p.limitPercent = percent;
        p.voltageV = -5; // as another program may have stored it
        s.toleranceDigits = -1;
        const ReadBack r = readBack(sessionCsv(s));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.cells[0][6], written);
        QCOMPARE(r.cells[0][7], written);
        QCOMPARE(r.cells[0][1], QStringLiteral("-5"));
        QCOMPARE(r.identity.value(QStringLiteral("Tolerance (digits)")), QStringLiteral("-1"));
    }

    // The decimal point whatever the language; a withdrawn session says when and why.
    void sameBytesInEveryLocale()
    {
        VerificationSession s = Sessions::finished(20);
        s.state = SessionState::Withdrawn;
        s.withdrawnUtc = s.finishedUtc.addDays(2);
        s.withdrawalReason = QStringLiteral("Wrong tolerance");
        const QByteArray plain = sessionCsv(s);
        // A default-constructed QLocale copies the current default. It is put back before the
        // comparison because a failing QCOMPARE leaves the slot at once, and the later tests would
        // then run in Russian.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        const QByteArray russian = sessionCsv(s);
        QLocale::setDefault(saved);
        QCOMPARE(russian, plain);
        // The \r\n on both sides makes this match a whole line rather than part of a longer one.
        QVERIFY(plain.contains("\r\n# Withdrawal reason,Wrong tolerance\r\n"));
        // Typed numbers with a decimal point, and as typed beside them.
        QVERIFY(plain.contains("\r\n# Temperature (C),22.5\r\n"));
        VerificationSession comma = s;
        comma.temperatureC = QStringLiteral("-3,5");
        // Typed without a leading zero; the number column below is expected to supply it and read
        // 0.05.
        comma.uncertaintyPercent = QStringLiteral(",05");
        const QByteArray typed = sessionCsv(comma);
        QVERIFY(typed.contains("\r\n# Temperature (C),-3.5\r\n"));
        // The comma puts the typed text in quotes, and no apostrophe is added because -3,5 is a
        // plain negative number.
        QVERIFY(typed.contains("\r\n# Temperature as typed,\"-3,5\"\r\n"));
        QVERIFY(typed.contains("\r\n# Reference expanded uncertainty (%; k = 2),0.05\r\n"));
        QVERIFY(plain.contains("\r\n# Withdrawn (UTC),2026-03-16 12:30:00.000\r\n"));
        // The first point: 100 kOhm at 100 V, read as typed.
        QVERIFY2(plain.contains("\r\n1,100,100000,100.0000,kOhm,100000,0,"), plain.left(2000));
    }
};

VRC_TEST(TestSessionCsv)
#include "tst_sessioncsv.moc"
