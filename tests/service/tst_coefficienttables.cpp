/*
 * Checks the default coefficient values kept for each type and how many of a type's rows are in
 * use. Two tests are table-driven: Qt Test runs the function ending in _data first, then the test
 * of the same name once per row it added. The data names rows from 1, as R1, while the code under
 * test counts from 0, so the tests convert between the two. Having a default and being in use are
 * separate: type 9 has a value in R29 yet uses only R1 to R12.
 */
#include "service/coefficienttables.h"
#include "testmain.h"

#include <QTest>

namespace {
// Stands in for an empty optional in the value column. It works because no default expected here
// is negative.
constexpr qint64 NotSet = -1;
} // namespace

class TestCoefficientTables : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("row"); // R1 is 1
        QTest::addColumn<qint64>("value"); // -1: not set
        QTest::newRow("type 4 R1") << 4 << 1 << qint64(5);
        QTest::newRow("type 4 R29") << 4 << 29 << qint64(160000000);
        QTest::newRow("type 1 R1") << 1 << 1 << qint64(10);
        QTest::newRow("type 1 R5") << 1 << 5 << qint64(100);
        QTest::newRow("type 1 R26") << 1 << 26 << qint64(960000000);
        QTest::newRow("type 1 R27") << 1 << 27 << qint64(160000000);
        QTest::newRow("type 1 R29 is a real 0") << 1 << 29 << qint64(0);
        QTest::newRow("type 7 R19") << 7 << 19 << qint64(640000);
        QTest::newRow("type 7 R20") << 7 << 20 << qint64(0);
        QTest::newRow("type 8 R23") << 8 << 23 << qint64(8000000);
        QTest::newRow("type 8 R24") << 8 << 24 << qint64(0);
        QTest::newRow("type 11 R24") << 11 << 24 << qint64(16000000);
        QTest::newRow("type 11 R25") << 11 << 25 << qint64(0);
        QTest::newRow("type 9 R1") << 9 << 1 << qint64(1000000);
        QTest::newRow("type 9 R8") << 9 << 8 << qint64(96000000);
        QTest::newRow("type 9 R10") << 9 << 10 << qint64(256000000);
        QTest::newRow("type 9 R29") << 9 << 29 << qint64(256000000);
        QTest::newRow("type 10 R5") << 10 << 5 << qint64(160000000);
        QTest::newRow("type 10 R25") << 10 << 25 << qint64(256000000);
        QTest::newRow("type 10 R26") << 10 << 26 << NotSet;
        QTest::newRow("type 10 R29") << 10 << 29 << NotSet;
    }

    void defaults()
    {
        QFETCH(int, type);
        QFETCH(int, row);
        QFETCH(qint64, value);
        const std::optional<Coefficients::Defaults> table = Coefficients::defaults(type);
        QVERIFY(table);
        // R29 is index 28. The QVERIFY above leaves the function on failure, so an empty table is
        // never dereferenced.
        const std::optional<qint32> shown = (*table)[row - 1];
        // Widened to qint64 because QCOMPARE needs both sides of one type. A stored 0 stays 0 and
        // only a missing value turns into -1, so type 1 R29 and type 10 R29 are told apart.
        QCOMPARE(shown ? qint64(*shown) : NotSet, value);
    }

    // Only type 10 leaves rows alone (R26 to R29); the others fill all 29.
    void rowsNotSet()
    {
        for (int type : {1, 4, 7, 8, 9, 10, 11}) {
            const auto table = Coefficients::defaults(type);
            QVERIFY(table);
            for (int row = 0; row < Coefficients::Count; ++row)
                QCOMPARE((*table)[row].has_value(), type != 10 || row < 25);
        }
    }

    void unknownTypesHaveNoTable()
    {
        // Takes the gaps between the known types, the neighbours of both ends, a negative number
        // and the largest int.
        for (int type : {0, 2, 3, 5, 6, 12, -1, 0x7FFFFFFF})
            QVERIFY2(!Coefficients::defaults(type), qPrintable(QString::number(type)));
    }

    void rowsInUse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("used"); // R1 up to this row
        QTest::newRow("1") << 1 << 28;
        QTest::newRow("4") << 4 << 29;
        QTest::newRow("7") << 7 << 19;
        QTest::newRow("8") << 8 << 23;
        QTest::newRow("9") << 9 << 12;
        QTest::newRow("10") << 10 << 12;
        QTest::newRow("11") << 11 << 24;
        // A type without a table counts every row as used.
        QTest::newRow("0") << 0 << 29;
        QTest::newRow("5") << 5 << 29;
        QTest::newRow("12") << 12 << 29;
        QTest::newRow("-1") << -1 << 29;
    }

    void rowsInUse()
    {
        QFETCH(int, type);
        QFETCH(int, used);
        for (int row = 0; row < Coefficients::Count; ++row)
            QVERIFY2(Coefficients::isRowUsed(type, row) == (row < used),
                     qPrintable(QStringLiteral("R%1").arg(row + 1)));
        // Indexes just outside the table must be refused even where every row is in use; a bare
        // "row < used" would accept -1.
        QVERIFY(!Coefficients::isRowUsed(type, -1));
        QVERIFY(!Coefficients::isRowUsed(type, Coefficients::Count));
    }
};

VRC_TEST(TestCoefficientTables)
#include "tst_coefficienttables.moc"
