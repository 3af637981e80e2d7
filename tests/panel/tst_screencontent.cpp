/*
 * Checks how a status report, read together with the settings image, becomes what the panel shows.
 * Reports are written as field lists and turned into bytes, and one shared image supplies the
 * stored programs. The table of cases and the translation check call screenContent directly and
 * compare its result as one line of text, so a field that should have been left out fails as
 * clearly as a wrong one. The last check sends reports in turn through ModelManager::updateDisplay
 * to a screen widget, where each outcome depends on the reports before it.
 */
#include "statusreport.h"
#include "testmain.h"

#include "device/programrecord.h"
#include "device/protocol.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmyscreen.h"
#include "panel/screencontent.h"

#include <QTest>
#include <QTranslator>
#include <QtEndian>

#include <cstring>

namespace St = Protocol::Status;

namespace {

using Report = StatusReport;

// A display number with one integer digit and no fraction.
quint32 digit(int d)
{
    // The shift binds tighter than the bitwise or, so digit(5) is 5 with bit 26 set, 0x04000005.
    return quint32(d) | 1u << 26;
}

void setResistance(uchar *record, int step, int entry, qint32 r)
{
    // One unit is 10 kOhm, so 10 stands for 100 kOhm and 256000000 for 2.56 TOhm. The byte order
    // is fixed, whatever the host uses.
    qToLittleEndian<qint32>(r, record + RecordLayout::resistanceOffset(step, entry));
}

void setVoltage(uchar *record, int step, int volts)
{
    qToLittleEndian<quint16>(quint16(volts), record + RecordLayout::voltageOffset(step));
}

// P1 empty; P6 "DIODE": 500 V over 100 and 500 kOhm, then no voltage over
// 2.56 TOhm, and 7 V over 20 MOhm in the last step's last entry; P10 "LAST" at 100 V.
// The rest of the image, where an eleventh program would lie, stays zero.
CalibratorSettings testImage()
{
    // The braces zero the whole image; the cases with undefined steps rely on that.
    CalibratorSettings image {};
    // P1 gets a name but no voltage and no resistance, which shows that a name alone does not make
    // a program defined.
    std::strcpy(reinterpret_cast<char *>(programRecord(image.data(), 0)), "EMPTY");
    uchar *diode = programRecord(image.data(), 5);
    std::strcpy(reinterpret_cast<char *>(diode), "DIODE");
    setVoltage(diode, 0, 500);
    setResistance(diode, 0, 0, 10);
    setResistance(diode, 0, 1, 50);
    setResistance(diode, 1, 0, 256000000);
    setVoltage(diode, 4, 7);
    // Indexes past the record must end up at this entry, so its 7 V and 20 MOhm occur nowhere else
    // in the image.
    setResistance(diode, 4, RecordLayout::MaxResistances - 1, 2000);
    uchar *last = programRecord(image.data(), 9);
    std::strcpy(reinterpret_cast<char *>(last), "LAST");
    setVoltage(last, 0, 100);
    setResistance(last, 0, 0, 5);
    return image;
}

// The set fields only, so that a field set by mistake shows as well as a wrong one.
QString describe(const ScreenContent &c)
{
    // An empty value and an unset one must stay distinct: the first prints value='', the second
    // prints nothing.
    QStringList parts;
    if (c.view)
        parts << QStringLiteral("view=%1").arg(*c.view);
    if (c.lines)
        parts << QStringLiteral("lines='%1'").arg(c.lines->join(u'|'));
    if (c.valueText)
        parts << QStringLiteral("value='%1'").arg(*c.valueText);
    if (c.unit)
        parts << QStringLiteral("unit=%1").arg(*c.unit);
    if (c.alert)
        parts << QStringLiteral("alert");
    return parts.join(u' ');
}

QString describe(const QMyScreen &s)
{
    // One arg call takes all four texts and fills %2 to %5 in a single pass, so a percent sign in
    // one text is not taken for the marker of the next.
    return QStringLiteral("view=%1 lines='%2|%3|%4' value='%5' unit=%6%7")
        .arg(s.view())
        .arg(s.line1(), s.line2(), s.line3(), s.valueText())
        .arg(s.unit())
        .arg(s.alert() ? QStringLiteral(" alert") : QString());
}

// Marks every text looked up in the panel's context.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, so texts of other contexts
        // keep their usual lookup.
        if (qstrcmp(context, "ModelManager") != 0)
            return QString();
        return QLatin1Char('~') + QString::fromUtf8(sourceText);
    }
    // A QTranslator with no catalogue loaded counts as empty, and Qt reports installing an empty
    // one as failed.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestScreenContent : public QObject
{
    Q_OBJECT
private slots:
    // Report fields come in the order mode, page, unit, number, flags, program slot, phase, step,
    // entry, and a row gives only as many as it needs. An empty expected text means that the
    // report sets nothing at all.
    void content_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QString>("expected");

        const QString entry
            = QStringLiteral("view=4 lines='Set necessary value|of resistance and|press START'");
        const QString select
            = QStringLiteral("view=4 lines='Select required |test programm |and press START'");
        const QString undefined = QStringLiteral("view=1 lines='|The program is not defined|'");

        QTest::newRow("idle") << Report {0}.bytes() << "view=7 value=''";
        QTest::newRow("sleep") << Report {2}.bytes() << "view=8 value=''";
        QTest::newRow("ready for update")
            << Report {3}.bytes() << "view=1 lines='|Ready for update|'";
        QTest::newRow("direct lock") << Report {4}.bytes() << "view=9 alert";
        QTest::newRow("logo") << Report {5}.bytes() << "view=10 value=''";
        QTest::newRow("unknown mode") << Report {6, 0, 1, digit(5)}.bytes() << "";

        QTest::newRow("entry prompt") << Report {1, 0, 1}.bytes() << entry + " unit=1";
        // Units 0 to 3 are passed on. Any other value leaves the unit out, but the prompt still
        // appears.
        QTest::newRow("entry prompt, unknown unit") << Report {1, 0, 4}.bytes() << entry;
        QTest::newRow("entry prompt with alert")
            << Report {1, 0, 0, 0, 0x01}.bytes() << entry + " unit=0 alert";
        // Flag 0x02 alone raises no alert, unlike 0x01 in the next row.
        QTest::newRow("number typed")
            << Report {1, 0, 3, digit(5), 0x02}.bytes() << "view=3 value='5' unit=3";
        QTest::newRow("number applied")
            << Report {1, 0, 2, digit(5), 0x01}.bytes() << "view=3 value='5' unit=2 alert";
        QTest::newRow("number, unknown unit")
            << Report {1, 0, 255, digit(5)}.bytes() << "view=3 value='5'";
        QTest::newRow("recording page")
            << Report {1, 5, 1, digit(8)}.bytes() << "view=3 value='8' unit=1";
        QTest::newRow("unknown page") << Report {1, 6, 1, digit(5)}.bytes() << "";

        QTest::newRow("program page, nothing chosen") << Report {1, 1, 1}.bytes() << select;
        QTest::newRow("program page 4, nothing chosen") << Report {1, 4}.bytes() << select;
        QTest::newRow("undefined program") << Report {1, 1, 0, 0, 0, 1}.bytes() << undefined;
        // Pages hold three programs each, so page 2, slot 3 is record (2 - 1) * 3 + (3 - 1) = 5,
        // which is P6.
        QTest::newRow("named with its voltage")
            << Report {1, 2, 0, 0, 0, 3, 0}.bytes() << "view=2 value='DIODE 500 V'";
        QTest::newRow("named again")
            << Report {1, 2, 0, 0, 0, 3, 1}.bytes() << "view=2 value='DIODE 500 V'";
        QTest::newRow("step without voltage shows the name")
            << Report {1, 2, 0, 0, 0, 3, 0, 1}.bytes() << "view=2 value='DIODE'";
        QTest::newRow("step with nothing is undefined")
            << Report {1, 2, 0, 0, 0, 3, 0, 2}.bytes() << undefined;
        // Entry 1 of step 0 holds 50, and 50 times 10 kOhm is shown as 500 with unit 3.
        QTest::newRow("resistance applied")
            << Report {1, 2, 0, 0, 0, 3, 2, 0, 1}.bytes() << "view=3 value='500' unit=3 alert";
        QTest::newRow("resistance in TOhm")
            << Report {1, 2, 0, 0, 0, 3, 2, 1, 0}.bytes() << "view=3 value='2.5600' unit=2 alert";
        QTest::newRow("finished") << Report {1, 2, 0, 0, 0, 3, 3}.bytes() << "view=2 value='END'";
        QTest::newRow("unknown phase") << Report {1, 2, 0, 0, 0, 3, 4}.bytes() << "";
        QTest::newRow("P10") << Report {1, 4, 0, 0, 0, 1, 0}.bytes() << "view=2 value='LAST 100 V'";

        // Guards against indexes the instrument should never send.
        QTest::newRow("step past the record names the last step")
            << Report {1, 2, 0, 0, 0, 3, 0, 255}.bytes() << "view=2 value='DIODE 7 V'";
        // Step 255 is held at 4 and entry 255 at the last one, whose 2000 units are 20 MOhm.
        QTest::newRow("indexes past the record apply the last entry")
            << Report {1, 2, 0, 0, 0, 3, 2, 255, 255}.bytes()
            << "view=3 value='20.00' unit=0 alert";
        // Slot 2 of page 4 would be record 9 + 1 = 10, past the last program. The result must be
        // empty, not the "not defined" text that the zeroed bytes there would suggest.
        QTest::newRow("no P11 on page 4") << Report {1, 4, 0, 0, 0, 2, 0}.bytes() << "";
        QTest::newRow("no P11 applied on page 4") << Report {1, 4, 0, 0, 0, 2, 2}.bytes() << "";
        // Slot 4 of page 2 would work out as record 6, the first of page 3, so it has to be
        // refused and not run on into the next page.
        QTest::newRow("no fourth slot") << Report {1, 2, 0, 0, 0, 4, 0}.bytes() << "";
    }

    void content()
    {
        QFETCH(QByteArray, report);
        QFETCH(QString, expected);

        const CalibratorSettings image = testImage();
        const ScreenContent c
            = screenContent(reinterpret_cast<const uchar *>(report.constData()), image.data());
        QCOMPARE(describe(c), expected);
        // The screen has three text lines, so a list that is set must hold three entries, blank
        // ones included.
        if (c.lines)
            QCOMPARE(c.lines->size(), 3);
    }

    // The catalogues hold these texts under the panel's old context.
    void textsAreLookedUpAsModelManager()
    {
        MarkingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const CalibratorSettings image = testImage();
        const auto show = [&](const Report &r) {
            // The named copy keeps the bytes alive while screenContent reads them through a raw
            // pointer.
            const QByteArray bytes = r.bytes();
            return describe(
                screenContent(reinterpret_cast<const uchar *>(bytes.constData()), image.data()));
        };
        const QStringList shown = {
            show(Report {3}),
            show(Report {1, 0, 5}),
            show(Report {1, 1, 5}),
            show(Report {1, 1, 0, 0, 0, 1}),
            show(Report {1, 2, 0, 0, 0, 3}),
        };
        // The texts are gathered first and the translator is removed before QCOMPARE, which leaves
        // the function at once on a failure.
        QCoreApplication::removeTranslator(&translator);

        // Blank lines carry no mark because they are not looked up. In the last text the mark
        // follows the name: DIODE comes from the record, and only the voltage part is translated.
        QCOMPARE(shown,
                 QStringList({
                     "view=1 lines='|~Ready for update|'",
                     "view=4 lines='~Set necessary value|~of resistance and|~press START'",
                     "view=4 lines='~Select required |~test programm |~and press START'",
                     "view=1 lines='|~The program is not defined|'",
                     "view=2 value='DIODE~ 500 V'",
                 }));
    }

    // The panel applies each report over what the screen already shows.
    void panelKeepsWhatAReportLeavesOut()
    {
        // Declared first, the background is destroyed last, after the manager that works on the
        // widgets built on it.
        QWidget background;
        PanelWidgets widgets;
        widgets.screen = new QMyScreen(&background);
        for (auto &key : widgets.keys)
            key = new QMyButton(&background);
        widgets.background = &background;
        ModelManager manager(widgets, nullptr); // the link is only polled
        const CalibratorSettings image = testImage();

        // The order matters, since each expected text includes what earlier reports left behind.
        // Idle clears the value but keeps the lines, and unit 7 is unknown, so unit 2 stays. The
        // alert is the exception: it is not carried over, and even the unknown mode 6, which sets
        // nothing else, switches it off.
        const QList<QPair<Report, QString>> steps = {
            {Report {1, 0, 2, digit(5), 0x01}, "view=3 lines='||' value='5' unit=2 alert"},
            {Report {3}, "view=1 lines='|Ready for update|' value='5' unit=2"},
            {Report {0}, "view=7 lines='|Ready for update|' value='' unit=2"},
            {Report {1, 0, 7},
             "view=4 lines='Set necessary value|of resistance and|press "
             "START' value='' unit=2"},
            {Report {1, 2, 0, 0, 0, 3, 2, 1},
             "view=3 lines='Set necessary value|of resistance "
             "and|press START' value='2.5600' unit=2 alert"},
            {Report {4},
             "view=9 lines='Set necessary value|of resistance and|press START' "
             "value='2.5600' unit=2 alert"},
            {Report {6},
             "view=9 lines='Set necessary value|of resistance and|press START' "
             "value='2.5600' unit=2"},
        };
        for (const auto &[report, expected] : steps) {
            const QByteArray bytes = report.bytes();
            manager.updateDisplay(reinterpret_cast<const uchar *>(bytes.constData()), image.data());
            QCOMPARE(describe(*widgets.screen), expected);
        }
    }
};

VRC_TEST(TestScreenContent)
#include "tst_screencontent.moc"
