/*
 * Checks that the field table in RecordFields describes the SQLite database that ResultsStore
 * creates, and that a session survives storage unchanged. One test lets the store create a
 * database, reads a table's columns back over a second connection and compares them, in order,
 * with the fields marked as kept on the bench. Another takes a session through start, points, a
 * strike, finish and withdrawal, then compares the RecordCodec encoding of what is loaded with
 * that of the session it expects. The last holds the column lists against ResultsSchema.
 */
#include "record/recordcodec.h"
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

    // Runs once per row of the data function. Whole lists are compared, so a missing, extra or
    // reordered column fails just as a wrong type does.
    void matchesTheBenchDatabase()
    {
        QFETCH(RecordPart, part);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("results.sqlite"));
        {
            // The block ends the store's life, with its tables made, before the second connection
            // opens the same file.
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
        // No QSqlDatabase or QSqlQuery may still use the connection when it is removed, hence the
        // block above. Removing it frees the name for the next row.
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

    // A session read back from the bench's database has the bytes it had
    // as recorded, values that mean nothing in their state included.
    void storedSessionKeepsItsBytes()
    {
        QTemporaryDir dir;
        ResultsStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("results.sqlite"))));
        const QDateTime start(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
        VerificationSession s;
        s.startedUtc = start;
        s.operatorName = QStringLiteral("Ana\nMüller");
        s.labName = QStringLiteral("Lab 2");
        s.labAddress = QString();
        s.uutModel = QStringLiteral("HRS-10");
        s.uutSerial = QStringLiteral("S-0042");
        s.temperatureC = QStringLiteral("23,1");
        // The largest unsigned 32-bit value: read back as a signed 32-bit integer it would become
        // -1.
        s.vrcSerial = 4294967295u;
        s.vrcFirmware = QStringLiteral("2.07");
        s.tolerancePercent = QStringLiteral("0.5");
        s.programName = QStringLiteral("stray: the session is manual");
        QVERIFY(store.startSession(s));
        VerificationPoint entry;
        entry.voltageV = 500;
        entry.nominal10k = 100;
        entry.readingText = QStringLiteral("1,02");
        entry.readingOhms = 1.02e6;
        // Four steps of a double above 2.0: passing through text of 15 significant digits would
        // turn it into 2.
        entry.errorPercent = 2.0000000000000018;
        entry.limitPercent = 3.0;
        entry.pass = true;
        entry.source = PointSource::Entry;
        entry.programSlot = 7; // stray: not from a program
        entry.takenUtc = start.addSecs(60);
        VerificationPoint fromProgram = entry;
        fromProgram.voltageV = std::nullopt;
        fromProgram.source = PointSource::Program;
        fromProgram.programSlot = 3;
        fromProgram.programName = QStringLiteral("HV 1M");
        fromProgram.takenUtc = start.addSecs(120);
        QVERIFY(store.recordPoint(s.id, entry));
        QVERIFY(store.recordPoint(s.id, fromProgram));
        // Points count from 1 in the order recorded, so 2 strikes fromProgram and leaves entry
        // alone.
        QVERIFY(store.strikePoint(s.id, 2, QStringLiteral("wrong lead"), QStringLiteral("Ana"),
                                  start.addSecs(130)));
        QVERIFY(store.finishSession(s.id, start.addSecs(600)));
        QVERIFY(store.withdrawSession(s.id, QStringLiteral("UUT mixed up"), start.addDays(1)));

        // The strike, finish and withdrawal reached the store by session id, so s is brought up to
        // date by hand with the same times and texts. A withdrawn session keeps its finish time.
        s.state = SessionState::Withdrawn;
        s.finishedUtc = start.addSecs(600);
        s.withdrawnUtc = start.addDays(1);
        s.withdrawalReason = QStringLiteral("UUT mixed up");
        fromProgram.struck = true;
        fromProgram.struckUtc = start.addSecs(130);
        fromProgram.struckReason = QStringLiteral("wrong lead");
        fromProgram.struckBy = QStringLiteral("Ana");
        s.points = {entry, fromProgram};
        std::optional<VerificationSession> back;
        QVERIFY(store.loadSession(s.id, back));
        QVERIFY(back);
        QCOMPARE(QString::fromUtf8(RecordCodec::encode(*back)),
                 QString::fromUtf8(RecordCodec::encode(s)));
    }

    // The store's own column lists, which the next step reads from the table.
    void sameColumnsAsTheStore()
    {
        // SessionColumns leaves out the id, so it is put in front here.
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Session),
                 QStringList {QStringLiteral("id")} + ResultsSchema::SessionColumns);
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Point), ResultsSchema::PointColumns);
        QCOMPARE(RecordFields::sqliteColumns(RecordPart::Event), ResultsSchema::EventColumns);
        for (RecordPart part : {RecordPart::Session, RecordPart::Point, RecordPart::Event}) {
            // Looking a field up by its id must lead back to the same column. Two entries sharing
            // an id but not a column would fail here.
            for (const RecordField &f : RecordFields::of(part))
                QCOMPARE(RecordFields::field(f.id).column, f.column);
        }
    }
};

VRC_TEST(TestRecordFields)
#include "tst_recordfields.moc"
