/*
 * Checks the text form of test programs and the limits applied to them. Writing gives one tagged
 * line per name, voltage and resistance; reading splits bytes into such lines, and parsing gathers
 * these into a program without judging the values. ProgramLimits::fit then trims a program to what
 * can be stored and counts what it changed. The tables cover each stage alone, and a final check
 * writes programs and parses them back.
 */
#include "programs/programfile.h"
#include "programs/programlimits.h"
#include "testmain.h"

#include <QTest>

#include <limits>

// Qt needs the type declared as a metatype, at global scope, before a test table can store it in a
// column.
Q_DECLARE_METATYPE(TestProgram)

namespace {

// One readable entry per line: "P:name", "U:volts", "R:value".
QStringList describe(const QList<ProgramFile::Line> &lines)
{
    QStringList out;
    for (const ProgramFile::Line &line : lines) {
        switch (line.tag) {
        case ProgramFile::Line::Name:
            // Latin-1 turns each byte into one character, so a stray CR or byte-order mark left in
            // a name would show up in the comparison.
            out.append(QStringLiteral("P:") + QString::fromLatin1(line.name));
            break;
        case ProgramFile::Line::Voltage:
            out.append(QStringLiteral("U:%1").arg(line.number));
            break;
        case ProgramFile::Line::Resistance:
            out.append(QStringLiteral("R:%1").arg(line.number));
            break;
        }
    }
    return out;
}

} // namespace

class TestProgramFile : public QObject
{
    Q_OBJECT
private slots:
    void writtenBytes_data()
    {
        QTest::addColumn<TestProgram>("program");
        QTest::addColumn<QByteArray>("bytes");
        // Each voltage is followed by its own rows, and every line, the last included, ends in CR
        // LF.
        QTest::newRow("two voltages")
            << TestProgram {"abc", {{1000, {5, 100}}, {2500, {123450}}}}
            << QByteArray("Pabc\r\nU1000\r\nR5\r\nR100\r\nU2500\r\nR123450\r\n");
        QTest::newRow("empty program") << TestProgram {} << QByteArray("P\r\n");
        // A zero voltage is written as U0 and not skipped, so the groups after it keep their
        // places.
        QTest::newRow("voltage without rows, empty voltage field")
            << TestProgram {"X", {{0, {}}, {100, {2000000000}}}}
            << QByteArray("PX\r\nU0\r\nU100\r\nR2000000000\r\n");
    }

    void writtenBytes()
    {
        QFETCH(TestProgram, program);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ProgramFile::write(program), bytes);
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");

        const QStringList abc {"P:abc", "U:1000", "R:5"};
        QTest::newRow("as written") << QByteArray("Pabc\r\nU1000\r\nR5\r\n") << abc;
        QTest::newRow("lower-case tags") << QByteArray("pabc\r\nu1000\r\nr5\r\n") << abc;
        QTest::newRow("bare LF") << QByteArray("Pabc\nU1000\nR5\n") << abc;
        QTest::newRow("no final line end") << QByteArray("Pabc\r\nU1000\r\nR5") << abc;
        // A tag counts only as the first byte of a line. So " U7" with its leading blank is
        // dropped, as are the unknown tag X and the bare number 5.
        QTest::newRow("junk lines")
            << QByteArray("Pabc\r\n# note\r\n\r\nX12\r\n U7\r\nU1000\r\n5\r\nR5\r\n") << abc;
        // Editors on Windows begin a file with the UTF-8 byte-order mark.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Pabc\r\nU1000\r\nR5\r\n")
                                         << abc;
        // Only a mark at the very start is removed. The second one becomes the first bytes of its
        // line and hides the U7 behind it.
        QTest::newRow("byte-order mark only at the start") << QByteArray("\xEF\xBB\xBF"
                                                                         "Pabc\r\n\xEF\xBB\xBF"
                                                                         "U7\r\nU1000\r\nR5\r\n")
                                                           << abc;
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\n") << QStringList();
        QTest::newRow("missing name line")
            << QByteArray("U100\r\nR5\r\n") << QStringList {"U:100", "R:5"};
        QTest::newRow("blanks and trailing junk")
            << QByteArray("U  42abc\r\n") << QStringList {"U:42"};
        QTest::newRow("signs") << QByteArray("R-7\r\nR+12\r\n") << QStringList {"R:-7", "R:12"};
        // A tag with no number is still a line, with the value 0.
        QTest::newRow("tag alone") << QByteArray("R\r\nU\r\n") << QStringList {"R:0", "U:0"};
        QTest::newRow("empty name") << QByteArray("P\r\nU5\r\n") << QStringList {"P:", "U:5"};
        QTest::newRow("name keeps its blanks")
            << QByteArray("P  my device \r\n") << QStringList {"P:  my device "};
        QTest::newRow("numbers held at the int limits")
            << QByteArray("R99999999999\r\nR-99999999999\r\n")
            << QStringList {"R:2147483647", "R:-2147483648"};

        // Pieces of at most 63 bytes: a longer line goes on as a further line.
        const QByteArray name62(62, 'n');
        // P and 62 name bytes fill the first piece of 63. The next piece starts with U12345 and is
        // therefore read as a voltage.
        QTest::newRow("70-character line, tag at byte 64")
            << (QByteArray("P") + name62 + "U12345\r\nR5\r\n")
            << QStringList {"P:" + QString::fromLatin1(name62), "U:12345", "R:5"};
        // The second piece starts with "a", which is no tag, so the rest of the long name is lost
        // and not added to it.
        QTest::newRow("70-character line, no tag at byte 64")
            << (QByteArray("P") + name62 + "abcdefg\r\nR5\r\n")
            << QStringList {"P:" + QString::fromLatin1(name62), "R:5"};
        // The piece is full just before the line end. What remains must not count as a further
        // line or put a CR into the name.
        QTest::newRow("63-character line")
            << (QByteArray("P") + name62 + "\r\nR5\r\n")
            << QStringList {"P:" + QString::fromLatin1(name62), "R:5"};
        // The mark is removed before the bytes are counted. If its three bytes counted, the first
        // piece would end three characters earlier in the name.
        QTest::newRow("byte-order mark and a 63-character line")
            << (QByteArray("\xEF\xBB\xBF") + "P" + name62 + "\r\nR5\r\n")
            << QStringList {"P:" + QString::fromLatin1(name62), "R:5"};
        const QByteArray name61(61, 'n');
        // Here the CR is byte 63, the last of the first piece, and the LF falls outside it. The CR
        // must still be dropped from the name.
        QTest::newRow("62-character line")
            << (QByteArray("P") + name61 + "\r\nR5\r\n")
            << QStringList {"P:" + QString::fromLatin1(name61), "R:5"};
        // Each tag, digit and 61 filler bytes make exactly 63, so the three pieces start at U5, R7
        // and U9 without any line end.
        QTest::newRow("no line end at all")
            << (QByteArray("U5") + QByteArray(61, 'x') + "R7" + QByteArray(61, 'x') + "U9")
            << QStringList {"U:5", "R:7", "U:9"};
        // R and 62 digits fill the first piece; that number is held at the int maximum, and R3
        // starts a piece of its own.
        QTest::newRow("long resistance line") << (QByteArray("R") + QByteArray(62, '1') + "R3\r\n")
                                              << QStringList {"R:2147483647", "R:3"};
    }

    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QCOMPARE(describe(ProgramFile::read(content)), lines);
    }

    // A CR before the LF is no part of a line, wherever the 63-byte pieces fall.
    void lineEndsReadTheSame_data() { reading_data(); }

    void lineEndsReadTheSame()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        // Every CR LF is first reduced to LF and then expanded again. Expanding the content
        // directly would turn an existing CR LF into CR CR LF.
        QByteArray bare = content;
        bare.replace("\r\n", "\n");
        QByteArray crlf = bare;
        crlf.replace("\n", "\r\n");
        QCOMPARE(describe(ProgramFile::read(bare)), lines);
        QCOMPARE(describe(ProgramFile::read(crlf)), lines);
    }

    // The rule is optional blanks, at most one sign, then digits up to the first other character.
    // Without a digit straight after the sign the result is 0, and values outside the int range
    // are held at its nearer end.
    void leadingInt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        constexpr int Max = std::numeric_limits<int>::max();
        constexpr int Min = std::numeric_limits<int>::min();
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("letters") << QByteArray("abc") << 0;
        QTest::newRow("sign alone") << QByteArray("-") << 0;
        QTest::newRow("two signs") << QByteArray("--5") << 0;
        QTest::newRow("blank after sign") << QByteArray("- 5") << 0;
        QTest::newRow("leading blanks") << QByteArray("   42") << 42;
        QTest::newRow("plus") << QByteArray("+12") << 12;
        QTest::newRow("minus") << QByteArray("-7") << -7;
        QTest::newRow("stops at other characters") << QByteArray("12a34") << 12;
        QTest::newRow("stops at a blank") << QByteArray("1 2") << 1;
        QTest::newRow("int max") << QByteArray("2147483647") << Max;
        QTest::newRow("just above int max") << QByteArray("2147483648") << Max;
        QTest::newRow("int min") << QByteArray("-2147483648") << Min;
        QTest::newRow("just below int min") << QByteArray("-2147483649") << Min;
        // Thirty digits exceed 64 bits too, so collecting the number in a wider type and clamping
        // only at the end would not be enough.
        QTest::newRow("far beyond") << QByteArray("123456789012345678901234567890") << Max;
        QTest::newRow("far below") << QByteArray("-123456789012345678901234567890") << Min;
    }

    void leadingInt()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(ProgramFile::leadingInt(text), value);
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("hasName");
        QTest::addColumn<TestProgram>("program");
        // The flag tells a file without a name line from one whose name is empty, since the
        // program's name is empty in both.
        QTest::newRow("no name line")
            << QByteArray("U5\r\nR1\r\n") << false << TestProgram {"", {{5, {1}}}};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "PMEGGER-10\r\nU2500\r\nR123450\r\n")
                                         << true << TestProgram {"MEGGER-10", {{2500, {123450}}}};
        QTest::newRow("the last name counts")
            << QByteArray("Pone\nPtwo\n") << true << TestProgram {"two", {}};
        // R100 has no voltage to belong to, so it opens a group with voltage 0, and U500 then
        // starts a second group.
        QTest::newRow("resistance before any voltage opens a group")
            << QByteArray("R100\nU500\nR5\n") << false
            << TestProgram {"", {{0, {100}}, {500, {5}}}};
        // A second U line closes the first group even though it has no rows, and the empty group
        // is kept.
        QTest::newRow("voltage without resistances")
            << QByteArray("U500\nU600\nR5\n") << false << TestProgram {"", {{500, {}}, {600, {5}}}};
        QTest::newRow("values as written, limits come later")
            << QByteArray("U-3\nR0\nU70000\n") << false
            << TestProgram {"", {{-3, {0}}, {70000, {}}}};
    }

    void parsing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, hasName);
        QFETCH(TestProgram, program);
        const ProgramFile::Contents contents = ProgramFile::parse(content);
        QCOMPARE(contents.hasName, hasName);
        QCOMPARE(contents.program, program);
    }

    void fitting_data()
    {
        QTest::addColumn<TestProgram>("program");
        QTest::addColumn<TestProgram>("fitted");
        QTest::addColumn<QList<int>>("notes"); // dropped U, dropped R, emptied U, name changed

        // 59 rows per voltage is the most that fits, so this list sits exactly on the limit.
        const QList<std::int32_t> rows59(59, 5);
        QTest::newRow("within limits")
            << TestProgram {"MEGGER-10", {{5000, rows59}, {0, {}}, {1, {0}}}}
            << TestProgram {"MEGGER-10", {{5000, rows59}, {0, {}}, {1, {0}}}}
            << QList<int> {0, 0, 0, 0};
        // Five voltages fit. The sixth takes two rows with it and the seventh one, which gives the
        // notes 2 dropped voltages and 3 dropped resistances.
        QTest::newRow("sixth and seventh voltage with their rows")
            << TestProgram {"a",
                            {{1, {5}},
                             {2, {5}},
                             {3, {5}},
                             {4, {5}},
                             {5, {5}},
                             {6, {7, 8}},
                             {7, {9}}}}
            << TestProgram {"a", {{1, {5}}, {2, {5}}, {3, {5}}, {4, {5}}, {5, {5}}}}
            << QList<int> {2, 3, 0, 0};
        QTest::newRow("sixtieth row and beyond")
            << TestProgram {"a", {{1, rows59 + QList<std::int32_t> {6, 7}}}}
            << TestProgram {"a", {{1, rows59}}} << QList<int> {0, 2, 0, 0};
        // A voltage out of range is set to 0 but keeps its place and its rows, so it counts as
        // emptied and not as dropped.
        QTest::newRow("voltages outside 0 to 5000 V")
            << TestProgram {"a", {{5001, {5}}, {-1, {5}}, {5000, {5}}}}
            << TestProgram {"a", {{0, {5}}, {0, {5}}, {5000, {5}}}} << QList<int> {0, 0, 2, 0};
        static const char hostile[] = "a\0b\tc\x7f\u0416-\u212a 1";
        // The explicit length carries the text past its NUL, where a plain C string would end
        // after "a"; the minus one leaves out the terminator.
        QTest::newRow("name with NUL, control and Cyrillic characters")
            << TestProgram {QString::fromUtf8(hostile, sizeof hostile - 1), {}}
            << TestProgram {"abc- 1", {}} << QList<int> {0, 0, 0, 1};
        QTest::newRow("name over ten characters")
            << TestProgram {"ABCDEFGHIJK", {}} << TestProgram {"ABCDEFGHIJ", {}}
            << QList<int> {0, 0, 0, 1};
    }

    void fitting()
    {
        QFETCH(TestProgram, program);
        QFETCH(TestProgram, fitted);
        QFETCH(QList<int>, notes);
        // The program is changed in place, so the comparison below looks at the same object after
        // the call.
        const ProgramLimits::FitNotes got = ProgramLimits::fit(program);
        QCOMPARE(program, fitted);
        // The outer brackets keep the macro from splitting its argument at the commas inside the
        // braces.
        QCOMPARE((QList<int> {got.droppedVoltages, got.droppedResistances, got.emptiedVoltages,
                              int(got.nameChanged)}),
                 notes);
        QCOMPARE(got.isEmpty(), notes == QList<int>({0, 0, 0, 0}));
    }

    // The name field's validator and the cleaning of loaded names are one rule.
    void namePatternMatchesCleaning()
    {
        // The pattern is anchored here because a plain match would also accept a name that merely
        // contains a valid part.
        const QRegularExpression whole(
            QRegularExpression::anchoredPattern(ProgramLimits::namePattern().pattern()));
        // The last two names are the Kelvin sign and the long s, which match k and s when case is
        // ignored under Unicode rules. The test asks only that both sides agree on each name, not
        // which way they decide.
        for (const QString &name : {QStringLiteral("Abc 9-z"), QStringLiteral("a_b"),
                                    QString::fromUtf8("\u212a"), QString::fromUtf8("\u017f")}) {
            const bool accepted = whole.match(name).hasMatch();
            QCOMPARE(accepted, ProgramLimits::cleanName(name) == name);
        }
    }

    void writeThenRead()
    {
        TestProgram full {"MEGGER-10", {}};
        for (int j = 0; j < 5; ++j) {
            // The voltages are 1000, 2000, 0, 4000 and 5000, so an empty field in the middle must
            // survive the trip. The rows depend on both j and k, for example 5 + 97 * 58 * 5 =
            // 28135 for the very last, so rows that land in the wrong group are noticed.
            TestVoltage step {j == 2 ? 0 : 1000 * (j + 1), {}};
            for (int k = 0; k < 59; ++k)
                step.resistances.append(k == 0 ? 2000000000 : 5 + 97 * k * (j + 1));
            full.voltages.append(step);
        }
        QCOMPARE(ProgramFile::parse(ProgramFile::write(full)).program, full);

        const TestProgram small {"abc", {{1000, {5, 100}}, {2500, {123450}}}};
        QCOMPARE(ProgramFile::parse(ProgramFile::write(small)).program, small);
    }
};

VRC_TEST(TestProgramFile)
#include "tst_programfile.moc"
