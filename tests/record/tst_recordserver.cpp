/*
 * Checks that the server side of the field table in RecordFields agrees with the PostgreSQL schema
 * that LabStore::open creates. One server is started for the whole class and its schema is made
 * once; each data row then reads one table's columns from information_schema and compares name,
 * type, nullability and order with the declared fields. The rows only read, so they can share the
 * database.
 */
#include "labserver/labstore.h"
#include "pgserver.h"
#include "record/recordfields.h"
#include "testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The field table against the lab's server as LabStore::open makes its schema.
class TestRecordServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;

private slots:
    // A skip here skips the tests of the whole class, so they never run with m_server null. The
    // database must exist before the store connects to it, and the schema stays on the server
    // after the local store is gone.
    void initTestCase()
    {
        const QString missing = PgServer::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_server = std::make_unique<PgServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QString error;
        QVERIFY2(m_server->exec(QStringLiteral("CREATE DATABASE lab"), &error), qPrintable(error));
        LabStore store;
        QVERIFY2(store.open(m_server->connInfo(QStringLiteral("postgres"), QStringLiteral("lab"))),
                 qPrintable(store.lastError()));
    }

    // Also runs after a skip, when there is no server and the reset does nothing.
    void cleanupTestCase() { m_server.reset(); }

    void matchesTheServer_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *table : {"sessions", "points", "session_events", "withdrawals"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }

    void matchesTheServer()
    {
        QFETCH(QString, table);
        const QStringList declared = RecordFields::serverColumns(table);
        QStringList actual;
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fields"));
            // The connection string already names the user and database, so it goes to the driver
            // whole as connect options.
            db.setConnectOptions(
                m_server->connInfo(QStringLiteral("postgres"), QStringLiteral("lab")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT column_name, data_type, is_nullable"
                                     " FROM information_schema.columns"
                                     " WHERE table_schema = 'public' AND table_name = ?"
                                     " ORDER BY ordinal_position"));
            q.addBindValue(table);
            QVERIFY(q.exec());
            while (q.next()) {
                // A withdrawal's key and bench are its own row's, not the session's.
                if (table == QLatin1String("withdrawals") && !declared.contains(q.value(0)))
                    continue;
                actual << QStringLiteral("%1 %2 %3")
                              .arg(q.value(0).toString(), q.value(1).toString(),
                                   q.value(2).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fields"));
        QStringList expected;
        // The outer loop follows the declared columns, so the expected list keeps their order,
        // which must be the server's ordinal order. A declared column without a matching field
        // adds nothing and makes the lists differ.
        for (const QString &column : declared) {
            for (RecordPart part : {RecordPart::Session, RecordPart::Point, RecordPart::Event}) {
                for (const RecordField &f : RecordFields::of(part)) {
                    // The name alone is not enough, since the fields of all three parts are
                    // searched and belong to different tables. The server reports is_nullable, the
                    // reverse of serverNotNull, so a required field expects "NO".
                    if (f.name() == column && QLatin1String(f.serverTable) == table) {
                        expected << QStringLiteral("%1 %2 %3")
                                        .arg(f.name(), QLatin1String(f.serverType),
                                             f.serverNotNull ? QStringLiteral("NO")
                                                             : QStringLiteral("YES"));
                    }
                }
            }
        }
        // Two empty lists would compare equal, so a table unknown to both sides would pass without
        // this check.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(actual, expected);
    }
};

VRC_TEST(TestRecordServer)
#include "tst_recordserver.moc"
