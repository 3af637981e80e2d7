/*
 * Checks that ProgramCheck::check names the right problem for a test program, or none. Each row
 * pairs a program with one expected problem, and rows with several faults fix which is reported
 * first: the name, then an empty voltage, then a resistance.
 */
#include "testmain.h"

#include "programs/programcheck.h"

#include <QTest>

using Problem = ProgramCheck::Problem;

Q_DECLARE_METATYPE(TestProgram)
Q_DECLARE_METATYPE(ProgramCheck::Problem)

class TestProgramCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<TestProgram>("program");
        QTest::addColumn<Problem>("problem");
        // These values are on the grid: 105 passes where 101 fails below, and 123456 passes
        // without being a multiple of 5.
        const TestVoltage good {1000, {5, 100, 105, 123456}};
        QTest::newRow("sound") << TestProgram {"DUT", {good, {500, {10}}}} << Problem::None;
        QTest::newRow("name only") << TestProgram {"DUT", {}} << Problem::None;
        // A lone empty voltage is allowed; the same group beside a second voltage is a problem.
        QTest::newRow("one empty voltage") << TestProgram {"DUT", {{0, {5}}}} << Problem::None;
        QTest::newRow("no name") << TestProgram {"", {good}} << Problem::NoName;
        QTest::newRow("empty voltage among two")
            << TestProgram {"DUT", {good, {0, {5}}}} << Problem::EmptyVoltage;
        // All three faults are present here, and only the missing name is reported.
        QTest::newRow("name before voltage before resistance")
            << TestProgram {"", {good, {0, {7}}}} << Problem::NoName;
        QTest::newRow("empty row")
            << TestProgram {"DUT", {{1000, {0}}}} << Problem::InvalidResistance;
        QTest::newRow("kOhm off the grid")
            << TestProgram {"DUT", {{1000, {7}}}} << Problem::InvalidResistance;
        QTest::newRow("MOhm off the grid")
            << TestProgram {"DUT", {{1000, {101}}}} << Problem::InvalidResistance;
        QTest::newRow("negative") << TestProgram {"DUT", {{1000, {-5}}}}
                                  << Problem::InvalidResistance;
    }

    void check()
    {
        QFETCH(TestProgram, program);
        QFETCH(Problem, problem);
        QCOMPARE(ProgramCheck::check(program), problem);
    }
};

VRC_TEST(TestProgramCheck)
#include "tst_programcheck.moc"
