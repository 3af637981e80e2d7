/*
 * Writes PDF reports into a temporary directory and checks most of them as text taken out by
 * pdftotext. A test builds a session, write() or writeInRussian() saves it and returns the path,
 * pagesOf() turns the file into one string per page, and oneLine() or rowOf() makes that
 * searchable. A failed write returns its message in place of the path; pdftotext cannot open that,
 * so the page list comes back empty. The tests share the English translator installed by
 * initTestCase(), so writeInRussian() has to put it back.
 */
#include "hostilefiles.h"
#include "reports/reportnumber.h"
#include "reports/sessionreport.h"
#include "sessions.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// The number that follows from the id of the sessions built by Sessions::finished().
const QString Number = QStringLiteral("VR-1A2B3C4D5E");

// Returns nothing both for an empty file and for one that cannot be opened, so callers compare
// with content they expect to find.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of each page as pdftotext reads it (`layout`: one table row a line).
QStringList pagesOf(const QString &pdf, bool layout = false)
{
    // The "-" after the file name sends the text to standard output, so no second file is needed.
    QProcess p;
    QStringList arguments = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        arguments.append(QStringLiteral("-layout"));
    p.start(QStringLiteral("pdftotext"), arguments + QStringList {pdf, QStringLiteral("-")});
    // A tool that does not start, takes longer than a minute or exits with an error gives an empty
    // list, which callers see as too few pages or missing text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so the split leaves a blank part after the last
    // one. It must go, or the page count would be one too high for the "page x of y" checks.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Blanks of any kind (the report joins numbers to units with no-break
// spaces) as one space.
QString oneLine(QString text)
{
    // Replaced first because \s, without Unicode properties, does not match a no-break space. Line
    // breaks count as blanks too, so a sentence wrapped in the report is found as one.
    text.replace(QChar(0x00A0), u' ');
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The row of a point in the text of pdftotext -layout: its number, then its
// nominal with a unit of ohms.
QString rowOf(QString text, int number)
{
    // The pattern asks for a plain space between nominal and unit, where the report has a no-break
    // one.
    text.replace(QChar(0x00A0), u' ');
    // The \S? takes the unit's prefix, as in "7   10 MΩ" or "10 МОм". Asking for a nominal in ohms
    // keeps other lines that begin with the same number from matching. With the multiline option ^
    // and $ hold at each line, so one row is captured, or an empty string when there is none.
    const QRegularExpression row(QStringLiteral("^ *%1 +\\d[\\d.,]* \\S?(Ω|Ом) .*$").arg(number),
                                 QRegularExpression::MultilineOption);
    return row.match(text).captured(0);
}

const QString Lab = QStringLiteral("Harbour Metrology Laboratory");
const QString Address = QStringLiteral("12 Instrument Lane, Harbour City");

// The defaults mean English and no previous verification, so a report written with this has no
// "Previous" column.
ReportContext englishContext()
{
    return ReportContext();
}

// A session recorded in the harbour's laboratory.
VerificationSession inHarbour(VerificationSession s)
{
    // The session came by value, so the caller's own stays as it was.
    s.labName = Lab;
    s.labAddress = Address;
    return s;
}

// A finished session of 300 points with point 7 outside its limit and point
// 12 struck out.
VerificationSession longSession()
{
    // Point 12 is index 11. Striking it leaves 299 points that count, the figure the verdict text
    // must show.
    VerificationSession s = inHarbour(Sessions::finished(300));
    Sessions::makeFail(s, 7);
    s.points[11].struck = true;
    return s;
}

// reportContext() finds the previous verification in any history: this one
// holds none.
struct NoHistory
{
    // Answers true with an empty page: the search itself worked and there was nothing to find.
    bool listSessions(const SessionFilter &, const std::optional<SessionKey> &, int,
                      QList<SessionSummary> &page)
    {
        page.clear();
        return true;
    }
    bool loadSession(const QUuid &, std::optional<VerificationSession> &session)
    {
        // Here too the call succeeds while the session stays unset, so no earlier errors can reach
        // the report.
        session.reset();
        return true;
    }
};

} // namespace

// The PDF report as a reader and an assessor see it: every element of a
// calibration certificate the session holds, on pages that each name the
// report, its page and the page count.
class TestSessionReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // As the program installs it for an English report: its plural forms.
    QTranslator m_english;

    // Returns the path of the report, or "failed: " and the reason. Tests hand the result on to
    // pagesOf() unchecked and print it when pages are missing, which is how the reason gets into
    // the test log.
    QString write(const VerificationSession &s, const ReportContext &c, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QString error;
        if (!writeSessionReport(s, c, path, &error))
            return QStringLiteral("failed: ") + error;
        return path;
    }

    // Written as the program writes a report in Russian: with the Russian
    // catalogue in place of the English one.
    QString writeInRussian(const VerificationSession &s, const QString &name,
                           std::optional<VerificationSession> previous = std::nullopt)
    {
        // Lives only in this call, so it has to be removed from the application before the
        // function returns.
        QTranslator russian;
        // Leaves before the translators are exchanged, so English is still installed. The text
        // returned is no path and fails in the caller like a failed write.
        if (!russian.load(QStringLiteral(":/Lang/QX_Panel_ru.qm")))
            return QStringLiteral("no Russian catalogue");
        QCoreApplication::removeTranslator(&m_english);
        QCoreApplication::installTranslator(&russian);
        ReportContext c;
        c.russian = true;
        c.previous = std::move(previous);
        // write() reports failure by its return value, so the two lines after it run in either
        // case and the next test finds English again.
        const QString path = write(s, c, name);
        QCoreApplication::removeTranslator(&russian);
        QCoreApplication::installTranslator(&m_english);
        return path;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, including the tests that read no PDF.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (Debian package poppler-utils; "
                  "scripts/install-deps.sh installs it)");
        QVERIFY(m_dir.isValid());
        // Needed by the English expectations: without the catalogue's plural forms, "1 point" and
        // "12 points" could not both come out right.
        QVERIFY(m_english.load(QStringLiteral(":/Lang/QX_Panel_en.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_english); }

    void englishReportHoldsEveryElement()
    {
        VerificationSession s = longSession();
        // Typed with a comma: printed with the point of an English report.
        s.humidityPercent = QStringLiteral("47,5");
        // 5.01 MΩ against a nominal of 5 MΩ is an error of +0.2 %, looked for in row 6 below.
        Sessions::retype(s, 6, QStringLiteral("5,01"), 6);
        ReportContext c = englishContext();
        VerificationSession previous = Sessions::finished(300);
        // An id of its own gives the earlier report another number, VR-9988776655, so the text
        // cannot pass by naming this report twice.
        previous.id = QUuid(QStringLiteral("{99887766-5544-4a1b-8c2d-3e4f5a6b7c8d}"));
        previous.finishedUtc = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // 10 MOhm at 100 V, twice in both sessions: each matches its own.
        Sessions::retype(previous, 7, QStringLiteral("10.0123"), 6);
        // With 10 MΩ as nominal, the earlier readings are +0.123 % off at point 7 and −0.200 % at
        // point 103. Matching by nominal and voltage alone would show one of the two errors in
        // both rows.
        Sessions::retype(previous, 103, QStringLiteral("9.9800"), 6);
        c.previous = previous;
        const QString path = write(s, c, QStringLiteral("english.pdf"));
        const QStringList pages = pagesOf(path);
        // Checked before pages is used: last() on an empty list would be an error of its own.
        QVERIFY2(pages.size() >= 5, qPrintable(path));
        const QString all = oneLine(pages.join(u' '));

        // The report prints local time, so the expected text is converted in the same way and
        // holds in whichever time zone the test runs.
        const QDateTime started = s.startedUtc.toLocalTime();
        const QStringList elements = {
            QStringLiteral("VERIFICATION REPORT"),
            QStringLiteral("No. ") + Number,
            Lab,
            Address,
            QStringLiteral("Customer Northwind Grid"),
            QStringLiteral("Tester Model IR-5000, serial number SN-778899"),
            QStringLiteral("program P3 \"INSUL 3\" of the reference"),
            QStringLiteral("±(0.5 % of reading + 2 digits)"),
            started.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            s.finishedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            QStringLiteral(
                "VRC-R1, serial number 2405117, firmware 2.63, settings byte sum 1532871"),
            QStringLiteral("0.05 % (k = 2)"),
            QStringLiteral("temperature 22.5 °C, relative humidity 47.5 %"),
            QStringLiteral("Operator Quill"),
            QStringLiteral("Decision rule: simple acceptance: a point passes when |error| ≤ limit"),
            QStringLiteral("Overall verdict: FAIL"),
            QStringLiteral("outside the limit, 1 of the 299 points counted (point 7)"),
            QStringLiteral("Authorised by"),
            QStringLiteral("The results relate only to the item verified."),
            QStringLiteral("report VR-9988776655 of 2025-03-01"),
            QStringLiteral("Test voltage: 100 V"),
            QStringLiteral("Test voltage: 2500 V"),
            // The chart's texts: it is drawn, not pasted as a picture.
            QStringLiteral("Nominal (logarithmic scale)"),
        };
        for (const QString &e : elements)
            QVERIFY2(all.contains(e), qPrintable(e));
        // Looks for a comma between two digits anywhere in the report. The 30 characters on either
        // side are there to show the place in the failure message.
        const QRegularExpressionMatch comma
            = QRegularExpression(QStringLiteral(".{30}\\d,\\d.{30}")).match(all);
        QVERIFY2(!comma.hasMatch(), qPrintable(comma.captured()));

        for (int i = 0; i < pages.size(); ++i) {
            const QString page = oneLine(pages[i]);
            // The total comes from the pages pdftotext found, so a report that counts its own
            // pages wrongly fails here.
            const QString footer = QStringLiteral("Report %1, page %2 of %3")
                                       .arg(Number)
                                       .arg(i + 1)
                                       .arg(pages.size());
            QVERIFY2(page.contains(footer), qPrintable(footer));
            QVERIFY2(page.contains(Lab), qPrintable(QString::number(i + 1)));
        }
        // The end mark after the last line: only the footer follows it.
        QStringList last = pages.last().split(u'\n', Qt::SkipEmptyParts);
        // Finds a line that is exactly this text, so the mark must stand alone. A missing mark
        // gives -1, and 0 would mean that nothing stands before it.
        const int end = int(last.indexOf(QStringLiteral("End of report")));
        QVERIFY(end > 0);
        // Compares the whole rest of the page, so anything printed between the end mark and the
        // two footer lines fails.
        QCOMPARE(last.mid(end + 1),
                 QStringList(
                     {QStringLiteral("UUT: Tester Model IR-5000, serial number SN-778899"),
                      QStringLiteral("Report %1, page %2 of %2").arg(Number).arg(pages.size())}));
        // Stops before the last page, which has just been shown to hold the mark.
        for (int i = 0; i + 1 < pages.size(); ++i)
            QVERIFY(!pages[i].contains(QStringLiteral("End of report")));

        // The rows: the failing point marked, the struck one said so, the
        // previous error beside each point.
        const QString table = pagesOf(path, true).join(u'\n');
        // Read with the layout kept, since the plain text order need not keep a table row on one
        // line. The blanks between headings vary with the column widths.
        QVERIFY(table.contains(QRegularExpression(QStringLiteral("No\\.\\s+Nominal\\s+Reading\\s+"
                                                                 "Error, %\\s+Limit, %\\s+"
                                                                 "Previous, %\\s+Result"))));
        // 10.3 MΩ against 10 MΩ is +3 %. The limit fits ±(0.5 % of reading + 2 digits): 0.0515 MΩ
        // and 0.0002 MΩ make 0.0517 MΩ, or 0.517 % of the nominal. The +0.123 is the earlier error
        // set above.
        const QString failing = oneLine(rowOf(table, 7));
        QVERIFY2(failing.contains(QStringLiteral("10 MΩ 10.3000 MΩ +3.000 ±0.517 +0.123 FAIL")),
                 qPrintable(failing));
        // The limit is matched only as far as its decimal point; what this row shows is the typed
        // comma printed as a point.
        QVERIFY2(oneLine(rowOf(table, 6)).contains(QStringLiteral("5 MΩ 5.01 MΩ +0.200 ±0.")),
                 qPrintable(rowOf(table, 6)));
        // Uses the true minus sign, U+2212, as the report does; a hyphen in its place would not
        // match.
        QVERIFY2(oneLine(rowOf(table, 103)).contains(QStringLiteral(" −0.200 pass")),
                 qPrintable(rowOf(table, 103)));
        // The strike stands where a verdict would, at the end of the row.
        QVERIFY2(oneLine(rowOf(table, 12)).endsWith(QStringLiteral("struck out")),
                 qPrintable(rowOf(table, 12)));
        // The first and last points, the one after the failure and one in the middle: the marks of
        // points 7 and 12 must not spread to others.
        for (int n : {1, 8, 150, 300})
            QVERIFY2(oneLine(rowOf(table, n)).endsWith(QStringLiteral(" pass")),
                     qPrintable(rowOf(table, n)));

        // Vector drawing and embedded fonts: no picture in the file, the
        // font program inside it.
        const QByteArray pdf = contentOf(path);
        // Searches the raw bytes. The two checks that follow show that such names can be read
        // there, which gives the absence of an image its meaning.
        QVERIFY(!pdf.contains("/Subtype /Image"));
        // The PDF key for an embedded TrueType font program. A font that was only named would show
        // differently, or not at all, on a computer without it.
        QVERIFY(pdf.contains("/FontFile2"));
        QVERIFY(pdf.contains("DejaVuSans"));
    }

    void russianReportIsInRussian()
    {
        VerificationSession s = longSession();
        s.customer = QStringLiteral("ООО «Энергосеть»");
        s.labName = QStringLiteral("Лаборатория метрологии");
        s.labAddress = QStringLiteral("г. Энск, ул. Приборная, 12");
        // Typed with either separator, as the operator typed them.
        s.humidityPercent = QStringLiteral("47,5");
        // The reverse of the English test: typed with a point, to be printed with a comma.
        Sessions::retype(s, 6, QStringLiteral("5.01"), 6);
        // The earlier session is another longSession(), so its point 7 failed by the same +3 %,
        // the second +3,000 expected in that row.
        const QString path = writeInRussian(s, QStringLiteral("russian.pdf"), longSession());

        const QStringList pages = pagesOf(path);
        QVERIFY2(pages.size() >= 5, qPrintable(path));
        const QString all = oneLine(pages.join(u' '));
        for (const QString &e :
             {QStringLiteral("ПРОТОКОЛ ПОВЕРКИ"), QStringLiteral("ООО «Энергосеть»"), *s.labAddress,
              QStringLiteral("Результат поверки: НЕ ГОДЕН"),
              s.startedUtc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
              QStringLiteral("Результаты относятся только к поверенному СИ."),
              QStringLiteral("Протокол утвердил")})
            QVERIFY2(all.contains(e), qPrintable(e));
        for (int i = 0; i < pages.size(); ++i) {
            const QString footer = QStringLiteral("Протокол %1, стр. %2 из %3")
                                       .arg(Number)
                                       .arg(i + 1)
                                       .arg(pages.size());
            QVERIFY2(oneLine(pages[i]).contains(footer), qPrintable(footer));
        }
        QVERIFY(pages.last().contains(QStringLiteral("Конец протокола")));
        QVERIFY(!all.contains(QStringLiteral("End of report")));

        // Every number with a decimal comma: conditions, tolerance,
        // uncertainty, readings, errors, limits, the earlier errors, the
        // chart's labels. Only dates and the firmware's version keep points.
        for (const QString &e :
             {QStringLiteral("температура 22,5 °C, относительная влажность 47,5 %"),
              QStringLiteral("±(0,5 % от показания + 2 ед. мл. разряда)"),
              QStringLiteral("0,05 % (k = 2)"), QStringLiteral("−2,5")})
            QVERIFY2(all.contains(e), qPrintable(e));
        // Taken again with the layout kept, because rowOf() needs each table row on a line of its
        // own.
        const QString table = pagesOf(path, true).join(u'\n');
        const QString failing = oneLine(rowOf(table, 7));
        QVERIFY2(
            failing.contains(QStringLiteral("10 МОм 10,3000 МОм +3,000 ±0,517 +3,000 НЕ ГОДЕН")),
            qPrintable(failing));
        QVERIFY2(oneLine(rowOf(table, 6)).contains(QStringLiteral("5 МОм 5,01 МОм +0,200 ±0,")),
                 qPrintable(rowOf(table, 6)));
        // Dates such as 14.03.2026 and the firmware version have points between digits by right.
        // They are removed from a copy so that the search below meets only numbers that should
        // have a comma.
        QString numbers = all;
        numbers.remove(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}")));
        numbers.remove(QStringLiteral("микропрограмма 2.63"));
        const QRegularExpressionMatch point
            = QRegularExpression(QStringLiteral(".{30}\\d\\.\\d.{30}")).match(numbers);
        QVERIFY2(!point.hasMatch(), qPrintable(point.captured()));
    }

    // The tables by test voltage, ascending, the points without one last;
    // wherever a table starts, its heading keeps its first row on its page.
    void groupsInOrderAndWhole()
    {
        // Each round makes the first table one row longer, so the next heading moves down the page
        // through fifteen positions, and the space left for it differs each time.
        for (int first = 44; first <= 58; ++first) {
            VerificationSession s = Sessions::finished(first + 6);
            // Of first + 6 points, three get 250 V and the last three 1000 V before two of those
            // are changed below. With first = 44, points 1 to 44 have 100 V, 45 to 47 have 250 V,
            // 48 has 1000 V, 49 has 5000 V and 50 has none.
            for (VerificationPoint &p : s.points)
                p.voltageV = p.number <= first ? 100 : p.number <= first + 3 ? 250 : 1000;
            s.points.last().voltageV.reset();
            s.points[s.points.size() - 2].voltageV = 5000;
            const QStringList pages = pagesOf(
                write(s, englishContext(), QStringLiteral("groups-%1.pdf").arg(first)), true);
            QVERIFY(!pages.isEmpty());
            const QString all = oneLine(pages.join(u' '));
            // Each search starts after the heading found before, so the headings must come in the
            // listed order. Sorting the voltages as text would put 1000 V before 250 V and fail.
            // The space before V keeps "100 V" from matching "1000 V".
            qsizetype at = -1;
            for (const QString &group :
                 {QStringLiteral("100 V"), QStringLiteral("250 V"), QStringLiteral("1000 V"),
                  QStringLiteral("5000 V"), QStringLiteral("no test voltage")}) {
                const qsizetype next
                    = all.indexOf(QStringLiteral("Test voltage: ") + group, at + 1);
                QVERIFY2(next > at, qPrintable(group));
                at = next;
            }
            for (const QString &page : pages) {
                // The last heading is the one closest to the foot of the page, where it could be
                // parted from its rows.
                const qsizetype heading = page.lastIndexOf(QStringLiteral("Test voltage: "));
                // A page without a heading has no table starting on it.
                if (heading < 0)
                    continue;
                // The last table begun on the page shows a point's row below it.
                bool row = false;
                // Looks only at the text from the heading on, so rows of a table further up do not
                // count.
                for (const VerificationPoint &p : s.points)
                    row = row || !rowOf(page.mid(heading), p.number).isEmpty();
                QVERIFY2(row,
                         qPrintable(QStringLiteral("%1 points first: %2")
                                        .arg(first)
                                        .arg(page.mid(heading).left(200))));
            }
        }
    }

    // One point is a point, several are points, in both languages; counts
    // take the forms of their numbers.
    void pointsInTheirNumber_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("source");
        // %1 is the number of the one point entered by hand, the session's last, and so equals the
        // count.
        const QString english = QStringLiteral("point %1 applied by hand on the reference's "
                                               "resistance entry page");
        const QString russian
            = QStringLiteral("точка %1 задана вручную на странице ввода сопротивления эталона");
        QTest::newRow("one failing")
            << false << 12 << QList<int> {7}
            << "outside the limit, 1 of the 12 points counted (point 7)" << english.arg(12);
        QTest::newRow("two failing")
            << false << 12 << QList<int> {3, 7}
            << "outside the limit, 2 of the 12 points counted (points 3, 7)" << english.arg(12);
        QTest::newRow("the only point")
            << false << 1 << QList<int> {} << "at the 1 point counted." << english.arg(1);
        // In Russian 12 takes the form for many although it ends in 2, while 21 in the next row
        // takes the form of 1. The pair catches a rule that looks at the last digit alone, or only
        // asks whether the number is 1.
        QTest::newRow("одна вне допуска")
            << true << 12 << QList<int> {7} << "вне допуска 1 из 12 учитываемых точек (точка 7)"
            << russian.arg(12);
        QTest::newRow("две вне допуска")
            << true << 21 << QList<int> {3, 7}
            << "вне допуска 2 из 21 учитываемой точки (точки 3, 7)" << russian.arg(21);
        QTest::newRow("единственная")
            << true << 1 << QList<int> {} << "в 1 учитываемой точке." << russian.arg(1);
    }

    void pointsInTheirNumber()
    {
        QFETCH(bool, russian);
        QFETCH(int, count);
        QFETCH(QList<int>, failing);
        VerificationSession s = Sessions::finished(count);
        // All but the last point come from a program, so the sentence about entry by hand has
        // exactly one point to name, even in a session of one.
        for (VerificationPoint &p : s.points) {
            p.source = PointSource::Program;
            p.programSlot = 2;
        }
        // The point keeps program slot 2, yet the report must call it applied by hand: the source
        // decides, not the slot.
        s.points.last().source = PointSource::Entry;
        for (int n : failing)
            Sessions::makeFail(s, n);
        // The row's tag in the name gives each report a file of its own.
        const QString name = QStringLiteral("number-%1.pdf").arg(QTest::currentDataTag());
        const QString path = russian ? writeInRussian(s, name) : write(s, englishContext(), name);
        const QString all = oneLine(pagesOf(path).join(u' '));
        QFETCH(QString, statement);
        QFETCH(QString, source);
        QVERIFY2(all.contains(statement), qPrintable(statement));
        QVERIFY2(all.contains(source), qPrintable(source));
    }

    // Values another program wrote: a reading in 10^7 ohm, an error of
    // 1e308 %, each whole and readable in its cell, however narrow the
    // columns beside the earlier errors.
    void foreignValuesPrintAsStored()
    {
        VerificationSession s = Sessions::finished(6);
        s.points[1].readingText = QStringLiteral("1.01");
        // No prefix stands for this power, so the unit has to be written out as ×10⁷ Ω.
        s.points[1].readingUnitPower = 7;
        // Written out in full it would take 309 digits, far more than a table cell holds.
        s.points[2].errorPercent = -1e308;
        // The verdict is a stored field of its own and does not follow from the error set above.
        s.points[2].pass = false;
        ReportContext c = englishContext();
        // The session serves as its own predecessor. That brings in the column of earlier errors,
        // which narrows the others, and puts the huge error twice into row 3.
        c.previous = s;
        const QString table = pagesOf(write(s, c, QStringLiteral("foreign.pdf")), true).join(u'\n');
        // The blank after Ω shows that the unit ended on the same line and the next cell followed.
        QVERIFY2(oneLine(rowOf(table, 2)).contains(QStringLiteral("200 kΩ 1.01×10⁷ Ω ")),
                 qPrintable(rowOf(table, 2)));
        QVERIFY2(oneLine(rowOf(table, 3))
                     .contains(QStringLiteral(" −1.000×10³⁰⁸ ±0.502 −1.000×10³⁰⁸ FAIL")),
                 qPrintable(rowOf(table, 3)));
    }

    // The report names the laboratory the session recorded; a session
    // recorded before the address was kept says so. Each program used is named with its points;
    // every point struck out says who, when and why; taking the session up again after an
    // interruption is told.
    void reportTellsTheRecordAsItWasKept()
    {
        VerificationSession s = Sessions::finished(12);
        s.labName = QStringLiteral("Lab Of Record");
        // Unset rather than empty, which is what the report must explain in words.
        s.labAddress.reset();
        // Points 1 to 5 come from program 2, 6 to 9 from program 3 and 10 to 12 from entry by
        // hand. The source is the same for the first two groups, so only slot and name keep them
        // apart.
        for (VerificationPoint &p : s.points) {
            p.source = p.number <= 5 ? PointSource::Program
                : p.number <= 9      ? PointSource::Program
                                     : PointSource::Entry;
            p.programSlot = p.number <= 5 ? 2 : p.number <= 9 ? 3 : 0;
            p.programName = p.number <= 5 ? QStringLiteral("ALPHA")
                : p.number <= 9           ? QStringLiteral("BETA")
                                          : QString();
        }
        // Index 3 is point 4. Unlike the strike in longSession(), this one carries the time,
        // person and reason that the report has to print.
        s.points[3].struck = true;
        s.points[3].struckUtc = s.finishedUtc.addSecs(-600);
        s.points[3].struckBy = QStringLiteral("Operator Quill");
        s.points[3].struckReason = QStringLiteral("probe slipped");
        // Only number, time and detail are set; with the event's other members at their defaults,
        // the report is expected to tell of a session taken up again.
        SessionEvent resumed;
        resumed.number = 1;
        resumed.atUtc = s.startedUtc.addSecs(1800);
        resumed.detail = QStringLiteral("vrc-panel, bench-3");
        s.events = {resumed};
        NoHistory none;
        // The context comes from reportContext() here, not from englishContext(), so the search
        // through the history is exercised as well. The empty history must lead to a report
        // without a "Previous" column.
        const QString all = oneLine(
            pagesOf(write(s, reportContext(none, s), QStringLiteral("record.pdf"))).join(u' '));
        for (const QString &e :
             {QStringLiteral("Lab Of Record"),
              QStringLiteral("address was not recorded with this verification"),
              QStringLiteral("points 1–5 from program P2 \"ALPHA\" of the reference"),
              QStringLiteral("points 6–9 from program P3 \"BETA\" of the reference"),
              QStringLiteral("points 10–12 applied by hand on the reference's resistance entry "
                             "page"),
              QStringLiteral("Point 4 was struck out on"),
              QStringLiteral("by Operator Quill; reason: probe slipped"),
              QStringLiteral("taken up again with every point recorded before"),
              QStringLiteral("vrc-panel, bench-3")})
            QVERIFY2(all.contains(e), qPrintable(e));
        QVERIFY(!all.contains(QStringLiteral("Previous")));
    }

    void passingSessionPasses()
    {
        VerificationSession s = Sessions::finished(12);
        // Slot 0 stands for a session run without a program.
        s.programSlot = 0;
        // Both conditions and the uncertainty are left empty, so the report has to say that they
        // are missing instead of printing units without numbers.
        s.temperatureC.clear();
        s.humidityPercent.clear();
        s.uncertaintyPercent.clear();
        const QStringList pages = pagesOf(write(s, englishContext(), QStringLiteral("pass.pdf")));
        const QString all = oneLine(pages.join(u' '));
        for (const char *e : {"Overall verdict: PASS", "at all 12 points counted",
                              "resistances applied by hand on the reference (no program)",
                              "Conditions not recorded",
                              "Expanded uncertainty of the reference not stated", "End of report"})
            QVERIFY2(all.contains(QLatin1String(e)), e);
        // The search minds capitals, so it looks for the printed verdict and not for "fail" within
        // a sentence.
        QVERIFY(!all.contains(QStringLiteral("FAIL")));
        QVERIFY(!all.contains(QStringLiteral("WITHDRAWN")));
        QVERIFY(!all.contains(QStringLiteral("Previous")));
        // A page that names itself the last one shows that the count was known when it was
        // written.
        QVERIFY(all.contains(QStringLiteral("page %1 of %1").arg(pages.size())));
    }

    // On every page, in its header, and whole in the title block.
    void withdrawnSaysSoOnEveryPage()
    {
        VerificationSession s = longSession();
        s.state = SessionState::Withdrawn;
        s.withdrawnUtc = s.finishedUtc.addDays(3);
        s.withdrawalReason = QStringLiteral("Reference out of calibration");
        const QStringList pages
            = pagesOf(write(s, englishContext(), QStringLiteral("withdrawn.pdf")));
        QVERIFY(pages.size() >= 5);
        // The day is the local one, as the report prints it, three days after the finish.
        const QString notice
            = QStringLiteral("WITHDRAWN %1: Reference out of calibration")
                  .arg(s.withdrawnUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
        // Blanks are joined first, so a header that wraps the notice still matches.
        for (const QString &page : pages)
            QVERIFY2(oneLine(page).contains(notice), qPrintable(page.left(300)));
        // The full statement belongs to the title block and is looked for on the first page only.
        QVERIFY(oneLine(pages.first())
                    .contains(QStringLiteral("no longer attests the item's conformity")));
    }

    // Text no one should type still gives a report: long lines wrap, the
    // margins cut theirs, and every page still names the report.
    void hostileTextStillFits()
    {
        VerificationSession s = Sessions::finished(30);
        s.state = SessionState::Withdrawn;
        s.withdrawnUtc = s.finishedUtc;
        // 8000 characters. The upper bound of 20 pages below would catch this text being repeated
        // whole in each page's header.
        s.withdrawalReason = QStringLiteral("why ").repeated(2000);
        s.uutSerial = QString(400, u'9');
        // The 3000 letters have no blank to wrap at, so the line must be broken inside the word.
        // The markup before them must be printed as typed: read as HTML, <b> would vanish and
        // &amp; would turn into &.
        s.customer = QStringLiteral("<b>&amp;</b> ") + QString(3000, u'X');
        s.labName = QString(500, u'L');
        const QStringList pages
            = pagesOf(write(s, englishContext(), QStringLiteral("hostile.pdf")));
        // Also guards the loop, which would check nothing if no pages came back.
        QVERIFY(pages.size() >= 2 && pages.size() < 20);
        for (int i = 0; i < pages.size(); ++i)
            QVERIFY(oneLine(pages[i]).contains(
                QStringLiteral("page %1 of %2").arg(i + 1).arg(pages.size())));
        QVERIFY(pages.join(u' ').contains(QStringLiteral("<b>&amp;</b>")));
    }

    void onlyFinishedOrWithdrawnSessions_data()
    {
        QTest::addColumn<SessionState>("state");
        QTest::newRow("open") << SessionState::Open;
        QTest::newRow("abandoned") << SessionState::Abandoned;
    }

    void onlyFinishedOrWithdrawnSessions()
    {
        QFETCH(SessionState, state);
        VerificationSession s = Sessions::finished(5);
        s.state = state;
        const QString path = m_dir.filePath(QStringLiteral("refused.pdf"));
        QString error;
        // Called directly rather than through write(), since the test needs the result and the
        // message apart.
        QVERIFY(!writeSessionReport(s, englishContext(), path, &error));
        QVERIFY(!error.isEmpty());
        // Neither row may create the file, so both can use the same path.
        QVERIFY(!QFile::exists(path));
    }

    // Whole or not at all: a save that fails says so and leaves no part of a
    // report, and a report it would have replaced keeps its bytes.
    void failedSaveLeavesNoHalfFile()
    {
        const VerificationSession s = Sessions::finished(60);
        QString error;
        // The target is an existing directory, which cannot be replaced by a file. The message has
        // to name it in the platform's own spelling.
        QVERIFY(!writeSessionReport(s, englishContext(), m_dir.path(), &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(error));

        // A directory of its own, so that its listing at the end holds nothing from other tests.
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.pdf"));
        const QString existing = dir.filePath(QStringLiteral("existing.pdf"));
        {
            // The block closes the file, so its bytes are on disk before a report is saved over
            // it.
            QFile old(existing);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the earlier report");
        }
        // Both start as true, so only a save that reports failure can satisfy the checks below.
        bool freshSaved = true;
        bool replaced = true;
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The limit lasts to the end of this block, and the results are checked after it. The
            // report has to be larger than 8192 bytes for the saves to fail.
            const FileSizeLimit full {qint64(8192)};
            freshSaved = writeSessionReport(s, englishContext(), fresh, &error);
            replaced = writeSessionReport(s, englishContext(), existing, &error);
        }
        QVERIFY(!freshSaved);
        QVERIFY(!replaced);
        QVERIFY(!error.isEmpty());
        // Hidden files are listed as well, so a temporary file left behind by either save would
        // show up beside existing.pdf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QStringLiteral("existing.pdf")});
        QCOMPARE(contentOf(existing), QByteArray("the earlier report"));
    }
};

VRC_TEST(TestSessionReport)
#include "tst_sessionreport.moc"
