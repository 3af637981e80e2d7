#include "labserver/conninfo.h"
#include "labserver/labstore.h"
#include "labserver/sqlscript.h"
#include "pgserver.h"
#include "testmain.h"
#include "verification/resultsschema.h"
#include "verification/resultsstore.h"
#include "verification/sessionrow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(SessionFilter)

namespace {

QString schemaText()
{
    QFile f(QStringLiteral(SCHEMA_SQL_PATH));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestSqlScript : public QObject
{
    Q_OBJECT

private slots:
    void cutsAtTopLevelSemicolons_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *name, const char *script, QStringList expected) {
            QTest::newRow(name) << QString::fromUtf8(script) << expected;
        };
        row("plain", "SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"});
        row("strings", "SELECT 'a;b''c;'; SELECT 2", {"SELECT 'a;b''c;'", "SELECT 2"});
        // A backslash escapes only in an E'...' string.
        row("escape strings", "SELECT E'it\\'s;', 'x\\'; SELECT 2",
            {"SELECT E'it\\'s;', 'x\\'", "SELECT 2"});
        row("identifiers", "SELECT 1 AS \"a;\"\"b\"; SELECT 2",
            {"SELECT 1 AS \"a;\"\"b\"", "SELECT 2"});
        row("comments", "-- a; b\nSELECT 1 /* c; /* nested; */ d; */; SELECT 2 -- e;",
            {"SELECT 1 /* c; /* nested; */ d; */", "SELECT 2 -- e;"});
        row("dollar bodies",
            "DO $$ BEGIN x; END $$; CREATE FUNCTION f() AS $body$ a; $$ b; $body$; SELECT 3",
            {"DO $$ BEGIN x; END $$", "CREATE FUNCTION f() AS $body$ a; $$ b; $body$", "SELECT 3"});
        row("parameters and identifiers with $", "SELECT $1; SELECT a$b$c; SELECT 3",
            {"SELECT $1", "SELECT a$b$c", "SELECT 3"});
        row("nothing but comments and space", " ; ;-- only\n; /* x; */ ;\n", {});
        row("unterminated string", "SELECT 1; SELECT 'a; b", {"SELECT 1", "SELECT 'a; b"});
        row("unterminated body", "SELECT 1; DO $$ x; y", {"SELECT 1", "DO $$ x; y"});
        row("unterminated comment", "SELECT 1; /* x; y", {"SELECT 1"});
    }

    void cutsAtTopLevelSemicolons()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        QCOMPARE(SqlScript::statements(script), expected);
    }

    // The file the program runs on first contact: one transaction, its
    // function bodies and DO block whole.
    void readsTheServersSchema()
    {
        const QStringList statements = SqlScript::statements(schemaText());
        QVERIFY(statements.size() > 10);
        QCOMPARE(statements.first(), QStringLiteral("BEGIN"));
        QCOMPARE(statements.last(), QStringLiteral("COMMIT"));
        for (const QString &s : statements) {
            QVERIFY2(s.count(QStringLiteral("$$")) % 2 == 0, qPrintable(s));
            QVERIFY2(!s.startsWith(QLatin1String("--")), qPrintable(s));
        }
    }

    // A script made to be slow for a reader that looks ahead from each
    // quote, tag or comment.
    void linearInTheScriptsLength()
    {
        const QString script
            = QStringLiteral("$a '' \"\" /**/ -- \n x$y$ E'\\'' ;").repeated(150000)
            + QStringLiteral("$b$ /* '");
        QElapsedTimer timer;
        timer.start();
        const QStringList statements = SqlScript::statements(script);
        QCOMPARE(statements.size(), 150001);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }
};

class TestConnInfo : public QObject
{
    Q_OBJECT

private slots:
    void parsesAsLibpqDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("pairs"); // "keyword=value"
        const auto row = [](const char *name, const char *text, bool valid, QStringList pairs) {
            QTest::newRow(name) << QString::fromUtf8(text) << valid << pairs;
        };
        row("service", "service=vrclab", true, {"service=vrclab"});
        row("several", "host=lab-db dbname=vrc user=bench3 sslmode=verify-full", true,
            {"host=lab-db", "dbname=vrc", "user=bench3", "sslmode=verify-full"});
        row("space around =", "  host = lab-db\tport=5432 ", true, {"host=lab-db", "port=5432"});
        row("quoted", "application_name='bench 3' options='-c x=\\'y\\''", true,
            {"application_name=bench 3", "options=-c x='y'"});
        row("quoted backslash", "passfile='C:\\\\pg'", true, {"passfile=C:\\pg"});
        row("bare backslash", "host=a\\ b", true, {"host=a b"});
        row("empty quoted", "host=''", true, {"host="});
        // libpq takes the next word for an empty bare value.
        row("empty bare", "host= port=5", true, {"host=port=5"});
        row("nothing", "", true, {});
        row("no =", "host", false, {});
        row("word, no =", "host lab-db", false, {});
        row("unterminated quote", "host='lab-db", false, {});
        row("unterminated after backslash", "host='lab-db\\'", false, {});
        QTest::newRow("too long") << QStringLiteral("host=") + QString(ConnInfo::MaxLength, u'a')
                                  << false << QStringList();
    }

    void parsesAsLibpqDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QStringList, pairs);
        const auto parsed = ConnInfo::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (!parsed)
            return;
        QStringList got;
        for (const auto &[k, v] : *parsed)
            got << k + u'=' + v;
        QCOMPARE(got, pairs);
    }

    void refusesWhatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // a part of the sentence; empty: acceptable
        const auto row = [](const char *name, const QString &text, const char *problem) {
            QTest::newRow(name) << text << QString::fromUtf8(problem);
        };
        row("service", "service=vrclab", "");
        row("host", "host=lab-db dbname=vrc user=bench3 sslmode=verify-full", "");
        row("empty", "", "No results server");
        row("blank", "  \t", "No results server");
        row("URI", "postgresql://bench3:secret@lab-db/vrc", "URI");
        row("short URI", "POSTGRES://lab-db", "URI");
        row("password", "host=lab-db password=secret", "~/.pgpass");
        row("client key's password", "host=lab-db sslkey=k sslpassword=secret", "client key");
        row("semicolon", "host=lab-db;dbname=vrc", "';'");
        row("quoted semicolon", "host='a;b'", "';'");
        row("not pairs", "lab-db", "keyword=value");
        row("unterminated", "host='lab-db", "keyword=value");
        row("not a keyword", "Host=lab-db", "not a connection keyword");
        row("no keyword", "=lab-db", "not a connection keyword");
        row("too long", QStringLiteral("host=") + QString(ConnInfo::MaxLength, u'a'),
            "longer than");
    }

    void refusesWhatCannotBeUsed()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const QString said = ConnInfo::problem(text);
        if (problem.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(problem), qPrintable(said));
    }

    void givesTheDriverAndTheStatusBar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("statementSeconds");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("description");
        const QString limits = QStringLiteral(
            " connect_timeout=10 keepalives=1 keepalives_idle=10 keepalives_interval=5"
            " keepalives_count=3 tcp_user_timeout=30000");
        const QString name = QStringLiteral(" fallback_application_name=vrc-panel");
        QTest::newRow("service") << "service=vrclab" << 30
                                 << QStringLiteral("service=vrclab") + limits + name << "vrclab";
        QTest::newRow("host and database")
            << " host=lab-db dbname=vrc user=bench3 sslmode=verify-full " << 30
            << QStringLiteral("host=lab-db dbname=vrc user=bench3 sslmode=verify-full") + limits
                + name
            << "vrc on lab-db";
        // Each limit the setting names is its own; the others are added.
        QTest::newRow("own limits")
            << "hostaddr=10.0.0.5 dbname=vrc connect_timeout=3 keepalives=0 tcp_user_timeout=0"
            << 30
            << "hostaddr=10.0.0.5 dbname=vrc connect_timeout=3 keepalives=0 tcp_user_timeout=0"
               " keepalives_idle=10 keepalives_interval=5 keepalives_count=3"
               " fallback_application_name=vrc-panel"
            << "vrc on 10.0.0.5";
        QTest::newRow("own name") << "host=lab-db fallback_application_name=x" << 30
                                  << QStringLiteral("host=lab-db fallback_application_name=x")
                + limits << "lab-db";
        QTest::newRow("short limits")
            << "user=bench3" << 2
            << "user=bench3 connect_timeout=2 keepalives=1 keepalives_idle=1"
               " keepalives_interval=1 keepalives_count=3 tcp_user_timeout=2000"
               " fallback_application_name=vrc-panel"
            << "the local server";
    }

    void givesTheDriverAndTheStatusBar()
    {
        QFETCH(QString, text);
        QFETCH(int, statementSeconds);
        QFETCH(QString, driver);
        QFETCH(QString, description);
        LabTimeouts timeouts;
        timeouts.statement = std::chrono::seconds(statementSeconds);
        QCOMPARE(ConnInfo::forDriver(text, timeouts), driver);
        QCOMPARE(ConnInfo::problem(ConnInfo::forDriver(text, timeouts)), QString());
        QCOMPARE(ConnInfo::describe(text), description);
        QCOMPARE(ConnInfo::describe(QStringLiteral("host")), QString());
    }
};

namespace {

const QDateTime Start(QDate(2026, 3, 2), QTime(9, 30, 0, 125), Qt::UTC);
const QString Bench = QStringLiteral("bench-7");

// A closed session of `points` points with numbers that do not round to
// short decimals.
VerificationSession closedSession(int seed, int points = 3)
{
    VerificationSession s;
    s.id = QUuid::createUuid();
    s.state = SessionState::Finished;
    s.startedUtc = Start.addSecs(seed);
    s.finishedUtc = s.startedUtc.addSecs(600);
    s.operatorName = QStringLiteral("Иванова");
    s.labName = QStringLiteral("Lab 3");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = QStringLiteral("MG-%1").arg(seed % 4);
    s.customer = QStringLiteral("Energo 'East'");
    s.temperatureC = QStringLiteral("21,5");
    s.vrcSerial = 4000000000u;
    s.vrcType = 9;
    s.vrcDesignation = QStringLiteral("VRC-R5");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 0xFEDCBA98u;
    s.programSlot = seed % 2 ? 5 : 0;
    s.programName = seed % 2 ? QStringLiteral("HV 5KV") : QString();
    s.tolerancePercent = QStringLiteral("1.5");
    s.toleranceDigits = 2;
    for (int k = 1; k <= points; ++k) {
        VerificationPoint p;
        p.number = k;
        if (k % 2)
            p.voltageV = 1000 * k;
        p.nominal10k = 1000 * k;
        // Texts that an array's or a string's syntax could take for its own.
        const QStringList texts = {QStringLiteral("%1,1").arg(k), QStringLiteral("NULL"),
                                   QStringLiteral("a\"b\\c{d},'e'"), QString()};
        p.readingText = texts[k % texts.size()];
        p.readingOhms = 1e7 * k / 3.0;
        p.errorPercent = -1.0 / (3 + k);
        p.limitPercent = 1.5;
        p.pass = k % 3 != 0;
        p.struck = k == 2;
        p.takenUtc = s.startedUtc.addMSecs(1001 * k);
        s.points << p;
    }
    return s;
}

// Every value a session is written with, points included, as text.
QStringList content(const VerificationSession &s)
{
    QStringList out;
    const auto add = [&](const QList<QVariant> &values) {
        QStringList cells;
        for (const QVariant &v : values)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(u'|');
    };
    add(SessionRow::sessionValues(s));
    for (const VerificationPoint &p : s.points)
        add(SessionRow::pointValues(SessionRow::idText(s.id), p));
    return out;
}

// A connection of its own to the test server, as a DBA's psql or another
// program would make it.
class RawSql
{
public:
    RawSql(const PgServer &server, const QString &user, const QString &db)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        c.setConnectOptions(server.connInfo(user, db));
        c.open();
    }
    ~RawSql()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return QSqlDatabase::database(m_name, false).isOpen(); }
    // Empty when it ran; otherwise the SQLSTATE and the server's words.
    QString exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (q.exec(sql))
            return QString();
        return q.lastError().nativeErrorCode() + u' ' + q.lastError().databaseText();
    }
    QStringList rows(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().text()};
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }
    QString value(const QString &sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// The history recorded on a bench, one session of each kind. a, b and c
// share the first eight hex digits of their UUIDs, a and b ten; e, f and g
// start in the same millisecond; i stays open.
struct HistoryEntry
{
    char name;
    const char *id;
    const char *uut;
    const char *customer;
    int day;
    QStringList readings; // "13" fails against 10 MOhm, "10" passes
    int struck; // the point struck out, or 0
    const char *end; // "finish", "abandon", "withdraw" or "" (left open)
};

const QList<HistoryEntry> History = {
    {'a', "1a2b3c4d-5e01-4000-8000-000000000000", "MG-1", "Energo", 0, {"10"}, 0, "finish"},
    {'b', "1a2b3c4d-5e02-4000-8000-000000000000", "MG-2", "Volt", 1, {"10", "13"}, 0, "finish"},
    {'c', "1a2b3c4d-6000-4000-8000-000000000000", "MG-1", "Volt", 2, {"13", "10"}, 1, "finish"},
    {'d', "d0000000-0000-4000-8000-000000000000", "MG-1", "Energo", 3, {"13"}, 0, "abandon"},
    {'e', "e0000000-0000-4000-8000-000000000000", "MG-3", "Energo", 4, {}, 0, "finish"},
    {'f', "f0000000-0000-4000-8000-000000000000", "MG-3", "Volt", 4, {"13"}, 0, "finish"},
    {'g', "0e000000-0000-4000-8000-000000000000", "MG-2", "Energo", 4, {"10"}, 0, "withdraw"},
    {'h', "90000000-0000-4000-8000-000000000000", "MG-2", "Volt", 5, {"13"}, 0, "withdraw"},
    {'i', "80000000-0000-4000-8000-000000000000", "MG-1", "Volt", 6, {"10"}, 0, ""},
};

char historyName(const QUuid &id)
{
    for (const HistoryEntry &e : History) {
        if (QUuid::fromString(QLatin1String(e.id)) == id)
            return e.name;
    }
    return '?';
}

bool recordHistory(ResultsStore &store)
{
    for (const HistoryEntry &e : History) {
        VerificationSession s = closedSession(0, 0);
        s.state = SessionState::Open;
        s.id = QUuid::fromString(QLatin1String(e.id));
        s.uutSerial = QLatin1String(e.uut);
        s.customer = QLatin1String(e.customer);
        s.startedUtc = Start.addDays(e.day);
        bool ok = store.startSession(s);
        for (const QString &reading : e.readings) {
            std::optional<VerificationPoint> p
                = evaluatePoint(s, 1000, 1000, reading, 6, s.startedUtc.addSecs(60));
            ok = ok && p && store.recordPoint(s.id, *p);
        }
        ok = ok
            && (e.struck == 0
                || store.strikePoint(s.id, e.struck, QStringLiteral("misread"),
                                     QStringLiteral("Ivanova"), s.startedUtc.addSecs(90)));
        const QString end = QLatin1String(e.end);
        const QDateTime when = s.startedUtc.addSecs(600);
        if (end == QLatin1String("abandon"))
            ok = ok && store.abandonSession(s.id, when);
        else if (!end.isEmpty())
            ok = ok && store.finishSession(s.id, when);
        if (end == QLatin1String("withdraw"))
            ok = ok && store.withdrawSession(s.id, QStringLiteral("wrong UUT"), when.addSecs(5));
        if (!ok)
            return false;
    }
    return true;
}

// Every session `filter` lists, a page of `limit` at a time, as
// "name verdict bench" and each one's content.
template<typename Store>
bool listAll(Store &store, const SessionFilter &filter, int limit, QStringList &listed)
{
    listed.clear();
    std::optional<SessionKey> after;
    QList<SessionSummary> page;
    do {
        if (!store.listSessions(filter, after, limit, page))
            return false;
        for (const SessionSummary &row : std::as_const(page)) {
            listed << QStringLiteral("%1 %2 %3")
                          .arg(QLatin1Char(historyName(row.session.id)))
                          .arg(int(row.verdict))
                          .arg(row.bench);
            listed << content(row.session);
        }
        if (!page.isEmpty())
            after = SessionKey {page.last().session.startedUtc, page.last().session.id};
    } while (page.size() == limit);
    return true;
}

} // namespace

class TestLabStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;
    int m_databases = 0;

    // A new, empty database for one test.
    QString freshDatabase()
    {
        const QString name = QStringLiteral("lab%1").arg(++m_databases);
        QString error;
        if (!m_server->exec(QStringLiteral("CREATE DATABASE %1").arg(name), &error))
            qWarning("%s", qPrintable(error));
        return name;
    }

    QString conn(const QString &db, const QString &user = QStringLiteral("postgres")) const
    {
        return m_server->connInfo(user, db);
    }

    // A database with the schema, made by the program.
    QString labDatabase()
    {
        const QString db = freshDatabase();
        LabStore store;
        if (!store.open(conn(db)))
            qWarning("%s", qPrintable(store.lastError()));
        return db;
    }

private slots:
    void initTestCase()
    {
        const QString missing = PgServer::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_server = std::make_unique<PgServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }

    void cleanupTestCase() { m_server.reset(); }

    void schemaMadeOnFirstContactAndFoundOnTheNext()
    {
        const QString db = freshDatabase();
        {
            LabStore store;
            QVERIFY2(store.open(conn(db)), qPrintable(store.lastError()));
            QCOMPARE(store.lastFailure(), LabStore::Failure::None);
        }
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.rows(QStringLiteral("SELECT version FROM vrc_schema")),
                 QStringList {QStringLiteral("1")});
        // Found, not made again (a second CREATE TABLE would fail).
        LabStore store;
        QVERIFY2(store.open(conn(db)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(closedSession(1), Bench));
        QCOMPARE(raw.rows(QStringLiteral("SELECT count(*) FROM vrc_schema")),
                 QStringList {QStringLiteral("1")});
    }

    // The DBA's way gives the same schema as the program's.
    void schemaFileRunsThroughPsql()
    {
        const QString byPsql = freshDatabase();
        QProcess psql;
        psql.setProcessEnvironment(PgServer::environment());
        psql.start(PgServer::program(QStringLiteral("psql")),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                    m_server->connInfo(QStringLiteral("postgres"), byPsql), QStringLiteral("-f"),
                    QStringLiteral(SCHEMA_SQL_PATH)});
        QVERIFY(psql.waitForFinished(60000));
        QVERIFY2(psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0,
                 psql.readAllStandardError().constData());

        const QString byProgram = labDatabase();
        const QString catalog = QStringLiteral(
            "SELECT c.relname || ' ' || c.relkind::text FROM pg_class c JOIN pg_namespace n"
            " ON n.oid = c.relnamespace WHERE n.nspname = 'public'"
            " UNION ALL SELECT tgname FROM pg_trigger WHERE NOT tgisinternal"
            " UNION ALL SELECT privilege_type || ' ' || table_name FROM"
            " information_schema.role_table_grants WHERE grantee = 'vrc_bench' ORDER BY 1");
        const QStringList expected
            = RawSql(*m_server, QStringLiteral("postgres"), byProgram).rows(catalog);
        QVERIFY2(expected.size() > 20, qPrintable(expected.join(u'\n')));
        QCOMPARE(RawSql(*m_server, QStringLiteral("postgres"), byPsql).rows(catalog), expected);

        LabStore store;
        QVERIFY2(store.open(conn(byPsql)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(closedSession(1), Bench));
    }

    void newerSchemaRefusedBeforeAnythingIsWritten()
    {
        const QString db = freshDatabase();
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.exec(QStringLiteral("CREATE TABLE vrc_schema (version integer NOT NULL);"
                                         " INSERT INTO vrc_schema VALUES (2)")),
                 QString());
        LabStore store;
        QVERIFY(!store.open(conn(db)));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Schema);
        QVERIFY2(store.lastError().contains(QStringLiteral("version 2")),
                 qPrintable(store.lastError()));
        QVERIFY(!store.isOpen());
        QCOMPARE(raw.rows(QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON"
                                         " n.oid = c.relnamespace WHERE nspname = 'public'")),
                 QStringList {QStringLiteral("vrc_schema")});
    }

    void roleThatMayNotCreateTheSchemaIsToldWhatToRun()
    {
        const QString db = freshDatabase();
        QVERIFY(m_server->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE plain LOGIN; EXCEPTION WHEN "
                                              "duplicate_object THEN NULL; END $$")));
        LabStore store;
        QVERIFY(!store.open(conn(db, QStringLiteral("plain"))));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Schema);
        QVERIFY2(store.lastError().contains(QStringLiteral("packaging/postgresql/schema.sql")),
                 qPrintable(store.lastError()));
        QVERIFY(!store.isOpen());
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT to_regclass('vrc_schema') IS NULL")),
                 QStringLiteral("true"));
    }

    void sessionPushedTwiceIsStoredOnce()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession s = closedSession(1, 5);
        QVERIFY2(store.pushSession(s, Bench), qPrintable(store.lastError()));
        QVERIFY2(store.pushSession(s, Bench), qPrintable(store.lastError()));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")), QStringLiteral("5"));
        std::optional<VerificationSession> back;
        QString bench;
        QVERIFY(store.loadSession(s.id, back, &bench));
        QVERIFY(back);
        QCOMPARE(content(*back), content(s));
        QCOMPARE(bench, Bench);
        QVERIFY(store.loadSession(QUuid::createUuid(), back));
        QVERIFY(!back);
    }

    void differentContentUnderTheSameIdIsAConflict_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("operator") << 0 << true;
        QTest::newRow("start") << 1 << true;
        QTest::newRow("a reading's last bit") << 2 << true;
        QTest::newRow("a point struck") << 3 << true;
        QTest::newRow("a point fewer") << 4 << true;
        QTest::newRow("a point more") << 5 << true;
        QTest::newRow("abandoned") << 6 << true;
        QTest::newRow("pushed from another bench") << 7 << false;
        QTest::newRow("withdrawn since") << 8 << false;
    }

    void differentContentUnderTheSameIdIsAConflict()
    {
        QFETCH(int, change);
        QFETCH(bool, conflict);
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession original = closedSession(1, 4);
        QVERIFY(store.pushSession(original, Bench));
        VerificationSession changed = original;
        QString bench = Bench;
        switch (change) {
        case 0:
            changed.operatorName += u'.';
            break;
        case 1:
            changed.startedUtc = changed.startedUtc.addMSecs(1);
            break;
        case 2:
            changed.points[2].readingOhms = std::nextafter(changed.points[2].readingOhms, 0.0);
            break;
        case 3:
            changed.points[0].struck = true;
            break;
        case 4:
            changed.points.removeLast();
            break;
        case 5:
            changed.points << changed.points.last();
            changed.points.last().number = 5;
            break;
        case 6:
            changed.state = SessionState::Abandoned;
            break;
        case 7:
            bench = QStringLiteral("bench-8");
            break;
        case 8:
            changed.state = SessionState::Withdrawn;
            changed.withdrawnUtc = Start.addDays(1);
            changed.withdrawalReason = QStringLiteral("wrong UUT");
            break;
        }
        QCOMPARE(store.pushSession(changed, bench), !conflict);
        QCOMPARE(store.lastFailure(),
                 conflict ? LabStore::Failure::Conflict : LabStore::Failure::None);
        QVERIFY(store.isOpen());
        std::optional<VerificationSession> there;
        QString by;
        QVERIFY(store.loadSession(original.id, there, &by));
        QCOMPARE(content(*there), content(original));
        QCOMPARE(by, Bench);
    }

    void withdrawalsAreIdempotentAndOnlyOfFinishedSessions()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession finished = closedSession(1);
        VerificationSession abandoned = closedSession(2);
        abandoned.state = SessionState::Abandoned;
        QVERIFY(store.pushSession(finished, Bench));
        QVERIFY(store.pushSession(abandoned, Bench));
        const QDateTime when = Start.addDays(2);
        const QString reason = QStringLiteral("wrong UUT");
        QVERIFY2(store.pushWithdrawal(finished.id, when, reason, Bench),
                 qPrintable(store.lastError()));
        QVERIFY(store.pushWithdrawal(finished.id, when, reason, QStringLiteral("bench-8")));

        struct Refusal
        {
            QUuid id;
            QDateTime when;
            QString reason;
            LabStore::Failure failure;
        };
        const QList<Refusal> refusals = {
            {finished.id, when, QStringLiteral("another reason"), LabStore::Failure::Conflict},
            {finished.id, when.addMSecs(1), reason, LabStore::Failure::Conflict},
            {abandoned.id, when, reason, LabStore::Failure::Refused},
            {QUuid::createUuid(), when, reason, LabStore::Failure::Refused},
            {abandoned.id, when, QStringLiteral(" \t"), LabStore::Failure::Refused},
        };
        for (const Refusal &r : refusals) {
            QVERIFY(!store.pushWithdrawal(r.id, r.when, r.reason, Bench));
            QVERIFY2(store.lastFailure() == r.failure, qPrintable(store.lastError()));
            QVERIFY(store.isOpen());
        }
        VerificationSession open = closedSession(3);
        open.state = SessionState::Open;
        QVERIFY(!store.pushSession(open, Bench));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Refused);

        std::optional<VerificationSession> there;
        QVERIFY(store.loadSession(finished.id, there));
        QCOMPARE(there->state, SessionState::Withdrawn);
        QCOMPARE(there->withdrawnUtc, when);
        QCOMPARE(there->withdrawalReason, reason);
        QVERIFY(store.loadSession(abandoned.id, there));
        QCOMPARE(there->state, SessionState::Abandoned);
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM withdrawals")),
                 QStringLiteral("1"));
    }

    // The bench's role inserts and reads; nobody, the owner included,
    // changes or removes what arrived.
    void nothingThatArrivedIsChangedOrRemoved()
    {
        const QString db = labDatabase();
        QVERIFY(m_server->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE bench3 LOGIN IN ROLE"
                                              " vrc_bench; EXCEPTION WHEN duplicate_object THEN"
                                              " NULL; END $$")));
        const VerificationSession other = closedSession(1);
        {
            LabStore owner;
            QVERIFY(owner.open(conn(db)));
            QVERIFY(owner.pushSession(other, QStringLiteral("bench-8")));
        }
        LabStore store;
        QVERIFY2(store.open(conn(db, QStringLiteral("bench3"))), qPrintable(store.lastError()));
        const VerificationSession mine = closedSession(2);
        QVERIFY2(store.pushSession(mine, Bench), qPrintable(store.lastError()));
        QVERIFY2(
            store.pushWithdrawal(mine.id, Start.addDays(1), QStringLiteral("wrong UUT"), Bench),
            qPrintable(store.lastError()));
        QList<SessionSummary> page;
        QVERIFY(store.listSessions({}, std::nullopt, 10, page));
        QCOMPARE(page.size(), 2);
        QCOMPARE(page[0].bench, Bench);
        QCOMPARE(page[1].bench, QStringLiteral("bench-8"));

        const QString everything = QStringLiteral(
            "SELECT (SELECT string_agg(id || operator || bench, ',' ORDER BY id) FROM sessions),"
            " (SELECT string_agg(session_id || number || reading_text, ',' ORDER BY session_id,"
            " number) FROM points), (SELECT string_agg(session_id || withdrawal_reason, ',')"
            " FROM withdrawals)");
        RawSql owner(*m_server, QStringLiteral("postgres"), db);
        const QString before = owner.value(everything);
        RawSql bench(*m_server, QStringLiteral("bench3"), db);
        QVERIFY(bench.isOpen());
        for (const char *table : {"sessions", "points", "withdrawals"}) {
            const QString t = QLatin1String(table);
            const QString set = t == QLatin1String("points") ? QStringLiteral("reading_text = 'x'")
                                                             : QStringLiteral("bench = 'x'");
            for (const QString &sql : {QStringLiteral("UPDATE %1 SET %2").arg(t, set),
                                       QStringLiteral("DELETE FROM %1").arg(t),
                                       QStringLiteral("TRUNCATE %1 CASCADE").arg(t)}) {
                QVERIFY2(bench.exec(sql).startsWith(QLatin1String("42501")), qPrintable(sql));
                const QString refused = owner.exec(sql);
                QVERIFY2(refused.contains(QLatin1String("never changed or removed")),
                         qPrintable(sql + u' ' + refused));
            }
        }
        QVERIFY(!bench.exec(QStringLiteral("CREATE TABLE mine (x integer)")).isEmpty());
        QCOMPARE(owner.value(everything), before);
    }

    void pointsArriveOnlyWithTheirSession()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession s = closedSession(1, 2);
        QVERIFY(store.pushSession(s, Bench));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        const QString id = SessionRow::idText(s.id);
        const QString point = QStringLiteral("INSERT INTO points VALUES ('%1', %2, NULL, 5, 'x',"
                                             " 6, 1, 1, 1, 1, 0, 'x')");
        // Later, even in place of a number it does not have.
        QVERIFY(raw.exec(point.arg(id).arg(3)).contains(QLatin1String("only with their session")));

        const QString other = SessionRow::idText(QUuid::createUuid());
        const QString session
            = QStringLiteral("INSERT INTO sessions SELECT '%1', state, started_utc, finished_utc,"
                             " operator, lab_name, uut_model, uut_serial, customer, temperature_c,"
                             " humidity_percent, vrc_serial, vrc_type, vrc_designation,"
                             " vrc_firmware, vrc_image_sum, method, program_slot, program_name,"
                             " tolerance_percent, tolerance_digits, uncertainty_percent,"
                             " decision_rule, bench, %2 FROM sessions WHERE id = '%3'");
        // Without all its points, checked at commit.
        QCOMPARE(raw.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(raw.exec(session.arg(other).arg(2).arg(id)), QString());
        QCOMPARE(raw.exec(point.arg(other).arg(1)), QString());
        QVERIFY(raw.exec(QStringLiteral("COMMIT")).contains(QLatin1String("1 of its 2 points")));
        QVERIFY(raw.exec(session.arg(other).arg(1).arg(id)).contains(QLatin1String("0 of its 1")));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")), QStringLiteral("2"));
    }

    // Killed between pushes and in the middle of them: every push answered
    // true is there, and pushing everything again stores each session once.
    void serverKilledBetweenAndDuringPushes()
    {
        const QString db = labDatabase();
        QList<VerificationSession> sessions;
        for (int i = 0; i < 400; ++i)
            sessions << closedSession(i, 30);

        LabStore store;
        QVERIFY(store.open(conn(db)));
        QVERIFY(store.pushSession(sessions[0], Bench));
        QVERIFY2(m_server->kill(), qPrintable(m_server->lastError()));
        QVERIFY(!store.pushSession(sessions[1], Bench));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY(!store.isOpen());
        QVERIFY(!store.pushSession(sessions[1], Bench));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY(!store.open(conn(db)));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QVERIFY2(store.open(conn(db)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(sessions[1], Bench));

        std::atomic<int> answered {2};
        LabStore::Failure failure = LabStore::Failure::None;
        const QString connInfo = conn(db);
        std::unique_ptr<QThread> pusher(QThread::create([&] {
            LabStore s;
            if (!s.open(connInfo))
                return;
            for (int i = 2; i < sessions.size(); ++i) {
                if (!s.pushSession(sessions[i], Bench)) {
                    failure = s.lastFailure();
                    return;
                }
                ++answered;
            }
        }));
        pusher->start();
        QTRY_VERIFY_WITH_TIMEOUT(answered >= 40, 30000);
        QVERIFY(m_server->kill());
        QVERIFY(pusher->wait(30000));
        QVERIFY2(answered < sessions.size(), "every push was done before the kill");
        QCOMPARE(failure, LabStore::Failure::Unreachable);

        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        const int there = raw.value(QStringLiteral("SELECT count(*) FROM sessions")).toInt();
        QVERIFY2(there >= answered && there <= answered + 1, qPrintable(QString::number(there)));
        QVERIFY(store.open(conn(db)));
        for (const VerificationSession &s : std::as_const(sessions))
            QVERIFY2(store.pushSession(s, Bench), qPrintable(store.lastError()));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")),
                 QString::number(sessions.size()));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")),
                 QString::number(sessions.size() * 30));
        for (int i : {0, 1, answered - 1, int(answered), int(sessions.size()) - 1}) {
            std::optional<VerificationSession> back;
            QVERIFY(store.loadSession(sessions[i].id, back));
            QCOMPARE(content(*back), content(sessions[i]));
        }
    }

    // Two benches meet a server without the schema and push at once.
    void benchesPushingAtOnce()
    {
        const QString db = freshDatabase();
        const QString connInfo = conn(db);
        const VerificationSession shared = closedSession(1000);
        QList<VerificationSession> sessions;
        for (int i = 0; i < 200; ++i)
            sessions << closedSession(i, 10);
        QStringList errors[2];
        std::unique_ptr<QThread> benches[2];
        for (int b = 0; b < 2; ++b) {
            benches[b].reset(QThread::create([&, b] {
                LabStore store;
                if (!store.open(connInfo)) {
                    errors[b] << store.lastError();
                    return;
                }
                for (int i = b; i < sessions.size(); i += 2) {
                    if (!store.pushSession(sessions[i], QStringLiteral("bench-%1").arg(b))
                        || (i % 20 == b && !store.pushSession(shared, Bench)))
                        errors[b] << store.lastError();
                }
            }));
        }
        for (auto &b : benches)
            b->start();
        for (auto &b : benches)
            QVERIFY(b->wait(60000));
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0].join(u'\n')));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1].join(u'\n')));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT id) FROM"
                                          " sessions")),
                 QStringLiteral("201 201"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")),
                 QString::number(200 * 10 + 3));
    }

    // The history a bench records, and the same pushed to the server, list,
    // look up and load the same, but for the session still open.
    void sameHistoryOnBothBackends_data()
    {
        QTest::addColumn<SessionFilter>("filter");
        const auto day = [](int d) {
            return Start.addDays(d);
        };
        using V = SessionFilter::Verdict;
        const QString none;
        QTest::newRow("all") << SessionFilter {};
        QTest::newRow("one UUT") << SessionFilter {"MG-1", none, {}, {}, V::Any};
        QTest::newRow("another UUT") << SessionFilter {"MG-3", none, {}, {}, V::Any};
        QTest::newRow("unknown UUT") << SessionFilter {"MG-9", none, {}, {}, V::Any};
        QTest::newRow("customer") << SessionFilter {none, "Volt", {}, {}, V::Any};
        QTest::newRow("UUT and customer") << SessionFilter {"MG-2", "Energo", {}, {}, V::Any};
        QTest::newRow("from the tie") << SessionFilter {none, none, day(4), {}, V::Any};
        QTest::newRow("before the tie") << SessionFilter {none, none, {}, day(4), V::Any};
        QTest::newRow("between") << SessionFilter {none, none, day(1), day(5), V::Any};
        QTest::newRow("passed") << SessionFilter {none, none, {}, {}, V::Pass};
        QTest::newRow("failed") << SessionFilter {none, none, {}, {}, V::Fail};
        QTest::newRow("open") << SessionFilter {none, none, {}, {}, V::Open};
        QTest::newRow("passed, customer") << SessionFilter {none, "Energo", {}, {}, V::Pass};
        QTest::newRow("failed, UUT, from") << SessionFilter {"MG-3", none, day(4), {}, V::Fail};
    }

    void sameHistoryOnBothBackends()
    {
        QFETCH(SessionFilter, filter);
        QTemporaryDir dir;
        ResultsStore local;
        QVERIFY(local.open(dir.filePath(QStringLiteral("results.sqlite"))));
        QVERIFY2(recordHistory(local), qPrintable(local.lastError()));
        const QString db = labDatabase();
        LabStore lab;
        QVERIFY(lab.open(conn(db)));
        QList<QUuid> closed;
        for (const HistoryEntry &e : History) {
            std::optional<VerificationSession> s;
            QVERIFY(local.loadSession(QUuid::fromString(QLatin1String(e.id)), s));
            if (s->state == SessionState::Open)
                continue;
            closed << s->id;
            QVERIFY2(lab.pushSession(*s, Bench), qPrintable(lab.lastError()));
            if (s->state == SessionState::Withdrawn)
                QVERIFY(lab.pushWithdrawal(s->id, s->withdrawnUtc, s->withdrawalReason, Bench));
        }

        QStringList everyLocal;
        QVERIFY(listAll(local, filter, ResultsStore::MaxPage, everyLocal));
        // On the server: the same but the open one, of this bench.
        QStringList expected;
        for (int i = 0; i < everyLocal.size(); i += 2) {
            if (everyLocal[i].startsWith(u'i'))
                continue;
            expected << everyLocal[i].trimmed() + u' ' + Bench << everyLocal[i + 1];
        }
        for (int limit : {1, 2, 3, ResultsStore::MaxPage}) {
            QStringList listed;
            QVERIFY2(listAll(lab, filter, limit, listed), qPrintable(lab.lastError()));
            QCOMPARE(listed, expected);
        }

        for (const char *prefix :
             {"1a2b3c4d", "1A2B3C4D5E", "0", "8", "e0000000000040008000000000000000", "7"}) {
            QList<QUuid> here, there;
            QVERIFY(local.findSessionsByIdPrefix(QLatin1String(prefix), here));
            QVERIFY(lab.findSessionsByIdPrefix(QLatin1String(prefix), there));
            here.removeIf([&](const QUuid &id) { return !closed.contains(id); });
            QCOMPARE(there, here);
        }
        QList<QUuid> ids;
        QVERIFY(!lab.findSessionsByIdPrefix(QStringLiteral("1a2g"), ids));
        for (const HistoryEntry &e : History) {
            const QUuid id = QUuid::fromString(QLatin1String(e.id));
            std::optional<VerificationSession> here, there;
            QVERIFY(local.loadSession(id, here));
            QVERIFY(lab.loadSession(id, there));
            QCOMPARE(there.has_value(), closed.contains(id));
            if (there)
                QCOMPARE(content(*there), content(*here));
        }
    }

    // Each read goes through an index, even where a table scan is cheaper.
    void everyReadUsesAnIndex()
    {
        RawSql raw(*m_server, QStringLiteral("postgres"), labDatabase());
        QCOMPARE(raw.exec(QStringLiteral("SET enable_seqscan = off")), QString());
        QStringList reads {
            ResultsSchema::readQuery(ResultsSchema::Read::PointsOfSession),
            ResultsSchema::readQuery(ResultsSchema::Read::SessionsByIdRange),
            QStringLiteral("SELECT * FROM lab_sessions WHERE id = ?"),
        };
        using V = SessionFilter::Verdict;
        for (int set = 0; set < 16; ++set) {
            for (V verdict : {V::Any, V::Pass, V::Fail, V::Open}) {
                SessionFilter f;
                f.uutSerial = set & 1 ? QStringLiteral("x") : QString();
                f.customer = set & 2 ? QStringLiteral("x") : QString();
                f.startedFrom = set & 4 ? Start : QDateTime();
                f.startedBefore = set & 8 ? Start : QDateTime();
                f.verdict = verdict;
                reads << ResultsSchema::listQuery(f, QStringLiteral("lab_sessions"),
                                                  {QStringLiteral("s.bench")});
            }
        }
        for (QString sql : std::as_const(reads)) {
            sql.replace(u'?', QStringLiteral("'1'"));
            const QStringList plan = raw.rows(QStringLiteral("EXPLAIN ") + sql);
            QVERIFY2(!plan.isEmpty() && !plan.join(u'\n').contains(QStringLiteral("Seq Scan")),
                     qPrintable(sql + u'\n' + plan.join(u'\n')));
        }
    }
};

VRC_TEST(TestSqlScript)
VRC_TEST(TestConnInfo)
VRC_TEST(TestLabStore)
#include "tst_labserver.moc"
