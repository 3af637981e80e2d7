#include "labserver/conninfo.h"
#include "labserver/labcallclock.h"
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
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using SessionChange = std::function<void(VerificationSession &)>;
Q_DECLARE_METATYPE(SessionFilter)
Q_DECLARE_METATYPE(SessionChange)

namespace {

// The schema as psql and the program read it, with the guards it includes.
QString schemaText()
{
    QString error;
    return SqlScript::withIncludes(QStringLiteral(SCHEMA_SQL_PATH), &error);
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
    if (seed % 3 != 0)
        s.labAddress = seed % 3 == 1 ? QStringLiteral("ул. Ленина, 1") : QString();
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
        if (k % 2) {
            p.source = PointSource::Program;
            p.programSlot = 5;
            p.programName = QStringLiteral("HV 5KV");
        } else {
            p.source = PointSource::Entry;
        }
        p.takenUtc = s.startedUtc.addMSecs(1001 * k);
        if (k == 2) {
            p.struck = true;
            p.struckUtc = p.takenUtc.addSecs(30);
            p.struckReason = QStringLiteral("probe slipped");
            p.struckBy = QStringLiteral("Иванова");
        }
        s.points << p;
    }
    if (seed % 2) {
        SessionEvent e;
        e.number = 1;
        e.atUtc = s.startedUtc.addSecs(90);
        e.detail = QStringLiteral("taken up again by Petrov on bench 3");
        s.events << e;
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
    for (const SessionEvent &e : s.events)
        add(SessionRow::eventValues(SessionRow::idText(s.id), e));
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
            if (p)
                p->source = PointSource::Entry;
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

    // A bench's login, a member of vrc_bench (made with the first schema).
    bool benchLogin(const QString &name)
    {
        return m_server->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN IN ROLE vrc_bench;"
                                             " EXCEPTION WHEN duplicate_object THEN NULL; END $$")
                                  .arg(name));
    }

    // Runs `file` with psql as the superuser, as a DBA does; its complaint, or empty.
    QString psql(const QString &db, const QString &file)
    {
        QProcess p;
        p.setProcessEnvironment(PgServer::environment());
        p.start(PgServer::program(QStringLiteral("psql")),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conn(db),
                 QStringLiteral("-f"), file});
        if (!p.waitForFinished(60000))
            return QStringLiteral("psql did not finish");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString::fromLocal8Bit(p.readAllStandardError()) + QStringLiteral(" (psql)");
        return QString();
    }

    // What the schema is made of: columns, constraints, triggers, functions
    // and their sources, owners, the view and the grants.
    QStringList catalog(const QString &db)
    {
        return RawSql(*m_server, QStringLiteral("postgres"), db)
            .rows(QStringLiteral(
                "SELECT 'column ' || table_name || '.' || column_name || ' ' || ordinal_position"
                " || ' ' || data_type || ' ' || coalesce(collation_name, '-') || ' '"
                " || is_nullable || ' ' || coalesce(column_default, '-')"
                " FROM information_schema.columns WHERE table_schema = 'public'"
                " UNION ALL SELECT 'constraint ' || conrelid::regclass || ' ' || conname || ' '"
                " || pg_get_constraintdef(oid) FROM pg_constraint"
                " WHERE connamespace = 'public'::regnamespace"
                " UNION ALL SELECT 'trigger ' || pg_get_triggerdef(oid) FROM pg_trigger"
                " WHERE NOT tgisinternal"
                " UNION ALL SELECT 'function ' || proname || ' ' || proowner::regrole || ' '"
                " || coalesce(array_to_string(proconfig, ','), '-') || ' ' || md5(prosrc)"
                " FROM pg_proc WHERE pronamespace = 'public'::regnamespace"
                " UNION ALL SELECT 'relation ' || relname || ' ' || relkind::text || ' '"
                " || relowner::regrole FROM pg_class WHERE relnamespace = 'public'::regnamespace"
                " UNION ALL SELECT 'view ' || pg_get_viewdef('lab_sessions'::regclass)"
                " UNION ALL SELECT 'grant ' || privilege_type || ' ' || table_name FROM"
                " information_schema.role_table_grants WHERE grantee = 'vrc_bench'"
                " ORDER BY 1"));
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
            QCOMPARE(store.benchName(), QStringLiteral("postgres"));
        }
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.rows(QStringLiteral("SELECT version FROM vrc_schema")),
                 QStringList {QString::number(LabStore::SchemaVersion)});
        // Found, not made again (a second CREATE TABLE would fail).
        LabStore store;
        QVERIFY2(store.open(conn(db)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(closedSession(1)));
        QCOMPARE(raw.rows(QStringLiteral("SELECT count(*) FROM vrc_schema")),
                 QStringList {QStringLiteral("1")});
    }

    // The DBA's way gives the same schema as the program's, every object
    // the owner's that no one logs in as.
    void schemaFileRunsThroughPsql()
    {
        if (PgServer::program(QStringLiteral("psql")).isEmpty())
            QSKIP("The DBA's psql runs beside the server, not here.");
        const QString byPsql = freshDatabase();
        QCOMPARE(psql(byPsql, QStringLiteral(SCHEMA_SQL_PATH)), QString());
        const QString byProgram = labDatabase();
        const QStringList expected = catalog(byProgram);
        QVERIFY2(expected.size() > 100, qPrintable(expected.join(u'\n')));
        QCOMPARE(catalog(byPsql), expected);
        for (const QString &line : expected) {
            if (line.startsWith(QLatin1String("relation "))
                || line.startsWith(QLatin1String("function ")))
                QVERIFY2(line.contains(QLatin1String(" vrc_owner")), qPrintable(line));
        }
        RawSql raw(*m_server, QStringLiteral("postgres"), byPsql);
        QCOMPARE(raw.value(QStringLiteral("SELECT rolcanlogin::text || ' ' || (SELECT count(*)"
                                          " FROM pg_auth_members WHERE roleid = r.oid)"
                                          " FROM pg_roles r WHERE rolname = 'vrc_owner'")),
                 QStringLiteral("false 0"));

        LabStore store;
        QVERIFY2(store.open(conn(byPsql)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(closedSession(1)));
    }

    // A server of the first version keeps every row through the upgrade,
    // by the program or by psql, and ends as a new one is made. Benches
    // cannot upgrade it, and reading leaves it as it is.
    void versionOneServerIsUpgradedKeepingItsRows()
    {
        if (PgServer::program(QStringLiteral("psql")).isEmpty())
            QSKIP("The DBA's psql runs beside the server, not here.");
        QVERIFY(benchLogin(QStringLiteral("bench_up")));
        const QString byProgram = freshDatabase();
        const QString byPsql = freshDatabase();
        const VerificationSession kept = closedSession(3, 2);
        // A version-1 push: the bench named by the program, no address,
        // points without their source or striking out, no events.
        QStringList columns {QStringLiteral("id")};
        QStringList values;
        for (const QVariant &v : SessionRow::sessionValues(kept))
            values << (v.isNull()
                           ? QStringLiteral("NULL")
                           : u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'');
        for (const QString &c : ResultsSchema::SessionColumns)
            columns << c;
        // id and the first version's columns, less the withdrawal and the address.
        const int firstColumns
            = int(ResultsSchema::SessionColumns.indexOf(QStringLiteral("withdrawn_utc")));
        const QString session
            = QStringLiteral(
                  "INSERT INTO sessions (%1, bench, point_count) VALUES (%2, 'Bench 3', 2)")
                  .arg(columns.mid(0, firstColumns + 1).join(u','),
                       values.mid(0, firstColumns + 1).join(u','));
        const QString id = SessionRow::idText(kept.id);
        const QString points = QStringLiteral(
            "INSERT INTO points VALUES ('%1', 1, 1000, 1000, '10,1', 6, 1.01e7, 0.1, 1.5, 1, 0,"
            " '2026-03-02T09:31:00.000Z'), ('%1', 2, NULL, 2000, '13', 6, 1.3e7, 30, 1.5, 0, 1,"
            " '2026-03-02T09:32:00.000Z')");
        const QString withdrawal = QStringLiteral(
            "INSERT INTO withdrawals VALUES ('%1', '2026-03-03T10:00:00.000Z', 'wrong UUT',"
            " 'Bench 3')");
        for (const QString &db : {byProgram, byPsql}) {
            QCOMPARE(psql(db, QStringLiteral(SCHEMA_V1_SQL_PATH)), QString());
            RawSql raw(*m_server, QStringLiteral("postgres"), db);
            QCOMPARE(raw.exec(QStringLiteral("BEGIN")), QString());
            QCOMPARE(raw.exec(session), QString());
            QCOMPARE(raw.exec(points.arg(id)), QString());
            QCOMPARE(raw.exec(QStringLiteral("COMMIT")), QString());
            QCOMPARE(raw.exec(withdrawal.arg(id)), QString());
        }

        const QString before = catalog(byProgram).join(u'\n');
        for (LabStore::Mode mode : {LabStore::Mode::ReadWrite, LabStore::Mode::ReadOnly}) {
            LabStore bench;
            QVERIFY(!bench.open(conn(byProgram, QStringLiteral("bench_up")), mode));
            QCOMPARE(bench.lastFailure(), LabStore::Failure::Schema);
            QVERIFY2(bench.lastError().contains(QLatin1String("upgrade-2.sql")),
                     qPrintable(bench.lastError()));
            LabStore reader;
            QVERIFY(!reader.open(conn(byProgram), LabStore::Mode::ReadOnly));
            QCOMPARE(reader.lastFailure(), LabStore::Failure::Schema);
        }
        QCOMPARE(catalog(byProgram).join(u'\n'), before);

        LabStore store;
        QVERIFY2(store.open(conn(byProgram)), qPrintable(store.lastError()));
        QCOMPARE(psql(byPsql, QStringLiteral(UPGRADE_SQL_PATH)), QString());
        const QString fresh = labDatabase();
        QCOMPARE(catalog(byProgram), catalog(fresh));
        QCOMPARE(catalog(byPsql), catalog(fresh));

        std::optional<VerificationSession> back;
        QString bench;
        QVERIFY2(store.loadSession(kept.id, back, &bench), qPrintable(store.lastError()));
        QVERIFY(back);
        QCOMPARE(bench, QStringLiteral("Bench 3"));
        QCOMPARE(back->state, SessionState::Withdrawn);
        QCOMPARE(back->withdrawalReason, QStringLiteral("wrong UUT"));
        QCOMPARE(back->operatorName, kept.operatorName);
        QVERIFY(!back->labAddress);
        QVERIFY(back->events.isEmpty());
        QCOMPARE(back->points.size(), 2);
        QCOMPARE(back->points[0].source, PointSource::Unknown);
        QCOMPARE(back->points[1].readingText, QStringLiteral("13"));
        QVERIFY(back->points[1].struck && !back->points[1].struckUtc.isValid());
        // ...and it takes version 2's sessions as a new server does.
        const VerificationSession next = closedSession(1);
        QVERIFY2(store.pushSession(next), qPrintable(store.lastError()));
        QVERIFY(store.loadSession(next.id, back));
        QCOMPARE(content(*back), content(next));
    }

    void newerSchemaRefusedBeforeAnythingIsWritten()
    {
        const QString db = freshDatabase();
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.exec(QStringLiteral("CREATE TABLE vrc_schema (version integer NOT NULL);"
                                         " INSERT INTO vrc_schema VALUES (%1)")
                              .arg(LabStore::SchemaVersion + 1)),
                 QString());
        LabStore store;
        QVERIFY(!store.open(conn(db)));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Schema);
        QVERIFY2(store.lastError().contains(
                     QStringLiteral("version %1").arg(LabStore::SchemaVersion + 1)),
                 qPrintable(store.lastError()));
        QVERIFY(!store.isOpen());
        QCOMPARE(raw.rows(QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON"
                                         " n.oid = c.relnamespace WHERE nspname = 'public'")),
                 QStringList {QStringLiteral("vrc_schema")});
    }

    // Only a superuser makes the schema, so that no bench ends up owning
    // it; and a reader never makes it, whoever it is.
    void roleThatMayNotCreateTheSchemaIsToldWhatToRun()
    {
        const QString db = freshDatabase();
        // Even one that may create tables in the database.
        QVERIFY(m_server->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE plain LOGIN; EXCEPTION WHEN "
                                              "duplicate_object THEN NULL; END $$")));
        QVERIFY(m_server->exec(QStringLiteral("GRANT CREATE ON DATABASE %1 TO plain").arg(db)));
        QVERIFY(m_server->execIn(db, QStringLiteral("GRANT CREATE ON SCHEMA public TO plain")));
        LabStore store;
        QVERIFY(!store.open(conn(db, QStringLiteral("plain"))));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Schema);
        QVERIFY2(store.lastError().contains(QStringLiteral("packaging/postgresql/schema.sql"))
                     && store.lastError().contains(QStringLiteral("superuser")),
                 qPrintable(store.lastError()));
        QVERIFY(!store.isOpen());
        LabStore reader;
        QVERIFY(!reader.open(conn(db), LabStore::Mode::ReadOnly));
        QCOMPARE(reader.lastFailure(), LabStore::Failure::Schema);
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n"
                                          " ON n.oid = c.relnamespace WHERE nspname = 'public'")),
                 QStringLiteral("0"));
    }

    // Every field, point and event comes back as it went; pushed again, it
    // is taken as already there.
    void sessionPushedTwiceIsStoredOnce()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        for (int seed : {1, 2, 3}) {
            const VerificationSession s = closedSession(seed, 5);
            QVERIFY2(store.pushSession(s), qPrintable(store.lastError()));
            QVERIFY2(store.pushSession(s), qPrintable(store.lastError()));
            std::optional<VerificationSession> back;
            QString bench;
            QVERIFY(store.loadSession(s.id, back, &bench));
            QVERIFY(back);
            QCOMPARE(content(*back), content(s));
            QCOMPARE(back->labAddress, s.labAddress);
            QCOMPARE(bench, QStringLiteral("postgres"));
        }
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")), QStringLiteral("3"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")), QStringLiteral("15"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM session_events")),
                 QStringLiteral("2"));
        std::optional<VerificationSession> back;
        QVERIFY(store.loadSession(QUuid::createUuid(), back));
        QVERIFY(!back);
    }

    void differentContentUnderTheSameIdIsAConflict_data()
    {
        QTest::addColumn<SessionChange>("change");
        QTest::addColumn<bool>("conflict");
        const auto row = [](const char *name, SessionChange change, bool conflict) {
            QTest::newRow(name) << change << conflict;
        };
        row(
            "operator", [](VerificationSession &s) { s.operatorName += u'.'; }, true);
        row(
            "start", [](VerificationSession &s) { s.startedUtc = s.startedUtc.addMSecs(1); }, true);
        row(
            "an address where none was",
            [](VerificationSession &s) {
                s.labAddress = s.labAddress ? std::nullopt : std::optional<QString>(QString());
            },
            true);
        row(
            "a reading's last bit",
            [](VerificationSession &s) {
                s.points[2].readingOhms = std::nextafter(s.points[2].readingOhms, 0.0);
            },
            true);
        row(
            "a point struck", [](VerificationSession &s) { s.points[0].struck = true; }, true);
        row(
            "why a point was struck",
            [](VerificationSession &s) { s.points[1].struckReason += u'.'; }, true);
        row(
            "a point's source",
            [](VerificationSession &s) { s.points[1].source = PointSource::Unknown; }, true);
        row(
            "a point's program",
            [](VerificationSession &s) { s.points[0].programName = QStringLiteral("HV 1KV"); },
            true);
        row(
            "a point fewer", [](VerificationSession &s) { s.points.removeLast(); }, true);
        row(
            "a point more",
            [](VerificationSession &s) {
                s.points << s.points.last();
                s.points.last().number = 5;
            },
            true);
        row(
            "an event's detail", [](VerificationSession &s) { s.events[0].detail += u'.'; }, true);
        row(
            "an event more",
            [](VerificationSession &s) {
                s.events << s.events.first();
                s.events.last().number = 2;
            },
            true);
        row(
            "no event", [](VerificationSession &s) { s.events.clear(); }, true);
        row(
            "abandoned", [](VerificationSession &s) { s.state = SessionState::Abandoned; }, true);
        row(
            "withdrawn since",
            [](VerificationSession &s) {
                s.state = SessionState::Withdrawn;
                s.withdrawnUtc = Start.addDays(1);
                s.withdrawalReason = QStringLiteral("wrong UUT");
            },
            false);
        row(
            "points in another order",
            [](VerificationSession &s) { std::reverse(s.points.begin(), s.points.end()); }, false);
    }

    void differentContentUnderTheSameIdIsAConflict()
    {
        QFETCH(SessionChange, change);
        QFETCH(bool, conflict);
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession original = closedSession(1, 4);
        QVERIFY(store.pushSession(original));
        VerificationSession changed = original;
        change(changed);
        QCOMPARE(store.pushSession(changed), !conflict);
        QCOMPARE(store.lastFailure(),
                 conflict ? LabStore::Failure::Conflict : LabStore::Failure::None);
        QVERIFY(store.isOpen());
        std::optional<VerificationSession> there;
        QVERIFY(store.loadSession(original.id, there));
        QCOMPARE(content(*there), content(original));
    }

    void withdrawalsAreIdempotentAndOnlyOfFinishedSessions()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession finished = closedSession(1);
        VerificationSession abandoned = closedSession(2);
        abandoned.state = SessionState::Abandoned;
        QVERIFY(store.pushSession(finished));
        QVERIFY(store.pushSession(abandoned));
        const QDateTime when = Start.addDays(2);
        const QString reason = QStringLiteral("wrong UUT");
        QVERIFY2(store.pushWithdrawal(finished.id, when, reason), qPrintable(store.lastError()));
        QVERIFY(store.pushWithdrawal(finished.id, when, reason));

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
            QVERIFY(!store.pushWithdrawal(r.id, r.when, r.reason));
            QVERIFY2(store.lastFailure() == r.failure, qPrintable(store.lastError()));
            QVERIFY(store.isOpen());
        }
        VerificationSession open = closedSession(3);
        open.state = SessionState::Open;
        QVERIFY(!store.pushSession(open));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Refused);

        std::optional<VerificationSession> there;
        QVERIFY(store.loadSession(finished.id, there));
        QCOMPARE(there->state, SessionState::Withdrawn);
        QCOMPARE(there->withdrawnUtc, when);
        QCOMPARE(there->withdrawalReason, reason);
        QVERIFY(store.loadSession(abandoned.id, there));
        QCOMPARE(there->state, SessionState::Abandoned);
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) || ' ' || min(bench) FROM withdrawals")),
                 QStringLiteral("1 postgres"));
    }

    // Two benches on one server: each writes only as its own login, adds
    // nothing to the other's sessions, withdraws only its own, and neither
    // changes, removes or unguards anything that arrived.
    void benchesWriteOnlyAsThemselves_data()
    {
        // As bench_b, each but the last statement taken; "ID" is bench_a's session.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusal"); // a part of the server's answer
        const auto row = [](const char *name, QStringList statements, const char *refusal) {
            QTest::newRow(name) << statements << QString::fromUtf8(refusal);
        };
        const char *withdraw = "INSERT INTO public.withdrawals (session_id, withdrawn_utc,"
                               " withdrawal_reason) VALUES ('ID', 'x', 'y')";
        const char *denied = "42501";
        row("withdraw the other's session", {withdraw}, "only that bench withdraws it");
        row("withdraw it in the other's name",
            {"INSERT INTO withdrawals VALUES ('ID', 'x', 'y', 'bench_a')"},
            "only that bench withdraws it");
        row("withdraw it through a session table of its own",
            {"CREATE TEMP TABLE sessions AS SELECT id, 'bench_b'::text AS bench, state FROM"
             " public.sessions",
             withdraw},
            "only that bench withdraws it");
        row("withdraw it as the benches' role", {"SET ROLE vrc_bench", withdraw},
            "only that bench withdraws it");
        row("a session in the other's name",
            {"INSERT INTO sessions SELECT replace(id, substr(id, 1, 1), '0'), state,"
             " started_utc, finished_utc, operator, lab_name, uut_model, uut_serial, customer,"
             " temperature_c, humidity_percent, vrc_serial, vrc_type, vrc_designation,"
             " vrc_firmware, vrc_image_sum, method, program_slot, program_name,"
             " tolerance_percent, tolerance_digits, uncertainty_percent, decision_rule,"
             " 'bench_a', 0 FROM sessions WHERE id = 'ID'"},
            "names the bench \"bench_a\"");
        row("a point to the other's session",
            {"INSERT INTO points (session_id, number, nominal_10k, reading_text,"
             " reading_unit_power, reading_ohms, error_percent, limit_percent, pass, taken_utc,"
             " source) VALUES ('ID', 9, 5, 'x', 6, 1, 1, 1, 1, 'x', 'entry')"},
            "only with a session of this login");
        row("an event to the other's session",
            {"INSERT INTO session_events VALUES ('ID', 9, 'resumed', 'x', 'y')"},
            "only with a session of this login");
        row("change a row", {"UPDATE sessions SET operator = 'x' WHERE id = 'ID'"}, denied);
        row("remove a row", {"DELETE FROM points WHERE session_id = 'ID'"}, denied);
        row("empty a table", {"TRUNCATE withdrawals"}, denied);
        row("disable the triggers", {"ALTER TABLE sessions DISABLE TRIGGER ALL"}, denied);
        row("drop a trigger", {"DROP TRIGGER withdrawals_allowed ON withdrawals"}, denied);
        row("alter a table", {"ALTER TABLE points ADD COLUMN x integer"}, denied);
        row("replace a guard",
            {"CREATE OR REPLACE FUNCTION vrc_withdrawal_allowed() RETURNS trigger LANGUAGE"
             " plpgsql AS $$ BEGIN RETURN NEW; END $$"},
            denied);
        row("skip the triggers", {"SET session_replication_role = replica"}, denied);
        row("become the owner", {"SET ROLE vrc_owner"}, denied);
        row("drop the view", {"DROP VIEW lab_sessions"}, denied);
    }

    void benchesWriteOnlyAsThemselves()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, refusal);
        const QString db = labDatabase();
        QVERIFY(benchLogin(QStringLiteral("bench_a")));
        QVERIFY(benchLogin(QStringLiteral("bench_b")));
        const VerificationSession theirs = closedSession(1);
        const VerificationSession mine = closedSession(2);
        LabStore a;
        QVERIFY2(a.open(conn(db, QStringLiteral("bench_a"))), qPrintable(a.lastError()));
        QCOMPARE(a.benchName(), QStringLiteral("bench_a"));
        QVERIFY2(a.pushSession(theirs), qPrintable(a.lastError()));
        LabStore b;
        QVERIFY2(b.open(conn(db, QStringLiteral("bench_b"))), qPrintable(b.lastError()));
        QVERIFY(b.pushSession(mine));
        QVERIFY(b.pushWithdrawal(mine.id, Start.addDays(1), QStringLiteral("wrong UUT")));
        QList<SessionSummary> page;
        QVERIFY(b.listSessions({}, std::nullopt, 10, page));
        QCOMPARE(page.size(), 2);
        QCOMPARE(page[0].bench, QStringLiteral("bench_b"));
        QCOMPARE(page[1].bench, QStringLiteral("bench_a"));

        const QString everything = QStringLiteral(
            "SELECT (SELECT string_agg(id || operator || bench, ',' ORDER BY id) FROM sessions),"
            " (SELECT string_agg(session_id || number || reading_text, ',' ORDER BY session_id,"
            " number) FROM points), (SELECT string_agg(session_id || number || detail, ','"
            " ORDER BY session_id, number) FROM session_events), (SELECT"
            " string_agg(session_id || withdrawal_reason || bench, ',') FROM withdrawals)");
        RawSql owner(*m_server, QStringLiteral("postgres"), db);
        const QString before = owner.value(everything);
        {
            RawSql bench(*m_server, QStringLiteral("bench_b"), db);
            QVERIFY(bench.isOpen());
            const QString id = SessionRow::idText(theirs.id);
            for (QString sql : std::as_const(statements)) {
                const QString answer = bench.exec(sql.replace(QLatin1String("ID"), id));
                if (sql == statements.last().replace(QLatin1String("ID"), id))
                    QVERIFY2(answer.contains(refusal), qPrintable(answer));
                else
                    QCOMPARE(answer, QString());
            }
        }
        // Through the program too, never sent again.
        QVERIFY(!b.pushWithdrawal(theirs.id, Start.addDays(1), QStringLiteral("wrong UUT")));
        QCOMPARE(b.lastFailure(), LabStore::Failure::Conflict);
        QVERIFY2(b.lastError().contains(QLatin1String("bench_a")), qPrintable(b.lastError()));
        QVERIFY(!b.pushSession(theirs));
        QCOMPARE(b.lastFailure(), LabStore::Failure::Conflict);
        QCOMPARE(owner.value(everything), before);
        // The triggers hold for a superuser as well, until it disables them.
        QVERIFY(owner.exec(QStringLiteral("DELETE FROM withdrawals"))
                    .contains(QLatin1String("never changed or removed")));
        QCOMPARE(owner.value(everything), before);
    }

    void pointsAndEventsArriveOnlyWithTheirSession()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY(store.open(conn(db)));
        const VerificationSession s = closedSession(1, 2);
        QVERIFY(store.pushSession(s));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        const QString id = SessionRow::idText(s.id);
        const QString point = QStringLiteral(
            "INSERT INTO points (session_id, number, nominal_10k, reading_text, reading_unit_power,"
            " reading_ohms, error_percent, limit_percent, pass, taken_utc) VALUES ('%1', %2, 5,"
            " 'x', 6, 1, 1, 1, 1, 'x')");
        const QString event
            = QStringLiteral("INSERT INTO session_events VALUES ('%1', %2, 'resumed', 'x', 'y')");
        // Later, even in place of a number it does not have.
        QVERIFY(raw.exec(point.arg(id).arg(3)).contains(QLatin1String("only with their session")));
        QVERIFY(raw.exec(event.arg(id).arg(2)).contains(QLatin1String("only with their session")));

        const QString other = SessionRow::idText(QUuid::createUuid());
        const QString session = QStringLiteral(
            "INSERT INTO sessions SELECT '%1', state, started_utc, finished_utc, operator,"
            " lab_name, uut_model, uut_serial, customer, temperature_c, humidity_percent,"
            " vrc_serial, vrc_type, vrc_designation, vrc_firmware, vrc_image_sum, method,"
            " program_slot, program_name, tolerance_percent, tolerance_digits,"
            " uncertainty_percent, decision_rule, bench, %2, lab_address, %3 FROM sessions"
            " WHERE id = '%4'");
        // Without all its points or events, checked at commit.
        QCOMPARE(raw.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(raw.exec(session.arg(other).arg(2).arg(0).arg(id)), QString());
        QCOMPARE(raw.exec(point.arg(other).arg(1)), QString());
        QVERIFY(raw.exec(QStringLiteral("COMMIT")).contains(QLatin1String("1 of its 2 points")));
        QCOMPARE(raw.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(raw.exec(session.arg(other).arg(0).arg(1).arg(id)), QString());
        QVERIFY(raw.exec(QStringLiteral("COMMIT")).contains(QLatin1String("0 of its 1 events")));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM points")), QStringLiteral("2"));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM session_events")),
                 QStringLiteral("1"));
    }

    // A bench that checks the server's certificate (verify-full) pushes
    // over TLS; a server whose certificate names another host is refused
    // before anything is sent, saying so.
    void certificateOfTheServerIsChecked()
    {
        const QString db = labDatabase();
        LabStore store;
        QVERIFY2(store.open(m_server->verifiedConnInfo(QStringLiteral("postgres"), db)),
                 qPrintable(store.lastError()));
        const VerificationSession s = closedSession(4, 2);
        QVERIFY2(store.pushSession(s), qPrintable(store.lastError()));
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(raw.value(QStringLiteral(
                     "SELECT bool_and(ssl) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid)"
                     " WHERE application_name = 'vrc-panel' AND datname = current_database()")),
                 QStringLiteral("true"));
        store.close();

        LabStore impostor;
        QVERIFY(!impostor.open(m_server->verifiedConnInfo(QStringLiteral("postgres"), db)
                               + QStringLiteral(" host=lab-db hostaddr=127.0.0.1")));
        QVERIFY2(impostor.lastError().contains(QLatin1String("lab-db")),
                 qPrintable(impostor.lastError()));
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sessions")), QStringLiteral("1"));
    }

    // A table another connection holds locked: the call ends by the server's
    // lock limit, told, and the store goes on once it is free.
    void lockedTableEndsTheCall()
    {
        const QString db = labDatabase();
        LabStore store;
        LabTimeouts timeouts;
        timeouts.statement = std::chrono::seconds(2);
        store.setTimeouts(timeouts);
        QVERIFY(store.open(conn(db), LabStore::Mode::ReadOnly));
        RawSql holder(*m_server, QStringLiteral("postgres"), db);
        QCOMPARE(holder.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE")),
                 QString());
        QElapsedTimer clock;
        clock.start();
        QList<SessionSummary> page;
        QVERIFY(!store.listSessions({}, std::nullopt, 10, page));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(store.lastError().contains(QLatin1String("lock")), qPrintable(store.lastError()));
        QVERIFY(!store.lastError().contains(u'\n'));
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        if (!store.isOpen())
            QVERIFY(store.open(conn(db), LabStore::Mode::ReadOnly));
        QVERIFY2(store.listSessions({}, std::nullopt, 10, page), qPrintable(store.lastError()));
    }

    // A server that stops answering after it took the connection: the call
    // clock tells another thread once the round trip runs past its limit,
    // and no more once the server answers again.
    void silentServerIsToldByTheClock()
    {
        const QString db = labDatabase();
        auto clock = std::make_shared<LabCallClock>();
        LabStore store;
        LabTimeouts timeouts;
        timeouts.statement = std::chrono::seconds(1);
        store.setTimeouts(timeouts);
        store.setCallClock(clock);
        QVERIFY(store.open(conn(db), LabStore::Mode::ReadOnly));
        QVERIFY(!clock->overdue());
        RawSql raw(*m_server, QStringLiteral("postgres"), db);
        const qint64 backend
            = raw.value(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name"
                                       " = 'vrc-panel' AND datname = '%1'")
                            .arg(db))
                  .toLongLong();
        QVERIFY(backend > 0);
        QVERIFY2(m_server->pauseBackend(backend), qPrintable(m_server->lastError()));
        const auto resume = qScopeGuard([&] { m_server->resumeBackend(backend); });
        std::atomic<bool> answered {false};
        std::unique_ptr<QThread> reader(QThread::create([&] {
            QList<SessionSummary> page;
            store.listSessions({}, std::nullopt, 10, page);
            answered = true;
        }));
        reader->start();
        QTRY_VERIFY_WITH_TIMEOUT(clock->overdue(), 10000);
        QVERIFY(!answered);
        m_server->resumeBackend(backend);
        QVERIFY(reader->wait(20000));
        QVERIFY(!clock->overdue());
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
        QVERIFY(store.pushSession(sessions[0]));
        QVERIFY2(m_server->kill(), qPrintable(m_server->lastError()));
        QVERIFY(!store.pushSession(sessions[1]));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY(!store.isOpen());
        QVERIFY(!store.pushSession(sessions[1]));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY(!store.open(conn(db)));
        QCOMPARE(store.lastFailure(), LabStore::Failure::Unreachable);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QVERIFY2(store.open(conn(db)), qPrintable(store.lastError()));
        QVERIFY(store.pushSession(sessions[1]));

        std::atomic<int> answered {2};
        LabStore::Failure failure = LabStore::Failure::None;
        const QString connInfo = conn(db);
        std::unique_ptr<QThread> pusher(QThread::create([&] {
            LabStore s;
            if (!s.open(connInfo))
                return;
            for (int i = 2; i < sessions.size(); ++i) {
                if (!s.pushSession(sessions[i])) {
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
            QVERIFY2(store.pushSession(s), qPrintable(store.lastError()));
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
                    if (!store.pushSession(sessions[i])
                        || (i % 20 == b && !store.pushSession(shared)))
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
            QVERIFY2(lab.pushSession(*s), qPrintable(lab.lastError()));
            if (s->state == SessionState::Withdrawn)
                QVERIFY(lab.pushWithdrawal(s->id, s->withdrawnUtc, s->withdrawalReason));
        }

        QStringList everyLocal;
        QVERIFY(listAll(local, filter, ResultsStore::MaxPage, everyLocal));
        // On the server: the same but the open one, of this bench.
        QStringList expected;
        for (int i = 0; i < everyLocal.size(); i += 2) {
            if (everyLocal[i].startsWith(u'i'))
                continue;
            expected << everyLocal[i].trimmed() + u' ' + lab.benchName() << everyLocal[i + 1];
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
            ResultsSchema::readQuery(ResultsSchema::Read::EventsOfSession),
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
