/*
 * Tests how ModelManager turns status reports into the screen, the key faces and the list of
 * recorded values. Panel builds the widgets and a simulated instrument around one manager, and a
 * test feeds it in one of two ways: apply() passes a hand-made report directly to updateDisplay(),
 * while run() polls the instrument over the link and therefore needs connectAndWake() first.
 * Faults, tampered replies and prompt answers are set on the rig before the call they should
 * affect. Programs exist only where a test writes them into the settings image.
 */
#include "hostilefiles.h"
#include "simrig.h"
#include "statusreport.h"
#include "testmain.h"

#include "device/programrecord.h"
#include "device/protocol.h"
#include "panel/measureresultsmodel.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmypanel.h"
#include "panel/qmyscreen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>
#include <memory>

using namespace Faces;
using Direction = SimulatedTransport::Direction;
namespace St = Protocol::Status;

namespace {

using Status = StatusReport;

// integer digits, integer part, point, fraction digits, fraction field
quint32 number(int intDigits, int integer, bool point = false, int fracDigits = 0, int fraction = 0)
{
    // Bits 0 to 9 hold the integer part, the fraction starts at bit 10, the digit counts at bits
    // 26 and 28, and bit 31 is the point. For example, number(2, 12, true, 2, 34) reads 12.34.
    return quint32(integer) | quint32(fraction) << 10 | quint32(intDigits) << 26
        | quint32(fracDigits) << 28 | (point ? 1u << 31 : 0u);
}

// The order must match the Key values, because verifyFaces() turns an index in this list directly
// into a Key.
const char *const KeyNames[]
    = {"M", "G", "T", "Sh", "St", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ","};

// The program slots of the test image (1-based), written straight into the record.
void writeProgram(CalibratorSettings &image, int number, const char *name,
                  const QList<QPair<int, QList<int>>> &steps)
{
    // Slots count from 1 for the caller but from 0 in the image.
    uchar *record = programRecord(image.data(), number - 1);
    // Clearing first leaves zero voltage and zero count in the steps that are not given. The
    // number of steps and resistances is not checked, so the caller must stay within the record.
    std::memset(record, 0, RecordLayout::Size);
    std::strncpy(reinterpret_cast<char *>(record), name, RecordLayout::MaxNameLength);
    for (int s = 0; s < steps.size(); ++s) {
        qToLittleEndian<quint16>(quint16(steps[s].first), record + RecordLayout::voltageOffset(s));
        qToLittleEndian<quint16>(quint16(steps[s].second.size()),
                                 record + RecordLayout::countOffset(s));
        for (int e = 0; e < steps[s].second.size(); ++e)
            qToLittleEndian<qint32>(steps[s].second[e],
                                    record + RecordLayout::resistanceOffset(s, e));
    }
}

// The front panel's widgets around a connected simulated instrument.
struct Panel
{
    // The manager is created after the screen and the keys, because it is handed their pointers in
    // widgets.
    explicit Panel(int deviceType = 1)
        : rig(deviceType)
    {
        auto *row = new QVBoxLayout(&background);
        widgets.screen = new QMyScreen(&background);
        row->addWidget(widgets.screen);
        // The loop takes a reference so that the new pointers are stored in widgets.keys itself.
        for (auto &key : widgets.keys) {
            key = new QMyButton(&background);
            row->addWidget(key);
        }
        widgets.background = &background;
        widgets.keyColumn = row;
        manager = std::make_unique<ModelManager>(widgets, &rig.link);
        background.show();
    }

    // Tests must check the result: after a failed connection the clock has not been moved.
    bool connectAndWake()
    {
        if (!rig.connectInstrument())
            return false;
        rig.clock.advance(2000); // past the start-up logo
        return true;
    }

    void apply(const Status &s)
    {
        // The temporary byte array lives until updateDisplay() returns, so the pointer is valid
        // during the call but not after it.
        manager->updateDisplay(reinterpret_cast<const uchar *>(s.bytes().constData()),
                               image.data());
    }

    QMyScreen *screen() const { return widgets.screen; }
    QMyButton *key(Key k) const { return widgets.keys[k]; }

    // "code/picture" of a key, the picture without its folder and extension.
    QString face(Key k) const
    {
        // For example, code 14 with ":/images/5_ru.png" becomes "14/5_ru".
        QString path = key(k)->imagePath();
        path.remove(QStringLiteral(":/images/")).remove(QStringLiteral(".png"));
        return QStringLiteral("%1/%2").arg(key(k)->code()).arg(path);
    }

    // Checks "Key=code/picture" pairs separated by spaces.
    void verifyFaces(const QString &expected) const
    {
        // An empty string checks nothing. A failed check leaves this function but not the calling
        // test, so the caller would run on with the failure already recorded.
        for (const QString &pair : expected.split(u' ', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0);
            const auto it = std::find_if(std::begin(KeyNames), std::end(KeyNames),
                                         [&](const char *n) { return name == QLatin1String(n); });
            QVERIFY2(it != std::end(KeyNames), qPrintable(pair));
            const Key k = Key(it - std::begin(KeyNames));
            QCOMPARE(QStringLiteral("%1=%2").arg(name, face(k)), pair);
        }
    }

    // Members are destroyed in reverse order, so the manager goes before the widgets and the link
    // it was given. Keep rig and background above manager.
    SimRig rig;
    QWidget background;
    PanelWidgets widgets;
    std::unique_ptr<ModelManager> manager;
    CalibratorSettings image {};
};

} // namespace

class TestModelManager : public QObject
{
    Q_OBJECT
private slots:
    // The report fields go by position: mode, page, unit, number, flags, slot, phase, step,
    // resistance. Status {} is therefore mode 1 on page 0, the entry page, while idle must be
    // written as Status {0}. The faces column lists just the keys worth checking, and an empty one
    // checks none.
    void display_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("text"); // value text, or the three lines joined by |
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("faces");

        const QString entryLines
            = QStringLiteral("Set necessary value|of resistance and|press START");
        QTest::newRow("idle") << 1 << Status {0}.bytes() << 7 << QString() << 0 << false
                              << "St=10/na Sh=1/na 5=14/5_ru 0=2/0_ru ,=11/comma_ru";
        QTest::newRow("entry, type 1") << 1 << Status {}.bytes() << 4 << entryLines << 0 << false
                                       << "M=8/m G=0/g T=9/t Sh=1/shift St=10/na 1=12/1 0=2/0_ru";
        // The device type changes the range keys: type 9 has no M, and type 8 shifts the three
        // ranges down to k, m and g while the codes stay the same.
        QTest::newRow("entry, type 9")
            << 9 << Status {}.bytes() << 4 << entryLines << 0 << false << "M=8/na G=0/g T=9/t";
        QTest::newRow("entry, type 8")
            << 8 << Status {}.bytes() << 4 << entryLines << 0 << false << "M=8/k G=0/m T=9/g";
        // Once the number has integer digits, the value view replaces the three lines of
        // instructions, and Shift becomes delete.
        QTest::newRow("number being typed")
            << 1 << Status {1, 0, 1, number(2, 5, true, 3, 70)}.bytes() << 3 << "05.070" << 1
            << false << "Sh=1/delete St=10/na";
        // Flag 0x02 puts the start picture on the key; flag 0x01, in the next row, raises the
        // alert instead.
        QTest::newRow("start offered") << 1 << Status {1, 0, 3, number(1, 5), 0x02}.bytes() << 3
                                       << "5" << 3 << false << "Sh=1/delete St=10/start_ru";
        QTest::newRow("applied") << 1 << Status {1, 0, 2, number(1, 5), 0x01}.bytes() << 3 << "5"
                                 << 2 << true << "Sh=1/delete St=10/na";
        // An unknown unit code leaves the screen's earlier unit, here still 0.
        QTest::newRow("unit code 7 keeps the unit")
            << 1 << Status {1, 0, 7}.bytes() << 4 << entryLines << 0 << false << "";
        QTest::newRow("sleep") << 1 << Status {2}.bytes() << 8 << QString() << 0 << false
                               << "St=10/na 1=12/1";
        QTest::newRow("ready for update")
            << 1 << Status {3}.bytes() << 1 << "|Ready for update|" << 0 << false
            << "M=8/m St=8/m"; // the keys keep their faces
        QTest::newRow("direct lock")
            << 1 << Status {4}.bytes() << 9 << QString() << 0 << true << "St=10/na";
        QTest::newRow("logo") << 1 << Status {5}.bytes() << 10 << QString() << 0 << false << "";
        QTest::newRow("unknown mode")
            << 1 << Status {6}.bytes() << 0 << QString() << 0 << false << "M=8/m";
        // A page that is not known changes neither the screen nor the keys.
        QTest::newRow("unknown page")
            << 1 << Status {1, 6}.bytes() << 0 << QString() << 0 << false << "M=8/m";

        const QString selectLines
            = QStringLiteral("Select required |test programm |and press START");
        QTest::newRow("program page 1")
            << 1 << Status {1, 1}.bytes() << 4 << selectLines << 0 << false
            << "M=8/P1_ru G=0/P2_ru T=9/P3_ru Sh=1/shift 0=2/na St=10/na 1=12/volM 3=3/brM "
               "7=7/volP 9=5/brP 2=4/na 5=14/na ,=11/na";
        // Pages hold three programs each, so page 4 has just P10 and its other two keys are blank.
        QTest::newRow("program page 4") << 1 << Status {1, 4}.bytes() << 4 << selectLines << 0
                                        << false << "M=8/P10_ru G=0/na T=9/na";
        // Page 2, slot 3 is program (2 - 1) * 3 + 3 = 6, and its step 0 has 500 V.
        QTest::newRow("P6 named with its voltage")
            << 1 << Status {1, 2, 0, 0, 0, 3, 1, 0}.bytes() << 2 << "DIODE 500 V" << 0 << false
            << "M=8/P4_ru St=10/start_ru 0=2/0_ru";
        QTest::newRow("P10 named") << 1 << Status {1, 4, 0, 0, 0, 1, 0, 0}.bytes() << 2
                                   << "LAST 100 V" << 0 << false << "";
        // Step 1 of program 6 was written with voltage 0, so no voltage follows the name.
        QTest::newRow("step without voltage shows the name")
            << 1 << Status {1, 2, 0, 0, 0, 3, 0, 1}.bytes() << 2 << "DIODE" << 0 << false << "";
        // Program 1 has a name but no steps, and that counts as undefined.
        QTest::newRow("undefined program") << 1 << Status {1, 1, 0, 0, 0, 1, 0, 0}.bytes() << 1
                                           << "|The program is not defined|" << 0 << false << "";
        // Phase 2 shows a resistance: index 1 of step 0 is 50, which is 500 kOhm.
        QTest::newRow("resistance applied")
            << 1 << Status {1, 2, 0, 0, 0, 3, 2, 0, 1}.bytes() << 3 << "500" << 3 << true << "";
        // Index 0 of step 1 is 256000000 steps of 10 kOhm, or 2.56 TOhm.
        QTest::newRow("resistance in TOhm")
            << 1 << Status {1, 2, 0, 0, 0, 3, 2, 1, 0}.bytes() << 3 << "2.5600" << 2 << true << "";
        QTest::newRow("program finished")
            << 1 << Status {1, 2, 0, 0, 0, 3, 3}.bytes() << 2 << "END" << 0 << false << "";
        // Slot 2 here would be program 11. The screen keeps its view, yet the start key is still
        // offered.
        QTest::newRow("page 4 has no second program")
            << 1 << Status {1, 4, 0, 0, 0, 2, 2}.bytes() << 0 << QString() << 0 << false
            << "St=10/start_ru";
        QTest::newRow("slot above 3 leaves the screen")
            << 1 << Status {1, 2, 0, 0, 0, 4}.bytes() << 0 << QString() << 0 << false
            << "St=10/start_ru";
        // Page 5 gives the range, shift and start keys new codes from 100 upward; 9999 is the save
        // key.
        QTest::newRow("recording page")
            << 1 << Status {1, 5, 0, number(2, 12, true, 2, 34)}.bytes() << 3 << "12.34" << 0
            << false << "M=100/plus G=101/minus T=102/plusplus Sh=103/minusminus St=9999/save_ru";
    }

    void display()
    {
        QFETCH(int, deviceType);
        QFETCH(QByteArray, report);
        QFETCH(int, view);
        QFETCH(QString, text);
        QFETCH(int, unit);
        QFETCH(bool, alert);
        QFETCH(QString, faces);

        Panel panel;
        // The type under test comes from the settings image; the simulated instrument stays at its
        // default of 1.
        qToLittleEndian<qint32>(deviceType, panel.image.data() + ImageLayout::DeviceType);
        writeProgram(panel.image, 1, "EMPTY", {});
        writeProgram(panel.image, 6, "DIODE", {{500, {10, 50}}, {0, {256000000}}});
        writeProgram(panel.image, 10, "LAST", {{100, {5}}});

        // One update must send this signal exactly once, with false for these reports.
        QSignalSpy programMode(panel.manager.get(), &ModelManager::setProgrammMode);
        panel.manager->updateDisplay(reinterpret_cast<const uchar *>(report.constData()),
                                     panel.image.data());
        QCOMPARE(programMode.count(), 1);
        QCOMPARE(programMode.first().first().toBool(), false);

        QMyScreen *screen = panel.screen();
        QCOMPARE(screen->view(), view);
        // Text with separators is compared line by line, and otherwise just views 2 and 3 have a
        // value text to compare. For the other views the text column is not checked.
        if (text.contains(u'|'))
            QCOMPARE(QStringList({screen->line1(), screen->line2(), screen->line3()}).join(u'|'),
                     text);
        else if (view == 2 || view == 3)
            QCOMPARE(screen->valueText(), text);
        QCOMPARE(screen->unit(), unit);
        QCOMPARE(screen->alert(), alert);
        panel.verifyFaces(faces);
    }

    void recordingPageSwapsTheNumericKeysForTheValues()
    {
        Panel panel;
        panel.apply(Status {1, 5});
        // A sample of the numeric keys stands for the whole block.
        for (Key k : {Key0, Key1, Key5, Key9, KeyComma})
            QVERIFY(panel.key(k)->isHidden());
        QVERIFY(!panel.manager->resultsPanel()->isHidden());

        // Sleep keeps the recording layout; only a page report leaves it.
        panel.apply(Status {2});
        QVERIFY(panel.key(Key5)->isHidden());
        QVERIFY(!panel.manager->resultsPanel()->isHidden());
        panel.apply(Status {1, 0});
        QVERIFY(!panel.key(Key5)->isHidden());
        QVERIFY(panel.manager->resultsPanel()->isHidden());
    }

    // Expected values are in steps of 10 kOhm: 1.5 GOhm is 1.5 * 100000 = 150000, and 55 kOhm
    // gives 5 because the half step is dropped.
    void pendingValue_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("expected"); // -1: nothing to record

        QTest::newRow("1.5 GOhm") << number(1, 1, true, 1, 5) << 1 << 150000;
        QTest::newRow("55 kOhm truncates") << number(2, 55) << 3 << 5;
        QTest::newRow("12.34 MOhm") << number(2, 12, true, 2, 34) << 0 << 1234;
        // Having no integer digits hides the number on the screen, but its field still counts: 7
        // MOhm is 700.
        QTest::newRow("no number shown still counts the fields") << number(0, 7) << 0 << 700;
        QTest::newRow("unknown unit records nothing") << number(1, 5) << 4 << -1;
    }

    void pendingValue()
    {
        QFETCH(quint32, number);
        QFETCH(int, unit);
        QFETCH(int, expected);

        Panel panel;
        // Here number is the fetched column, which hides the helper function of the same name.
        panel.apply(Status {1, 5, unit, number});
        const auto value = panel.manager->pendingValue();
        QCOMPARE(value ? *value : -1, expected);
        // Saving must agree with pendingValue(): with no value, nothing is added to the list.
        panel.manager->onSaveValue(9999);
        QCOMPARE(panel.manager->results()->values().size(), expected < 0 ? 0 : 1);
    }

    void saveKeyRecordsOnlyOnTheRecordingPage()
    {
        Panel panel;
        QVERIFY(panel.connectAndWake());
        QMyButton *start = panel.key(KeyStart);
        // This connection also sends each press to the instrument, so both effects of the save key
        // can be counted.
        QObject::connect(start, &QMyButton::buttonClicked, &panel.rig.link,
                         &QCalibrator::sendButtonPress);

        panel.apply(Status {1, 5, 0, number(2, 12, true, 2, 34)});
        // The second report is also for the recording page and differs in its step. If each such
        // report connected the save key again, one press would record several values.
        panel.apply(Status {1, 5, 0, number(2, 12, true, 2, 34), 0, 0, 0, 1}); // connects once
        panel.rig.transport.clearLog();
        start->simulateButtonPress();
        start->simulateButtonPress();
        // Equal values are kept as separate entries, one for each press.
        QCOMPARE(panel.manager->results()->values(), QList<int>({1234, 1234}));
        QCOMPARE(panel.rig.transport.sent(Protocol::CommandReport).size(), 2);
        QCOMPARE(panel.rig.instrument.commands().last().argument, 9999u);

        panel.apply(Status {1, 0, 0, number(1, 7)});
        // Off the recording page the same key must no longer record, although a number is
        // displayed.
        start->simulateButtonPress();
        QCOMPARE(panel.manager->results()->values().size(), 2);
    }

    void clearAsksFirst()
    {
        Panel panel;
        panel.apply(Status {1, 5, 0, number(1, 5)});
        panel.manager->onSaveValue(0);
        panel.manager->onSaveValue(0);

        // Each clear request uses up one answer, so the first is refused and keeps both values,
        // and the second empties the list.
        panel.rig.prompts.answers = {false, true};
        panel.manager->onClearValues(0);
        QCOMPARE(panel.manager->results()->values().size(), 2);
        panel.manager->onClearValues(0);
        QCOMPARE(panel.manager->results()->values().size(), 0);
        QCOMPARE(panel.rig.prompts.shown.size(), 2);
        QCOMPARE(panel.rig.prompts.shown[0].kind, QStringLiteral("question"));
        QCOMPARE(panel.rig.prompts.shown[0].title, QStringLiteral("Clear"));
        QCOMPARE(panel.rig.prompts.shown[0].text, QStringLiteral("Clear all recorded values?"));
    }

    void deleteRowIgnoresRowsOutsideTheList()
    {
        Panel panel;
        for (quint32 n : {number(1, 1), number(1, 2), number(1, 3)}) {
            panel.apply(Status {1, 5, 0, n});
            panel.manager->onSaveValue(0);
        }
        // The rows are 0 to 2, so 3 and -1 change nothing, and row 1 removes the value 200.
        panel.manager->onDeleteRow(3);
        panel.manager->onDeleteRow(-1);
        panel.manager->onDeleteRow(1);
        QCOMPARE(panel.manager->results()->values(), QList<int>({100, 300}));
    }

    void exportWritesTheValues()
    {
        QTemporaryDir dir;
        Panel panel;
        for (quint32 n : {number(2, 12, true, 2, 34), number(1, 5)}) {
            // The second number is sent in GOhm, so its 5 is recorded as 500000, while 12.34 stays
            // in MOhm as 1234.
            panel.apply(Status {1, 5, n == number(1, 5) ? 1 : 0, n});
            panel.manager->onSaveValue(0);
        }
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        // An empty file name is what a cancelled dialog returns, and it must write no file and
        // show no message.
        panel.rig.prompts.fileNames = {QString(), path};
        panel.manager->onExportValues(0); // cancelled
        QVERIFY(!QFile::exists(path));
        panel.manager->onExportValues(0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("1;12.34 M;1234\r\n2;5.000 G;500000\r\n"));
        QCOMPARE(panel.rig.prompts.shown.size(), 2); // the two file dialogs, no message
        QCOMPARE(panel.rig.prompts.shown[0].title, QStringLiteral("Save values"));
    }

    void exportThatCannotBeWrittenIsReported()
    {
        QTemporaryDir dir;
        Panel panel;
        // The folder does not exist, so the file dialog is followed by a warning, which makes two
        // prompts.
        panel.rig.prompts.fileNames = {dir.filePath(QStringLiteral("missing/values.csv"))};
        panel.manager->onExportValues(0);
        QCOMPARE(panel.rig.prompts.shown.size(), 2);
        QCOMPARE(panel.rig.prompts.shown[1].kind, QStringLiteral("warning"));
        QCOMPARE(panel.rig.prompts.shown[1].title, QStringLiteral("Error"));

        // A full disk: reported, and the export it would have replaced is kept.
        const QString kept = dir.filePath(QStringLiteral("kept.csv"));
        {
            // The block closes the file, so its bytes are written before the export tries to
            // replace it.
            QFile old(kept);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("1;1.000 M;100\r\n");
        }
        panel.apply(Status {1, 5, 0, number(1, 5)});
        // Twenty rows like "1;5.00 M;500" come to 291 bytes, well beyond the limit of 100 set
        // below, so the export cannot fit.
        for (int i = 0; i < 20; ++i)
            panel.manager->onSaveValue(0);
        panel.rig.prompts.fileNames = {kept};
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The limit is a local object of this block, so it is gone before the checks below.
            const FileSizeLimit full {100};
            panel.manager->onExportValues(0);
        }
        QCOMPARE(panel.rig.prompts.shown.last().kind, QStringLiteral("warning"));
        QFile old(kept);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("1;1.000 M;100\r\n"));
    }

    // A name typed without a suffix gets the one the dialog offers.
    void exportAddsTheSuffix()
    {
        QTemporaryDir dir;
        Panel panel;
        panel.rig.prompts.fileNames = {dir.filePath(QStringLiteral("values"))};
        // No values are recorded here: an empty list is exported too, and still creates the file.
        panel.manager->onExportValues(0);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("values.csv"))));
    }

    // Any change of bytes 0 to 26 redraws, also one whose byte sum stays the
    // same; byte 27 alone does not.
    void anyChangedComparedByteRedraws()
    {
        Panel panel;
        QVERIFY(panel.connectAndWake());
        QSignalSpy updates(panel.manager.get(), &ModelManager::setProgrammMode);
        panel.manager->run();
        QCOMPARE(updates.count(), 1); // the first good report always applies
        panel.manager->run();
        QCOMPARE(updates.count(), 1);

        // ComparedBytes is the index of the first byte outside the comparison, so inverting it
        // must not cause a redraw.
        panel.rig.transport.tamperReplies(Protocol::StatusReportId,
                                          [](uchar *r, int) { r[St::ComparedBytes] ^= 0xFF; });
        panel.manager->run();
        QCOMPARE(updates.count(), 1);
        panel.rig.transport.clearFaults();
        // Two bytes, +1 and -1: the sum as it was.
        panel.rig.transport.tamperReplies(Protocol::StatusReportId, [](uchar *r, int) {
            r[5] += 1;
            r[St::Mode] -= 1;
        });
        panel.manager->run();
        QCOMPARE(updates.count(), 2);
        QCOMPARE(panel.manager->lastReport()[5], uchar(1));
        // The tampering is still active, so this poll reads the same bytes again and nothing is
        // redrawn.
        panel.manager->run();
        QCOMPARE(updates.count(), 2);

        // The refresh works once: the next poll redraws although the bytes are equal, and the one
        // after it does not.
        panel.manager->forceRefresh();
        panel.manager->run();
        QCOMPARE(updates.count(), 3);
        panel.manager->run();
        QCOMPARE(updates.count(), 3);

        panel.rig.transport.clearFaults();
        // Code 14 is the key for 5. Ending the tampering and pressing the key both change the
        // report, but a single poll sees them together, so there is one redraw.
        panel.rig.link.sendButtonPress(14); // the instrument shows a 5
        panel.manager->run();
        QCOMPARE(updates.count(), 4);
        QCOMPARE(panel.screen()->valueText(), QStringLiteral("5"));
    }

    void tenFailedPollsResetTheRangeKeys()
    {
        // Type 9 shows a blank M key, which makes the later reset to the default picture visible.
        Panel panel(9);
        QVERIFY(panel.connectAndWake());
        panel.manager->run();
        QCOMPARE(panel.face(KeyM), QStringLiteral("8/na"));

        auto &bus = panel.rig.transport;
        // Nine failures are one short of the limit, so the keys must stay as they are.
        bus.failTransfers(Direction::Get, Protocol::StatusReportId, 1, 9);
        for (int i = 0; i < 9; ++i)
            panel.manager->run();
        QCOMPARE(panel.manager->failedPolls(), 9);
        QCOMPARE(panel.face(KeyM), QStringLiteral("8/na"));
        panel.manager->run(); // a good read restarts the count
        QCOMPARE(panel.manager->failedPolls(), 0);

        // The count began again at 0, so it takes ten new failures in a row to bring back the
        // default range keys.
        bus.failTransfers(Direction::Get, Protocol::StatusReportId, 1, 10);
        for (int i = 0; i < 10; ++i)
            panel.manager->run();
        QCOMPARE(panel.face(KeyM), QStringLiteral("8/m"));
        QCOMPARE(panel.face(KeyT), QStringLiteral("9/t"));
        // The link gave the instrument up at the same point; the next tick finds it again.
        QVERIFY(!panel.rig.link.isConnected());
        panel.manager->run();
        // Created after the link was lost, the spy sees just the new connection.
        QSignalSpy up(&panel.rig.link, &QCalibrator::connected);
        panel.rig.link.connect();
        QCOMPARE(up.count(), 1);
        // and the panel counts afresh.
        bus.failTransfers(Direction::Get, Protocol::StatusReportId);
        panel.manager->run();
        // The count is 1 and not 11, so the failures from before the reconnection are forgotten.
        QCOMPARE(panel.manager->failedPolls(), 1);
    }

    // Without a connection run() must not even try a transfer, and the screen stays in its initial
    // view 0.
    void nothingIsReadWhileDisconnected()
    {
        Panel panel;
        panel.manager->run();
        QCOMPARE(panel.rig.transport.transferCount(Direction::Get, Protocol::StatusReportId), 0);
        QCOMPARE(panel.screen()->view(), 0);
    }
};

VRC_TEST(TestModelManager)
#include "tst_modelmanager.moc"
