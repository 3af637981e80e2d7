#include "record/recordfields.h"
#include "testmain.h"
#include "verification/resultsschema.h"
#include "verification/resultsstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The field table against the bench's database as ResultsStore makes it.
class TestRecordFields : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheBenchDatabase_data()
    {
        QTest::addColumn<RecordPart>("part");
        QTest::newRow("sessions") << RecordPart::Session;
        QTest::newRow("points") << RecordPart::Point;
        QTest::newRow("session_events") << RecordPart::Event;
    }

    void matchesTheBenchDatabase()
    {
        QFETCH(RecordPart, part);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("results.sqlite"));
        {
            ResultsStore store;
            QVERIFY2(store.open(path), qPrintable(store.lastError()));
        }
        QStringList actual;
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fields"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(RecordFields::tableName(part))));
            // cid, name, type, notnull, dflt_value, pk
            while (q.next()) {
                actual << QStringLiteral("%1 %2 %3")
                              .arg(q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fields"));
        QStringList expected;
        for (const RecordField &f : RecordFields::of(part)) {
            if (f.onBench()) {
                expected << QStringLiteral("%1 %2 %3")
                                .arg(f.name(), QLatin1String(f.sqliteType),
                                     QString::number(f.sqliteNotNull));
            }
        }
        QCOMPARE(actual, expected);
    }

    // The store's own column lists, which the next step reads from the table.
    void sameColumnsAsTheStore()
    {
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Session),
                 QStringList {QStringLiteral("id")} + ResultsSchema::SessionColumns);
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Point), ResultsSchema::PointColumns);
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Event), ResultsSchema::EventColumns);
        for (RecordPart part : {RecordPart::Session, RecordPart::Point, RecordPart::Event}) {
            for (const RecordField &f : RecordFields::of(part))
                QCOMPARE(RecordFields::field(f.id).column, f.column);
        }
    }
};

VRC_TEST(TestRecordFields)
#include "tst_recordfields.moc"
