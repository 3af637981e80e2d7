/*
 * Tests the program editor and the ways a program leaves and enters it: to and from a slot of the
 * simulated instrument, and to and from a file. Editor is a window rig opened on the programming
 * page; its fill() builds a program with the window's own operations, and scripted prompts answer
 * the questions, supply file names and keep the boxes shown. Results are compared with the edited
 * program, with the bytes of a file, or with a record that expectedRecord() builds without the
 * code under test.
 */
#include "hostilefiles.h"
#include "testmain.h"
#include "windowrig.h"

#include "device/programrecord.h"
#include "panel/qmylineedit.h"
#include "programs/programfile.h"
#include "programs/qreditor.h"
#include "programs/queditor.h"
#include "programs/testprogram.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

using Direction = SimulatedTransport::Direction;
using Steps = QList<TestVoltage>;

namespace {

// The editor page of a window that shows the source texts.
struct Editor : Window
{
    // With the source texts the messages can be compared literally in English, whatever the
    // translations say.
    Editor()
        : Window(1, SourceTexts)
    {
        // The page has to be the current one, because tests click, scroll and repaint its widgets.
        ui()->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
    }

    // Refers to the window's own list, so indexes taken from it shift when groups or rows are
    // added or removed.
    const QList<MainWindow::VoltageGroup> &groups() const { return window.voltageGroups(); }
    QREditor *row(int group, int index) const { return groups()[group].rows[index]; }

    // Builds a program through the editor's own operations.
    void fill(const QString &name, const Steps &steps)
    {
        // After this, each step gets exactly one group: filling in Sample's two steps leaves two
        // groups.
        window.clearProgram();
        ui()->deviceNameText->setText(name);
        for (const TestVoltage &step : steps) {
            window.addVoltage(step.voltage);
            // A new group already has one row, so the first resistance goes into that row and the
            // others are added behind it. A step therefore needs at least one resistance; 0 gives
            // an empty row.
            QREditor *first = groups().last().rows.first();
            first->setValue10k(step.resistances.first());
            // A typed value is judged when its row is painted. This one is set by code and perhaps
            // never painted, so it is marked valid here.
            first->setValid();
            // Adding behind the last row each time keeps the order: {5, 100} ends up as rows 5 and
            // 100.
            for (int i = 1; i < step.resistances.size(); ++i)
                window.addResistance(groups().last().rows.last(), step.resistances[i]);
        }
    }

    // Returned for changing too: a test may clear the list halfway to look at later boxes alone.
    QList<ScriptedPrompts::Shown> &shown() { return rig.prompts.shown; }
    QString lastText() const
    {
        // Without any box the text is null, so a comparison fails cleanly instead of reading past
        // an empty list.
        return rig.prompts.shown.isEmpty() ? QString() : rig.prompts.shown.last().text;
    }
    int commits() const
    {
        // Counts the commit commands among the command reports sent. Zero is how tests show that
        // neither a save nor an erase went through.
        int n = 0;
        for (const QByteArray &sent : rig.transport.sent(Protocol::CommandReport))
            n += sent[Protocol::CommandCodeAt] == char(Protocol::CommitImageCommand);
        return n;
    }
    // The texts of the warnings shown, in order.
    QStringList warnings() const
    {
        QStringList texts;
        for (const auto &box : rig.prompts.shown)
            if (box.kind == QLatin1String("warning"))
                texts.append(box.text);
        return texts;
    }
    QByteArray storedRecord(int slot) const
    {
        // Slots count from 0 while the buttons count from 1: p3 is slot 2.
        return rig.stored().mid(ImageLayout::programOffset(slot), RecordLayout::Size);
    }
};

// A file of the given content in `dir`; its path, or nothing when it could not be written.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &content)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // A short write counts as a failure as well. Callers check for an empty path first, so a
    // broken setup is not taken for a fault of the editor.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// A record as the instrument must receive it, written field by field.
QByteArray expectedRecord(const char *name, const Steps &steps)
{
    // Starting from zeros fills the padding of the name and the entries that a program does not
    // use.
    QByteArray record(RecordLayout::Size, '\0');
    auto *b = reinterpret_cast<uchar *>(record.data());
    // Copies the name without its terminating zero. The length is not checked, so callers must
    // pass a name that fits its field.
    std::memcpy(b, name, std::strlen(name));
    for (int s = 0; s < steps.size(); ++s) {
        // Voltage and count are 16-bit and each resistance is a signed 32-bit number, low byte
        // first: 1000 V, 0x03E8, is stored as E8 03.
        qToLittleEndian<quint16>(quint16(steps[s].voltage), b + RecordLayout::voltageOffset(s));
        qToLittleEndian<quint16>(quint16(steps[s].resistances.size()),
                                 b + RecordLayout::countOffset(s));
        for (int e = 0; e < steps[s].resistances.size(); ++e)
            qToLittleEndian<qint32>(steps[s].resistances[e],
                                    b + RecordLayout::resistanceOffset(s, e));
    }
    return record;
}

// Resistances count in units of 10 kOhm: 5 is 50 kOhm, 100 is 1 MOhm and 123450 is 1.2345 GOhm.
// The steps have different lengths, so a count or an offset taken from the wrong step would show.
const Steps Sample {{1000, {5, 100}}, {2500, {123450}}};

} // namespace

class TestPrograms : public QObject
{
    Q_OBJECT
private slots:
    // Gives each test the default settings, whatever the one before it stored.
    void init() { userSettings().clear(); }

    void programmingPageStartsWithOneEmptyGroup()
    {
        Editor e;
        QCOMPARE(e.groups().size(), 1);
        QCOMPARE(e.groups()[0].line->valueField()->text(), QString());
        QCOMPARE(e.groups()[0].rows.size(), 1);
        QVERIFY(!e.ui()->uaddBtn->isEnabled());
        QVERIFY(!e.ui()->menu_prg->isEnabled()); // no instrument
    }

    void editorLimits()
    {
        Editor e;
        // Starts at 1 because the editor opens with one group: four additions reach the limit of
        // five.
        for (int i = 1; i < MainWindow::MaxVoltageGroups; ++i)
            QVERIFY(e.window.addVoltage(100 * i));
        QVERIFY(e.shown().isEmpty());
        // At the limit the call returns false, leaves the groups alone and shows a message.
        QVERIFY(!e.window.addVoltage(600));
        QCOMPARE(e.groups().size(), 5);
        QCOMPARE(e.shown().last().title, QStringLiteral("Error"));
        QCOMPARE(e.lastText(), QStringLiteral("No more voltages can be added to this program!"));

        // The group opens with one row, so 58 additions fill it to 59.
        for (int i = 1; i < MainWindow::MaxRows; ++i)
            e.window.addResistance(e.row(2, 0));
        QCOMPARE(e.groups()[2].rows.size(), 59);
        // Asks from a row in the middle this time; the limit belongs to the whole voltage, not to
        // the row asked from.
        e.window.addResistance(e.row(2, 5));
        QCOMPARE(e.groups()[2].rows.size(), 59);
        QCOMPARE(e.lastText(), QStringLiteral("No more resistances can be added to this voltage!"));
    }

    void rowsAreAddedAfterTheirRowInItsRange()
    {
        Editor e;
        // 100000 and 300000 units are 1 and 3 GOhm, so the new row should take over the GOhm
        // range.
        e.fill(QStringLiteral("X"), {{100, {100000, 300000}}});
        QREditor *first = e.row(0, 0);
        QCOMPARE(first->range(), 2); // GOhm
        QTest::mouseClick(first->addButton(), Qt::LeftButton);
        QCOMPARE(e.groups()[0].rows.size(), 3);
        QREditor *added = e.row(0, 1);
        QCOMPARE(added->range(), 2);
        QCOMPARE(added->text(), QString());
        // The old second row has moved from index 1 to 2: the new one was inserted, not appended.
        QCOMPARE(e.row(0, 2)->value10k(), 300000);
        // The layout shows it directly below the row it came from.
        const QLayout *layout = added->parentWidget()->layout();
        // The list of rows and the layout are separate orders. If they disagreed, the program
        // saved would not be in the order shown.
        QCOMPARE(layout->indexOf(added), layout->indexOf(first) + 1);
    }

    void newRowIsScrolledIntoView()
    {
        Editor e;
        // Thirty rows more than the first, enough to need scrolling.
        for (int i = 0; i < 30; ++i)
            e.window.addResistance(e.groups()[0].rows.last(), 100);
        QREditor *last = e.groups()[0].rows.last();
        QScrollArea *area = e.ui()->scrollArea;
        // The scroll waits for the layout to place the row first (slow
        // under the sanitizers on a loaded machine).
        QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->value() > 0, 20000);
        // In viewport coordinates the row is fully visible when its top is not negative and its
        // bottom does not pass the viewport's height.
        const QPoint top = last->mapTo(area->viewport(), QPoint(0, 0));
        QVERIFY(top.y() >= 0 && top.y() + last->height() <= area->viewport()->height());
    }

    void removingRowsAndVoltages()
    {
        Editor e;
        QREditor *only = e.row(0, 0);
        QTest::mouseClick(only->removeButton(), Qt::LeftButton);
        QCOMPARE(e.groups().size(), 1); // the last row of the program stays
        QCOMPARE(e.row(0, 0), only);

        e.window.addVoltage(500);
        // Removing the only row of a group takes the whole group away, but only while another
        // group remains, as the case above shows.
        QTest::mouseClick(e.row(1, 0)->removeButton(), Qt::LeftButton);
        QCOMPARE(e.groups().size(), 1); // the group went with its only row, unasked
        QVERIFY(e.shown().isEmpty());

        // Kept as an identity to compare with. After the confirmed removal it may point to a
        // deleted widget, so it must not be followed any more.
        QUEditor *line = e.groups()[0].line;
        // Answers are used up in order: the first click is refused, the second confirmed.
        e.rig.prompts.answers = {false, true};
        QTest::mouseClick(line->removeButton(), Qt::LeftButton);
        QCOMPARE(e.groups()[0].line, line); // cancelled
        QTest::mouseClick(line->removeButton(), Qt::LeftButton);
        QCOMPARE(e.groups().size(), 1);
        QVERIFY(e.groups()[0].line != line); // a new empty group took its place
        QCOMPARE(e.shown()[0].kind, QStringLiteral("confirm"));
    }

    void addVoltageFollowsTheVoltageFields()
    {
        Editor e;
        // Typed key by key, so that the button follows the field as it does for a user.
        QTest::keyClicks(e.groups()[0].line->valueField(), QStringLiteral("500"));
        QVERIFY(e.ui()->uaddBtn->isEnabled());
        QTest::mouseClick(e.ui()->uaddBtn, Qt::LeftButton);
        QCOMPARE(e.groups().size(), 2);
        // The new group starts with an empty voltage, which blocks a further one until it is
        // filled in.
        QVERIFY(!e.ui()->uaddBtn->isEnabled());
        QTest::keyClicks(e.groups()[1].line->valueField(), QStringLiteral("1000"));
        QVERIFY(e.ui()->uaddBtn->isEnabled());
        // An empty field in an earlier group disables the button again, although the last group is
        // filled in.
        e.groups()[0].line->valueField()->clear();
        QVERIFY(!e.ui()->uaddBtn->isEnabled());
    }

    void checkProgramReportsInOrder()
    {
        Editor e;
        // Three faults at once: no name, two groups without a voltage, and an empty resistance in
        // the second. checkProgram() reports one at a time, so each repair below uncovers the
        // next.
        e.fill(QString(), {{0, {100}}, {0, {0}}});
        QVERIFY(!e.window.checkProgram());
        QCOMPARE(e.lastText(), QStringLiteral("Please fill device name!"));

        e.ui()->deviceNameText->setText(QStringLiteral("DUT"));
        QVERIFY(!e.window.checkProgram());
        QCOMPARE(e.lastText(), QStringLiteral("Please fill all ampty voltage fields!"));

        // With a single group an empty voltage is accepted, which leaves the empty row as the sole
        // fault.
        e.fill(QStringLiteral("DUT"), {{0, {100}}});
        e.window.addResistance(e.row(0, 0)); // an empty row
        QVERIFY(!e.window.checkProgram());
        QCOMPARE(e.lastText(), QStringLiteral("Please fill all empty resistance fields!"));
        QCOMPARE(e.shown().last().title, QStringLiteral("Error"));

        e.window.removeResistance(e.row(0, 1));
        QVERIFY(e.window.checkProgram()); // one group may leave its voltage empty
    }

    void typedValuesAreCheckedWhenPainted()
    {
        Editor e;
        e.ui()->deviceNameText->setText(QStringLiteral("DUT"));
        QREditor *row = e.row(0, 0);
        QCoreApplication::processEvents(); // a new editor shows once the loop runs
        QTest::keyClicks(row->valueField(), QStringLiteral("12k"));
        // repaint() paints at once, and painting is where the typed text is checked. Without it
        // checkProgram() could still go by the state before the typing.
        row->repaint();
        QVERIFY(!e.window.checkProgram()); // 12 kOhm is off the 50 kOhm grid
        row->valueField()->clear();
        QTest::keyClicks(row->valueField(), QStringLiteral("50"));
        row->repaint();
        QVERIFY(e.window.checkProgram());
        // 50 kOhm is 5 units of 10 kOhm.
        QCOMPARE(e.window.editedProgram().voltages[0].resistances, QList<std::int32_t>({5}));
    }

    void clearAsksFirst()
    {
        Editor e;
        e.fill(QStringLiteral("DUT"), Sample);
        // The first answer must leave both groups in place; the second clears them.
        e.rig.prompts.answers = {false, true};
        e.window.clearProgBtn_clicked();
        QCOMPARE(e.groups().size(), 2);
        e.window.clearProgBtn_clicked();
        QCOMPARE(e.groups().size(), 1);
        QCOMPARE(e.ui()->deviceNameText->text(), QString());
        // An empty voltage field reads as 0.
        QCOMPARE(e.groups()[0].line->voltage(), 0);
        QCOMPARE(e.shown()[0].title, QStringLiteral("New program"));
    }

    void savedSlotLandsByteExactAndAlone()
    {
        Editor e;
        QVERIFY(e.connect());
        // Taken after connecting and before the save, as the reference for the slots that must not
        // change.
        const QByteArray before = e.rig.stored();
        e.fill(QStringLiteral("abc"), Sample);
        e.ui()->p3->setChecked(true);
        e.rig.prompts.answers = {true};
        QTest::mouseClick(e.ui()->pushButton, Qt::LeftButton);

        QCOMPARE(e.shown().last().kind, QStringLiteral("information"));
        QCOMPARE(e.lastText(), QStringLiteral("Saving completed."));
        QCOMPARE(e.storedRecord(2), expectedRecord("abc", Sample));
        // The other slots must match byte for byte, which catches a record written at a wrong
        // offset or running into its neighbour.
        for (int slot = 0; slot < ImageLayout::ProgramSlots; ++slot)
            if (slot != 2)
                QCOMPARE(e.storedRecord(slot),
                         before.mid(ImageLayout::programOffset(slot), RecordLayout::Size));
        QCOMPARE(e.rig.stored(), e.rig.held());
    }

    void programmingMenuSavesToItsSlot()
    {
        Editor e;
        QVERIFY(e.connect());
        // A value close to the top of the record's signed 32-bit field, which ends at 2147483647.
        e.fill(QStringLiteral("P5"), {{750, {2000000000}}});
        e.rig.prompts.answers = {true};
        e.ui()->action_p5->trigger();
        // The menu entry also selects the slot's button, and the record must land in slot 4.
        QVERIFY(e.ui()->p5->isChecked());
        QCOMPARE(e.storedRecord(4), expectedRecord("P5", {{750, {2000000000}}}));
    }

    void answeringNoWritesNothing()
    {
        // No answers are scripted here, and the prompts then count as answered with no.
        Editor e;
        QVERIFY(e.connect());
        e.fill(QStringLiteral("abc"), Sample);
        e.window.saveSettingsCalibrator();
        e.window.eraseProgramFromCalibrator();
        QCOMPARE(e.commits(), 0);
    }

    void eraseThenRead()
    {
        Editor e;
        QVERIFY(e.connect());
        // One yes for the erase and one for the read that follows.
        e.rig.prompts.answers = {true, true};
        e.window.eraseProgramFromCalibrator(); // P1
        QCOMPARE(e.lastText(), QStringLiteral("Erasing completed."));
        // An erased slot is a record of zeros throughout, name included.
        QCOMPARE(e.storedRecord(0), QByteArray(RecordLayout::Size, '\0'));

        // Leaves something on the page, so that a read which changed nothing would be noticed.
        e.ui()->deviceNameText->setText(QStringLiteral("OLD"));
        e.window.loadProgramFromCalibrator();
        QCOMPARE(e.ui()->deviceNameText->text(), QString());
        // A record of zeros reads back as a new program: no name, one group, one empty row.
        QCOMPARE(e.groups().size(), 1);
        QCOMPARE(e.groups()[0].line->voltage(), 0);
        QCOMPARE(e.row(0, 0)->text(), QString());
    }

    void readShowsTheStoredProgram()
    {
        Editor e;
        QVERIFY(e.connect());
        TestProgram stored {QStringLiteral("DUT"), {{0, {5, 105}}, {2500, {0, 123450}}}};
        // Puts the program into slot 6 through the link itself, so the read is tested without
        // depending on the editor's save. Slot 6 is p7.
        e.rig.link.beginProgram(6, "DUT");
        for (const TestVoltage &step : stored.voltages) {
            e.rig.link.pushVoltage(step.voltage);
            for (int r : step.resistances)
                e.rig.link.pushResistance(r);
        }
        e.ui()->p7->setChecked(true);
        e.rig.prompts.answers = {true};
        e.window.loadProgramFromCalibrator();

        QCOMPARE(e.shown().last().title, QStringLiteral("Load"));
        QCOMPARE(e.window.editedProgram().name, QStringLiteral("DUT"));
        QCOMPARE(e.groups().size(), 2);
        // The unit follows the size: 5 units show as 50 in range 0 (kOhm), 105 units as 1.05 in
        // range 1 (MOhm).
        QCOMPARE(e.row(0, 0)->text(), QStringLiteral("50"));
        QCOMPARE(e.row(0, 0)->range(), 0);
        QCOMPARE(e.row(0, 1)->text(), QStringLiteral("1.05"));
        QCOMPARE(e.row(0, 1)->range(), 1);
        // An empty first entry shows as an empty row, then the later ones.
        QCOMPARE(e.groups()[1].rows.size(), 2);
        QCOMPARE(e.row(1, 0)->text(), QString());
        QCOMPARE(e.row(1, 1)->text(), QStringLiteral("1.2345"));
        // Enabled here although the first loaded voltage is 0.
        QVERIFY(e.ui()->uaddBtn->isEnabled());
    }

    void busyOrSilentInstrumentIsNotWritten_data()
    {
        QTest::addColumn<bool>("statusFails");
        // Both causes must lead to the same refusal: a status that cannot be read is treated like
        // a running program.
        QTest::newRow("program running") << false;
        QTest::newRow("status unreadable") << true;
    }

    void busyOrSilentInstrumentIsNotWritten()
    {
        QFETCH(bool, statusFails);
        Editor e;
        QVERIFY(e.connect());
        e.fill(QStringLiteral("abc"), Sample);
        if (statusFails) {
            // Two failed status reads, enough for both the save and the erase below.
            e.rig.transport.failTransfers(Direction::Get, Protocol::StatusReportId, 1, 2);
        } else {
            e.rig.link.sendButtonPress(1); // next page: programs
            e.rig.link.sendButtonPress(8); // P1 runs
        }
        // Yes is ready on purpose: if a question were asked after all, the write would go ahead
        // and show up in the commits.
        e.rig.prompts.answers = {true, true};
        e.window.saveSettingsCalibrator();
        QCOMPARE(e.shown().last().title, QStringLiteral("Save"));
        QCOMPARE(e.lastText(),
                 QStringLiteral("Cannot execute the action while VRC executes the program."));
        e.window.eraseProgramFromCalibrator();
        QCOMPARE(e.shown().last().title, QStringLiteral("Erase"));
        QCOMPARE(e.shown().size(), 2); // no question was asked
        QCOMPARE(e.commits(), 0);
    }

    void failedWriteIsReported()
    {
        Editor e;
        QVERIFY(e.connect());
        e.fill(QStringLiteral("abc"), Sample);
        // The chunk writes fail for good, so repeated attempts cannot rescue the save.
        e.rig.transport.failTransfers(Direction::Set, Protocol::ImageChunkReport, 1,
                                      SimulatedTransport::Forever);
        e.rig.prompts.answers = {true};
        e.window.saveSettingsCalibrator();
        QCOMPARE(e.shown().last().kind, QStringLiteral("warning"));
        QCOMPARE(e.lastText(), QStringLiteral("An error while saving occured!"));
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dut.qx"));
        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        const TestProgram edited = e.window.editedProgram();
        // The same path answers twice, first the save dialog and then the open dialog.
        e.rig.prompts.fileNames = {path, path};
        e.window.saveSettingsFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One tagged value to a line, with CR LF ends: P the name, U a voltage, R a resistance of
        // the voltage above it. Resistances stay in units of 10 kOhm.
        QCOMPARE(file.readAll(), QByteArray("Pabc\r\nU1000\r\nR5\r\nR100\r\nU2500\r\nR123450\r\n"));

        // Leaves the programming page and fills in another program, so that the load has to
        // replace the contents and bring the page back.
        e.ui()->tabs->setCurrentIndex(MainWindow::ManualPage);
        e.fill(QStringLiteral("other"), {{100, {7}}});
        e.window.openSettingsFile();
        QCOMPARE(e.window.editedProgram(), edited);
        QCOMPARE(e.ui()->tabs->currentIndex(), int(MainWindow::ProgrammingPage));
        // Loaded values pass the check without having been typed or painted.
        QVERIFY(e.window.checkProgram());
    }

    void oddFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("lower-case tags, bare LF") << QByteArray("pdut\nu500\nr5\nr100\n") << "dut"
                                                  << Steps {{500, {5, 100}}} << QStringList();
        QTest::newRow("junk lines are skipped")
            << QByteArray("# note\r\nPdut\r\n\r\nU500\r\nX1\r\nR5\r\n") << "dut"
            << Steps {{500, {5}}} << QStringList();
        // A step {0, {0}} is the editor's empty group: no voltage and one empty row.
        QTest::newRow("empty file keeps the name")
            << QByteArray() << "before" << Steps {{0, {0}}} << QStringList();
        QTest::newRow("voltage without resistances")
            << QByteArray("Pdut\r\nU500\r\n") << "dut" << Steps {{500, {0}}} << QStringList();
        // A resistance that comes first opens a group of its own with an empty voltage, so it is
        // not lost.
        QTest::newRow("resistance before any voltage")
            << QByteArray("Pdut\r\nR100\r\nU500\r\nR5\r\n") << "dut"
            << Steps {{0, {100}}, {500, {5}}} << QStringList();
        // 70000 does not fit into 16 bits. Cut down to them it would become 4464 and pass as a
        // valid voltage, so the range has to be checked on the full number.
        QTest::newRow("voltages outside 0..5000 are left empty, and said so")
            << QByteArray("Pdut\r\nU70000\r\nR5\r\nU-5\r\nR6\r\n") << "dut"
            << Steps {{0, {5}}, {0, {6}}}
            << QStringList {"2 voltage(s) outside 0 to 5000 V were loaded as empty."};
        // P and 62 letters make 63 characters, after which the rest of the line is read as a line
        // of its own. "U42" therefore becomes a voltage, and the name is cut to its first ten
        // letters.
        QTest::newRow("long name line is cut into pieces")
            << QByteArray("P" + QByteArray(62, 'a') + "U42\r\nR5\r\n")
            << QString(10, QLatin1Char('a')) << Steps {{42, {5}}}
            << QStringList {nameNotice("aaaaaaaaaa")};
        // A zero byte, a control byte and a Cyrillic letter in UTF-8 stand between a, b and c. The
        // literal is split before the c because a hex escape would otherwise take it in as another
        // digit.
        QTest::newRow("name the field would refuse")
            << (QByteArray("Pa") + '\0'
                + "b\x01\xd0\x96"
                  "c\r\nU5\r\nR5\r\n")
            << "abc" << Steps {{5, {5}}} << QStringList {nameNotice("abc")};
        // R7 and R8 belong to the dropped U6. They must go with it and not be added to the fifth
        // voltage.
        QTest::newRow("sixth voltage and its rows are dropped")
            << QByteArray("Pdut\nU1\nR5\nU2\nR5\nU3\nR5\nU4\nR5\nU5\nR5\nU6\nR7\nR8\n") << "dut"
            << Steps {{1, {5}}, {2, {5}}, {3, {5}}, {4, {5}}, {5, {5}}}
            << QStringList {
                   "1 voltage(s) and 2 resistance(s) beyond the program's limits were not loaded."};
        // 80 rows against a limit of 59 leave the 21 that the notice counts.
        QByteArray manyRows("Pdut\nU1\n");
        for (int i = 0; i < 80; ++i)
            manyRows += "R5\n";
        QTest::newRow("sixtieth resistance and beyond are dropped")
            << manyRows << "dut" << Steps {{1, QList<std::int32_t>(59, 5)}}
            << QStringList {"21 resistance(s) beyond the 59 of a voltage were not loaded."};
        // U9999 is the fifth voltage: it is kept as empty together with its R1. U6 is the sixth
        // and goes with R2 and R3. The notices come in a fixed order, limits, voltages, then name,
        // joined by line breaks.
        QTest::newRow("everything at once, in one warning")
            << QByteArray("PJunk\xffName99\nU1\nU2\nU3\nU4\nU9999\nR1\nU6\nR2\nR3\n")
            << "JunkName99" << Steps {{1, {0}}, {2, {0}}, {3, {0}}, {4, {0}}, {0, {1}}}
            << QStringList {"1 voltage(s) and 2 resistance(s) beyond the program's limits were not "
                            "loaded.\n1 voltage(s) outside 0 to 5000 V were loaded as empty.\n"
                            + nameNotice("JunkName99")};
    }

    // Stands among the slots but is not run as a test: Qt Test calls only slots that take no
    // parameters and return nothing.
    static QString nameNotice(const QString &name)
    {
        return QStringLiteral("The device name may hold only Latin letters, digits, space and "
                              "hyphen, at most 10 characters; it was loaded as \"%1\".")
            .arg(name);
    }

    void oddFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(Steps, steps);
        QFETCH(QStringList, warnings);

        QTemporaryDir dir;
        const QString path = writeFile(dir, "odd.qx", content);
        QVERIFY(!path.isEmpty());

        Editor e;
        // Gives the file with no name something to leave in place, which the empty-file row
        // expects to find.
        e.ui()->deviceNameText->setText(QStringLiteral("before"));
        e.rig.prompts.fileNames = {path};
        e.window.openSettingsFile();
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(e.window.editedProgram(), (TestProgram {name, steps}));
        QCOMPARE(e.warnings(), warnings);
    }

    // Counts take their plural forms in each language.
    void loadNotesAreTranslated()
    {
        QTemporaryDir dir;
        // U1 to U5 fill the program, so U6 with its R7 and R8, and U7, are over: two voltages and
        // two resistances. In Russian 2 takes another noun form than 1 or 5.
        const QString path = writeFile(dir, "six.qx", "Pdut\nU1\nU2\nU3\nU4\nU5\nU6\nR7\nR8\nU7\n");
        QVERIFY(!path.isEmpty());

        // A plain Window, since Editor shows the source texts and would bypass the translations.
        Window w; // Russian
        w.rig.prompts.fileNames = {path, path};
        w.window.openSettingsFile();
        w.ui()->actionEnglish->trigger();
        w.window.openSettingsFile();
        QStringList texts;
        for (const auto &box : w.rig.prompts.shown)
            if (box.kind == QLatin1String("warning"))
                texts.append(box.text);
        QCOMPARE(texts,
                 QStringList({QString::fromUtf8("Не загружены сверх пределов программы: 2 "
                                                "напряжения и 2 сопротивления."),
                              QStringLiteral("2 voltages and 2 resistances beyond the program's "
                                             "limits were not loaded.")}));
        QCoreApplication::removeTranslator(&w.translator);
    }

    void fileSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("exactly 1 MiB is read") << qint64(1024 * 1024) << true;
        QTest::newRow("one byte more is refused") << qint64(1024 * 1024 + 1) << false;
    }

    void fileSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, loaded);
        QByteArray content("Pbig\nU5\nR5\n");
        // Pads the file to the exact size with one long junk line, which is skipped on reading and
        // leaves the small program in front intact.
        content += QByteArray(size - content.size(), '#');
        QTemporaryDir dir;
        const QString path = writeFile(dir, "big.qx", content);
        QVERIFY(!path.isEmpty());

        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        e.rig.prompts.fileNames = {path};
        e.window.openSettingsFile();
        if (loaded) {
            QCOMPARE(e.window.editedProgram(), (TestProgram {"big", {{5, {5}}}}));
            QVERIFY(e.warnings().isEmpty());
        } else {
            // A refused file leaves the editor as it was, which is why a program was filled in
            // before.
            QCOMPARE(e.window.editedProgram(), (TestProgram {"abc", Sample}));
            QCOMPARE(e.warnings().size(), 1);
            QCOMPARE(e.shown().last().title, QStringLiteral("Error"));
            QVERIFY(e.lastText().contains(QStringLiteral("too large")));
        }
    }

    // A name that only typing could not produce is cleaned once, and what is
    // stored afterwards is the cleaned name, never zeros.
    void namesFromOutsideAreCleanedBeforeTheyAreStored()
    {
        QTemporaryDir dir;
        // The name line holds two zero bytes, AB, two Cyrillic letters in UTF-8, then C; cleaning
        // leaves ABC. Kept as they are, the zero bytes would have come first in the stored record.
        const QString path = writeFile(dir, "zeros.qx",
                                       QByteArray("P") + '\0' + '\0'
                                           + "AB\xd0\x96\xd0\x96"
                                             "C\r\nU500\r\nR5\r\n");
        QVERIFY(!path.isEmpty());

        Editor e;
        QVERIFY(e.connect());
        e.rig.prompts.fileNames = {path};
        e.window.openSettingsFile();
        QCOMPARE(e.ui()->deviceNameText->text(), QStringLiteral("ABC"));
        QCOMPARE(e.warnings(), QStringList {nameNotice("ABC")});

        e.rig.prompts.answers = {true};
        e.window.saveSettingsCalibrator();
        QCOMPARE(e.lastText(), QStringLiteral("Saving completed."));
        // The record must begin with the letters themselves, and the padding may follow only after
        // them.
        QCOMPARE(e.storedRecord(0), expectedRecord("ABC", {{500, {5}}}));

        // From the instrument: Latin-1 letters and control bytes in a record.
        QVERIFY(e.rig.link.beginProgram(1, "X\xc0Y\x01Z-12345"));
        e.rig.link.pushVoltage(100);
        e.rig.link.pushResistance(5);
        // p2 is slot 1, where the record was just begun.
        e.ui()->p2->setChecked(true);
        // Drops the file's warning and the save's boxes, so the list below holds only what the
        // read shows.
        e.shown().clear();
        e.rig.prompts.answers = {true};
        e.window.loadProgramFromCalibrator();
        QCOMPARE(e.ui()->deviceNameText->text(), QStringLiteral("XYZ-12345"));
        QCOMPARE(e.warnings(), QStringList {nameNotice("XYZ-12345")});
        // The notice about the name comes before the closing report of the load.
        QCOMPARE(e.shown().last().title, QStringLiteral("Load"));
    }

    // No temporary file can be made beside it, but the file itself is writable.
    void savingIntoAFolderWhereOnlyTheFileIsWritable()
    {
        // A process running as root, for one, is not held back by permission bits, and the test
        // would then prove nothing.
        if (!HostileFiles::canLockAFolder())
            QSKIP("Taking the write permission off a folder does not stop this process here.");
        QTemporaryDir dir;
        const QString path = writeFile(dir, "dut.qx", "Pold\r\n");
        QVERIFY(!path.isEmpty());
        // Without write permission on the folder no new entry can be made in it, while the
        // existing file can still be opened and rewritten.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);

        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        e.rig.prompts.fileNames = {path};
        e.window.saveSettingsFile();
        // Restored before any check, because a failing check returns from the function at once and
        // the temporary folder could then not be emptied.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(e.warnings().isEmpty());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), ProgramFile::write(TestProgram {"abc", Sample}));
    }

    // On a full disk the save says so and the file it would replace is kept;
    // a name without a suffix gets ".qx".
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "dut.qx", "Pold\r\n");
        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        e.rig.prompts.fileNames = {path};
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The limit of 10 is below the 39 bytes that Sample takes as a file but above the 6 of
            // the old one. It ends with this scope, so the second save has room.
            const FileSizeLimit full {10};
            e.window.saveSettingsFile();
        }
        QCOMPARE(e.shown().last().title, QStringLiteral("Error"));
        QVERIFY(e.shown().last().text.startsWith(QStringLiteral("The program could not be saved")));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("Pold\r\n"));

        e.rig.prompts.fileNames = {dir.filePath(QStringLiteral("named"))};
        e.window.saveSettingsFile();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("named.qx"))));
    }

    // A named pipe is never opened: the window does not wait for a writer.
    void aPipeIsNotOpened()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.qx"));
        VRC_SKIP_WITHOUT_FIFOS();
        QVERIFY(HostileFiles::makeFifo(fifo));
        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        const TestProgram edited = e.window.editedProgram();
        e.rig.prompts.fileNames = {fifo};
        e.window.openSettingsFile();
        // Reaching this line is half the proof, since opening a pipe for reading would wait until
        // a writer came. The edited program must also be untouched.
        QCOMPARE(e.window.editedProgram(), edited);
    }

    void fileThatCannotBeWrittenIsReported()
    {
        QTemporaryDir dir;
        Editor e;
        e.fill(QStringLiteral("abc"), Sample);
        // The folder "missing" does not exist, and saving must report that rather than create it.
        e.rig.prompts.fileNames = {dir.filePath(QStringLiteral("missing/dut.qx"))};
        e.window.saveSettingsFile();
        QCOMPARE(e.shown().last().kind, QStringLiteral("warning"));
        QCOMPARE(e.shown().last().title, QStringLiteral("Error"));
    }
};

// As Q_OBJECT is used in this .cpp file, the generated .moc must come after the class.
VRC_TEST(TestPrograms)
#include "tst_programs.moc"
