/*
 * Pins down how a session's id becomes a report number, and how its serial number, date and report
 * number become a PDF file name. Data slots feed rows to the slot they are named after. The
 * file-name tests build their input with session(), which fixes the id and both dates, so that the
 * expected ending stays the same while the serial changes.
 */
#include "reports/reportnumber.h"
#include "reports/sessionreport.h"
#include "testmain.h"

#include <QTest>

// The report number and the report's file name, which a lab files by.
class TestReportNames : public QObject
{
    Q_OBJECT

    static VerificationSession session(const QString &serial)
    {
        VerificationSession s;
        // Its first ten hex digits, in capitals and without the hyphen, give the VR-1A2B3C4D5E of
        // the expected names.
        s.id = QUuid(QStringLiteral("{1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d}"));
        s.state = SessionState::Finished;
        // Noon UTC: the same local date in every time zone of the inhabited world.
        s.startedUtc = QDateTime(QDate(2026, 3, 13), QTime(12, 0), Qt::UTC);
        // A day after the start, so the date in a name shows which of the two times it came from.
        s.finishedUtc = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
        s.uutSerial = serial;
        return s;
    }

private slots:
    void reportNumber_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("number");
        QTest::newRow("lower-case digits") << "{1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d}"
                                           << "VR-1A2B3C4D5E";
        QTest::newRow("leading zeros kept") << "{00000abc-def0-4000-8000-000000000001}"
                                            << "VR-00000ABCDE";
        QTest::newRow("null") << "{00000000-0000-0000-0000-000000000000}"
                              << "VR-0000000000";
    }

    void reportNumber()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, number);
        // The slot hides the function of the same name, so the call needs the leading ::.
        QCOMPARE(::reportNumber(QUuid(uuid)), number);
    }

    // Characters some file system refuses become hyphens; the name is never
    // hidden, never empty, never longer than 255 bytes.
    void fileNameIsCleaned_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("start");
        const QString tail = QStringLiteral("_2026-03-14_VR-1A2B3C4D5E.pdf");
        QTest::newRow("plain") << "SN-778899"
                               << "SN-778899" + tail;
        QTest::newRow("path separators") << "A12/345\\6"
                                         << "A12-345-6" + tail;
        QTest::newRow("refused by Windows") << "a:b*c?d\"e<f>g|h"
                                            << "a-b-c-d-e-f-g-h" + tail;
        // Each control character gives one hyphen, even at the end, where the DEL after D leaves
        // "AB-C-D-".
        QTest::newRow("control characters") << "AB\tC\nD\x7f"
                                            << "AB-C-D-" + tail;
        // Dots and blanks go from both ends. When nothing is left, as in the next two rows,
        // no-serial takes the place of the serial.
        QTest::newRow("hidden, trailing dot and blanks") << "  ..hidden. "
                                                         << "hidden" + tail;
        QTest::newRow("only dots") << ".."
                                   << "no-serial" + tail;
        QTest::newRow("empty") << ""
                               << "no-serial" + tail;
        QTest::newRow("Cyrillic kept") << "ЗН 12-Б"
                                       << "ЗН 12-Б" + tail;
        // U+202E shows the text after it from right to left, so "fdp.exe" would look like
        // "exe.pdf".
        QTest::newRow("a direction override") << "AB\u202Efdp.exe"
                                              << "AB-fdp.exe" + tail;
    }

    void fileNameIsCleaned()
    {
        QFETCH(QString, serial);
        QFETCH(QString, start);
        QCOMPARE(reportFileName(session(serial)), start);
    }

    void longSerialIsCutWhole_data()
    {
        QTest::addColumn<QString>("serial");
        // 600 bytes in UTF-8, and 400 in the next row. The ending takes 29 of the 255 bytes, which
        // leaves 226: room for 113 of these letters or 56 four-byte characters.
        QTest::newRow("two-byte letters") << QString(300, QChar(0x0416));
        QTest::newRow("four-byte characters")
            << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
    }

    void longSerialIsCutWhole()
    {
        QFETCH(QString, serial);
        const QString name = reportFileName(session(serial));
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
        QVERIFY(name.endsWith(QStringLiteral("_2026-03-14_VR-1A2B3C4D5E.pdf")));
        // Neither serial holds an underscore, so the text before the first one is what the cut
        // left, and it must be an unchanged beginning of the serial.
        QVERIFY(serial.startsWith(name.section(u'_', 0, 0)));
        // No half of a character survives the cut.
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
    }

    void openSessionIsNamedByItsStart()
    {
        VerificationSession s = session(QStringLiteral("X1"));
        s.state = SessionState::Open;
        // With no finish time there is only the start, 13 March, to name the file by.
        s.finishedUtc = QDateTime();
        QCOMPARE(reportFileName(s), QStringLiteral("X1_2026-03-13_VR-1A2B3C4D5E.pdf"));
    }
};

VRC_TEST(TestReportNames)
#include "tst_reportnames.moc"
