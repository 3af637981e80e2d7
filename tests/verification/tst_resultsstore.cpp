#include "hostilefiles.h"
#include "testmain.h"
#include "verification/resultsschema.h"
#include "verification/resultsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(SessionFilter)

namespace {
const QDateTime Start(QDate(2026, 3, 2), QTime(9, 30, 0, 125), Qt::UTC);

VerificationSession sampleSession(const QString &uutSerial = QStringLiteral("MG-0042"))
{
    VerificationSession s;
    s.startedUtc = Start;
    s.operatorName = QStringLiteral("Ivanova");
    s.labName = QStringLiteral("Lab 3");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = uutSerial;
    s.customer = QStringLiteral("Energo");
    s.temperatureC = QStringLiteral("21,5");
    s.humidityPercent = QStringLiteral("48");
    s.vrcSerial = 4000000000u;
    s.vrcType = 9;
    s.vrcDesignation = QStringLiteral("VRC-R5");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 0xFEDCBA98u;
    s.programSlot = 5;
    s.programName = QStringLiteral("HV 5KV");
    s.tolerancePercent = QStringLiteral("1.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    return s;
}

VerificationPoint samplePoint(const VerificationSession &s, const QString &reading,
                              std::optional<int> voltage = 1000, qint64 nominal = 1000)
{
    return *evaluatePoint(s, voltage, nominal, reading, 6, Start.addSecs(60));
}

// The one open session of a store with its points and events, or none.
std::optional<VerificationSession> theOpenSession(ResultsStore &store)
{
    QList<VerificationSession> open;
    std::optional<VerificationSession> whole;
    if (store.openSessions(open) && open.size() == 1)
        store.loadSession(open.first().id, whole);
    return whole;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A connection of its own on the same file, as another program would make it.
class RawSql
{
public:
    explicit RawSql(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    ~RawSql()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &sql, QString *error = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(sql);
        if (error)
            *error = q.lastError().databaseText();
        return ok;
    }
    QStringList rows(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        QStringList out;
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out.append(cells.join(u'|'));
        }
        return out;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// A history of eight sessions a to h over seven days, one of each kind: their
// UUT, customer, points and end. a, b and c share the first eight hex digits
// of their UUIDs, a and b ten; e and f start in the same millisecond.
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
    SessionVerdict verdict;
};

const QList<HistoryEntry> History = {
    {'a',
     "1a2b3c4d-5e01-4000-8000-000000000000",
     "MG-1",
     "Energo",
     0,
     {"10"},
     0,
     "finish",
     SessionVerdict::Pass},
    {'b',
     "1a2b3c4d-5e02-4000-8000-000000000000",
     "MG-2",
     "Volt",
     1,
     {"10", "13"},
     0,
     "finish",
     SessionVerdict::Fail},
    {'c',
     "1a2b3c4d-6000-4000-8000-000000000000",
     "MG-1",
     "Volt",
     2,
     {"13", "10"},
     1,
     "finish",
     SessionVerdict::Pass},
    {'d',
     "d0000000-0000-4000-8000-000000000000",
     "MG-1",
     "Energo",
     3,
     {"13"},
     0,
     "abandon",
     SessionVerdict::None},
    {'e',
     "e0000000-0000-4000-8000-000000000000",
     "MG-3",
     "Energo",
     4,
     {},
     0,
     "finish",
     SessionVerdict::None},
    {'f',
     "f0000000-0000-4000-8000-000000000000",
     "MG-3",
     "Volt",
     4,
     {"13"},
     0,
     "finish",
     SessionVerdict::Fail},
    {'g',
     "90000000-0000-4000-8000-000000000000",
     "MG-2",
     "Energo",
     5,
     {"10"},
     0,
     "withdraw",
     SessionVerdict::Pass},
    {'h',
     "80000000-0000-4000-8000-000000000000",
     "MG-1",
     "Volt",
     6,
     {"10"},
     0,
     "",
     SessionVerdict::None},
};

bool buildHistory(ResultsStore &store)
{
    for (const HistoryEntry &e : History) {
        VerificationSession s = sampleSession(QLatin1String(e.uut));
        s.id = QUuid::fromString(QLatin1String(e.id));
        s.customer = QLatin1String(e.customer);
        s.startedUtc = Start.addDays(e.day);
        bool ok = store.startSession(s);
        for (const QString &reading : e.readings) {
            VerificationPoint p = samplePoint(s, reading);
            ok = ok && store.recordPoint(s.id, p);
        }
        ok = ok
            && (e.struck == 0
                || store.strikePoint(s.id, e.struck, QStringLiteral("misread"),
                                     QStringLiteral("Ivanova"), s.startedUtc.addSecs(300)));
        const QString end = QLatin1String(e.end);
        const QDateTime when = s.startedUtc.addSecs(600);
        if (end == QLatin1String("abandon"))
            ok = ok && store.abandonSession(s.id, when);
        else if (!end.isEmpty())
            ok = ok && store.finishSession(s.id, when);
        if (end == QLatin1String("withdraw"))
            ok = ok && store.withdrawSession(s.id, QStringLiteral("wrong UUT"), when);
        if (!ok)
            return false;
    }
    return true;
}

char historyName(const QUuid &id)
{
    for (const HistoryEntry &e : History)
        if (QUuid::fromString(QLatin1String(e.id)) == id)
            return e.name;
    return '?';
}
} // namespace

class TestResultsStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("lab/results.sqlite"));
    }

    void sessionAndPointsRoundTrip()
    {
        ResultsStore store;
        QVERIFY2(store.open(m_path), qPrintable(store.lastError()));
        VerificationSession s = sampleSession();
        QVERIFY2(store.startSession(s), qPrintable(store.lastError()));
        QVERIFY(!s.id.isNull());
        VerificationPoint first = samplePoint(s, QStringLiteral("10,1"));
        VerificationPoint second = samplePoint(s, QStringLiteral("20.5"), std::nullopt, 2000);
        QVERIFY2(store.recordPoint(s.id, first), qPrintable(store.lastError()));
        QVERIFY(store.recordPoint(s.id, second));
        QCOMPARE(first.number, 1);
        QCOMPARE(second.number, 2);
        store.close();

        QVERIFY(store.open(m_path));
        std::optional<VerificationSession> back = theOpenSession(store);
        QVERIFY(back);
        s.points = {first, second};
        const VerificationSession &b = *back;
        QCOMPARE(b.id, s.id);
        QCOMPARE(b.state, SessionState::Open);
        QCOMPARE(b.startedUtc, Start);
        QVERIFY(!b.finishedUtc.isValid());
        QCOMPARE(
            QStringList({b.operatorName, b.labName, b.uutModel, b.uutSerial, b.customer,
                         b.temperatureC, b.humidityPercent, b.vrcDesignation, b.vrcFirmware,
                         b.programName, b.tolerancePercent, b.uncertaintyPercent, b.decisionRule}),
            QStringList({s.operatorName, s.labName, s.uutModel, s.uutSerial, s.customer,
                         s.temperatureC, s.humidityPercent, s.vrcDesignation, s.vrcFirmware,
                         s.programName, s.tolerancePercent, s.uncertaintyPercent,
                         QStringLiteral("simple acceptance")}));
        QCOMPARE(b.vrcSerial, s.vrcSerial);
        QCOMPARE(b.vrcType, s.vrcType);
        QCOMPARE(b.vrcImageSum, s.vrcImageSum);
        QCOMPARE(b.programSlot, 5);
        QCOMPARE(b.toleranceDigits, 2);
        QCOMPARE(b.points.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const VerificationPoint &p = b.points[i];
            const VerificationPoint &e = s.points[i];
            QCOMPARE(p.number, e.number);
            QCOMPARE(p.voltageV, e.voltageV);
            QCOMPARE(p.nominal10k, e.nominal10k);
            QCOMPARE(p.readingText, e.readingText);
            QCOMPARE(p.readingUnitPower, e.readingUnitPower);
            QCOMPARE(p.readingOhms, e.readingOhms);
            QCOMPARE(p.errorPercent, e.errorPercent);
            QCOMPARE(p.limitPercent, e.limitPercent);
            QCOMPARE(p.pass, e.pass);
            QCOMPARE(p.struck, false);
            QCOMPARE(p.takenUtc, e.takenUtc);
        }

        RawSql raw(m_path);
        QCOMPARE(raw.rows(QStringLiteral("PRAGMA user_version")),
                 QStringList {QString::number(ResultsSchema::Version)});
        QCOMPARE(raw.rows(QStringLiteral("PRAGMA journal_mode")),
                 QStringList {QStringLiteral("wal")});
        QCOMPARE(raw.rows(QStringLiteral("SELECT method, program_slot FROM sessions")),
                 QStringList {QStringLiteral("program|5")});
    }

    void defaultPathBesideTheBackups()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        const QString expected = m_dir->filePath(QStringLiteral("data/Kavrin/QX/results.sqlite"));
        QCOMPARE(ResultsStore::defaultPath(), expected);
        {
            ResultsStore store;
            QVERIFY2(store.open(), qPrintable(store.lastError()));
            QCOMPARE(store.path(), expected);
        }
        QVERIFY(QFile::exists(expected));
        qputenv("XDG_DATA_HOME", saved);
    }

    // Two stores in one process, on one file and on another, each with its
    // own connection; two windows each record a session of their own.
    void storesSideBySide()
    {
        ResultsStore a, b, c;
        QVERIFY(a.open(m_path));
        QVERIFY(b.open(m_path));
        QVERIFY(c.open(m_dir->filePath(QStringLiteral("other.sqlite"))));
        VerificationSession s = sampleSession();
        QVERIFY(a.startSession(s));
        VerificationPoint p = samplePoint(s, QStringLiteral("10"));
        QVERIFY(b.recordPoint(s.id, p));
        std::optional<VerificationSession> open = theOpenSession(a);
        QVERIFY(open);
        QCOMPARE(open->points.size(), 1);
        QVERIFY(!theOpenSession(c));
        VerificationSession another = sampleSession(QStringLiteral("MG-0043"));
        another.startedUtc = Start.addSecs(1);
        QVERIFY2(b.startSession(another), qPrintable(b.lastError()));
        QList<VerificationSession> both;
        QVERIFY(a.openSessions(both));
        QCOMPARE(both.size(), 2);
        QCOMPARE(both[0].id, s.id); // oldest first
        QCOMPARE(both[1].id, another.id);
        QVERIFY(!b.startSession(another)); // never replaced
    }

    void olderFilesAreMigrated()
    {
        // An empty file is a database of version 0.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QFile empty(m_path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        ResultsStore store;
        QVERIFY2(store.open(m_path), qPrintable(store.lastError()));
        VerificationSession s = sampleSession();
        QVERIFY(store.startSession(s));
        QCOMPARE(RawSql(m_path).rows(QStringLiteral("PRAGMA user_version")),
                 QStringList {QString::number(ResultsSchema::Version)});
    }

    // A newer program still running has its version in the log, not yet in the file.
    void newerVersionInTheLogIsRefused()
    {
        {
            ResultsStore store;
            QVERIFY(store.open(m_path));
            VerificationSession s = sampleSession();
            QVERIFY(store.startSession(s));
        }
        RawSql newer(m_path);
        QVERIFY(
            newer.exec(QStringLiteral("PRAGMA user_version = %1").arg(ResultsSchema::Version + 1)));
        QVERIFY(QFileInfo(m_path + QStringLiteral("-wal")).size() > 0);
        const QByteArray before = fileBytes(m_path);
        ResultsStore store;
        QVERIFY(!store.open(m_path));
        QVERIFY2(store.lastError().contains(QStringLiteral("newer version")),
                 qPrintable(store.lastError()));
        QVERIFY(fileBytes(m_path) == before);
    }

    // What the program refuses, the database refuses too: statements issued
    // directly, on a connection of their own, abort and change nothing.
    void databaseRefusesChanges_data()
    {
        QTest::addColumn<QString>("sql");
        const char *closed = "(SELECT id FROM sessions WHERE state = 'finished')";
        const char *open = "(SELECT id FROM sessions WHERE state = 'open')";
        const auto row = [](const char *name, const QString &sql) {
            QTest::newRow(name) << sql;
        };
        row("delete a session", QStringLiteral("DELETE FROM sessions"));
        row("delete a point", QStringLiteral("DELETE FROM points WHERE session_id = %1").arg(open));
        row("change a finished session",
            QStringLiteral("UPDATE sessions SET customer = 'x' WHERE id = %1").arg(closed));
        row("reopen a finished session",
            QStringLiteral("UPDATE sessions SET state = 'open' WHERE id = %1").arg(closed));
        row("withdraw without a reason",
            QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = 'now'"
                           " WHERE id = %1")
                .arg(closed));
        row("withdraw with a blank reason",
            QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = 'now',"
                           " withdrawal_reason = '  ' WHERE id = %1")
                .arg(closed));
        row("withdraw and change",
            QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = 'now',"
                           " withdrawal_reason = 'typo', uut_serial = 'x' WHERE id = %1")
                .arg(closed));
        row("withdraw an open session",
            QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = 'now',"
                           " withdrawal_reason = 'typo' WHERE id = %1")
                .arg(open));
        row("change an open session's reference",
            QStringLiteral("UPDATE sessions SET vrc_serial = 1 WHERE id = %1").arg(open));
        row("change an open session's tolerance",
            QStringLiteral("UPDATE sessions SET tolerance_percent = '5' WHERE id = %1").arg(open));
        row("change an open session's digits",
            QStringLiteral("UPDATE sessions SET tolerance_digits = 9 WHERE id = %1").arg(open));
        row("change an open session's uncertainty",
            QStringLiteral("UPDATE sessions SET uncertainty_percent = '1' WHERE id = %1")
                .arg(open));
        row("change an open session's laboratory",
            QStringLiteral("UPDATE sessions SET lab_name = 'x', lab_address = 'y' WHERE id = %1")
                .arg(open));
        row("strike without a reason",
            QStringLiteral("UPDATE points SET struck = 1, struck_utc = 'now', struck_by = 'x'"
                           " WHERE session_id = %1 AND number = 2")
                .arg(open));
        row("strike without a time",
            QStringLiteral("UPDATE points SET struck = 1, struck_reason = 'x', struck_by = 'x'"
                           " WHERE session_id = %1 AND number = 2")
                .arg(open));
        row("change a strike's reason",
            QStringLiteral("UPDATE points SET struck_reason = 'other' WHERE session_id = %1"
                           " AND number = 1")
                .arg(open));
        row("change a point's source",
            QStringLiteral("UPDATE points SET program_slot = 3 WHERE session_id = %1").arg(open));
        row("record a point struck out",
            QStringLiteral("INSERT INTO points (session_id, number, nominal_10k, reading_text,"
                           " reading_unit_power, reading_ohms, error_percent, limit_percent, pass,"
                           " struck, taken_utc) VALUES (%1, 9, 1000, '10', 6, 1e7, 0, 1, 1, 1,"
                           " 'now')")
                .arg(open));
        row("delete an event", QStringLiteral("DELETE FROM session_events"));
        row("change an event", QStringLiteral("UPDATE session_events SET detail = 'x'"));
        row("add an event to a finished session",
            QStringLiteral("INSERT INTO session_events VALUES (%1, 1, 'resumed', 'now', 'x')")
                .arg(closed));
        row("change a finished session's point",
            QStringLiteral("UPDATE points SET reading_text = '1' WHERE session_id = %1")
                .arg(closed));
        row("strike a finished session's point",
            QStringLiteral("UPDATE points SET struck = 1 WHERE session_id = %1").arg(closed));
        row("add a point to a finished session",
            QStringLiteral("INSERT INTO points (session_id, number, nominal_10k, reading_text,"
                           " reading_unit_power, reading_ohms, error_percent, limit_percent, pass,"
                           " struck, taken_utc) SELECT session_id, 9, nominal_10k,"
                           " reading_text, reading_unit_power, reading_ohms, error_percent,"
                           " limit_percent, pass, 0, taken_utc FROM points"
                           " WHERE session_id = %1")
                .arg(closed));
        row("replace a session",
            QStringLiteral("INSERT OR REPLACE INTO sessions SELECT * FROM sessions WHERE id = %1")
                .arg(closed));
        row("replace a point of an open session",
            QStringLiteral("INSERT OR REPLACE INTO points (session_id, number, nominal_10k,"
                           " reading_text, reading_unit_power, reading_ohms, error_percent,"
                           " limit_percent, pass, struck, taken_utc) SELECT session_id, number,"
                           " nominal_10k, '5', reading_unit_power, reading_ohms, error_percent,"
                           " limit_percent, pass, 0, taken_utc FROM points"
                           " WHERE session_id = %1 AND number = 2")
                .arg(open));
        row("change an open session's point",
            QStringLiteral("UPDATE points SET pass = 1 - pass WHERE session_id = %1").arg(open));
        row("unstrike a point",
            QStringLiteral("UPDATE points SET struck = 0 WHERE session_id = %1 AND number = 1")
                .arg(open));
    }

    void databaseRefusesChanges()
    {
        QFETCH(QString, sql);
        ResultsStore store;
        QVERIFY(store.open(m_path));
        VerificationSession finished = sampleSession();
        QVERIFY(store.startSession(finished));
        VerificationPoint p = samplePoint(finished, QStringLiteral("10"));
        QVERIFY(store.recordPoint(finished.id, p));
        QVERIFY(store.finishSession(finished.id, Start.addSecs(600)));
        VerificationSession open = sampleSession(QStringLiteral("MG-0043"));
        QVERIFY(store.startSession(open));
        QVERIFY(store.recordPoint(open.id, p));
        QVERIFY(
            store.strikePoint(open.id, 1, QStringLiteral("misread"), QStringLiteral("Ivanova")));
        VerificationPoint second = samplePoint(open, QStringLiteral("10"));
        QVERIFY(store.recordPoint(open.id, second));
        SessionEvent resumed;
        resumed.detail = QStringLiteral("vrc-panel, bench-3");
        QVERIFY(store.addEvent(open.id, resumed));

        RawSql raw(m_path);
        const QString dump = QStringLiteral("SELECT * FROM sessions ORDER BY id");
        const QString dumpPoints
            = QStringLiteral("SELECT * FROM points ORDER BY session_id, number");
        const QString dumpEvents = QStringLiteral("SELECT * FROM session_events");
        const QStringList sessionsBefore = raw.rows(dump);
        const QStringList pointsBefore = raw.rows(dumpPoints);
        const QStringList eventsBefore = raw.rows(dumpEvents);
        QCOMPARE(sessionsBefore.size(), 2);
        QCOMPARE(eventsBefore.size(), 1);
        QString error;
        QVERIFY2(!raw.exec(sql, &error), "the statement went through");
        QVERIFY2(!error.isEmpty(), qPrintable(error));
        QCOMPARE(raw.rows(dump), sessionsBefore);
        QCOMPARE(raw.rows(dumpPoints), pointsBefore);
        QCOMPARE(raw.rows(dumpEvents), eventsBefore);
    }

    // The one change a closed session admits.
    void finishedSessionWithdrawnWithAReason()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        VerificationSession s = sampleSession();
        QVERIFY(store.startSession(s));
        QVERIFY(!store.withdrawSession(s.id, QStringLiteral("wrong UUT"), Start));
        QVERIFY(store.finishSession(s.id, Start.addSecs(600)));
        QVERIFY(!store.abandonSession(s.id, Start));
        QVERIFY(!store.withdrawSession(s.id, QStringLiteral(" "), Start));
        QVERIFY(store.lastError().contains(QStringLiteral("reason")));
        QVERIFY2(store.withdrawSession(s.id, QStringLiteral("wrong UUT"), Start.addDays(1)),
                 qPrintable(store.lastError()));
        QVERIFY(!store.withdrawSession(s.id, QStringLiteral("again"), Start.addDays(2)));
        std::optional<VerificationSession> back;
        QVERIFY(store.loadSession(s.id, back));
        QCOMPARE(back->state, SessionState::Withdrawn);
        QCOMPARE(back->withdrawalReason, QStringLiteral("wrong UUT"));
        QCOMPARE(back->withdrawnUtc, Start.addDays(1));
        QCOMPARE(back->finishedUtc, Start.addSecs(600));

        // The same change made directly is admitted by the database as well.
        VerificationSession other = sampleSession();
        QVERIFY(store.startSession(other));
        QVERIFY(store.finishSession(other.id, Start));
        QString error;
        QVERIFY2(RawSql(m_path).exec(
                     QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = 'x',"
                                    " withdrawal_reason = 'duplicate' WHERE id = '%1'")
                         .arg(other.id.toString(QUuid::WithoutBraces)),
                     &error),
                 qPrintable(error));
    }

    void struckPointsLeaveTheVerdict()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        VerificationSession s = sampleSession();
        QVERIFY(store.startSession(s));
        for (const char *reading : {"10", "13", "10.1"}) {
            VerificationPoint p = samplePoint(s, QLatin1String(reading));
            QVERIFY(store.recordPoint(s.id, p));
        }
        std::optional<VerificationSession> back = theOpenSession(store);
        QCOMPARE(verdict(back->points), Verdict::Fail);
        const QString why = QStringLiteral("range switched while reading");
        const QString by = QStringLiteral("Ivanova");
        const QDateTime when = Start.addSecs(200);
        QVERIFY(!store.strikePoint(s.id, 2, QStringLiteral("  "), by, when)); // no reason
        QVERIFY(store.lastError().contains(QStringLiteral("reason")));
        QVERIFY2(store.strikePoint(s.id, 2, why, by, when), qPrintable(store.lastError()));
        QVERIFY(!store.strikePoint(s.id, 2, why, by, when));
        QVERIFY(!store.strikePoint(s.id, 4, why, by, when));
        back = theOpenSession(store);
        QCOMPARE(back->points.size(), 3);
        QVERIFY(back->points[1].struck);
        QCOMPARE(back->points[1].struckReason, why);
        QCOMPARE(back->points[1].struckBy, by);
        QCOMPARE(back->points[1].struckUtc, when);
        QVERIFY(!back->points[0].struckUtc.isValid());
        QCOMPARE(verdict(back->points), Verdict::Pass);
        QVERIFY(store.setMethod(s.id, 0, QString()));
        QVERIFY(!store.setMethod(s.id, 11, QStringLiteral("P11")));
        QVERIFY(store.loadSession(s.id, back));
        QVERIFY(back->isManual());
        QVERIFY(store.abandonSession(s.id, Start.addSecs(60)));
        QVERIFY(!store.strikePoint(s.id, 1, why, by, when));
        VerificationPoint late = samplePoint(s, QStringLiteral("10"));
        QVERIFY(!store.recordPoint(s.id, late));
        QVERIFY(!theOpenSession(store));
    }

    void historyOfAUut()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QList<QUuid> ids;
        for (int i = 0; i < 3; ++i) {
            VerificationSession s
                = sampleSession(i == 1 ? QStringLiteral("other") : QStringLiteral("MG-0042"));
            s.startedUtc = Start.addDays(i);
            s.customer = QStringLiteral("customer %1").arg(i);
            QVERIFY(store.startSession(s));
            QVERIFY(i == 2 ? store.abandonSession(s.id, s.startedUtc)
                           : store.finishSession(s.id, s.startedUtc));
            ids.append(s.id);
        }
        QList<VerificationSession> list;
        QVERIFY(store.sessionsOfUut(QStringLiteral("MG-0042"), list));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, ids[2]);
        QCOMPARE(list[1].id, ids[0]);
        std::optional<VerificationSession> latest;
        QVERIFY(store.latestOfUut(QStringLiteral("MG-0042"), latest));
        QCOMPARE(latest->customer, QStringLiteral("customer 2"));
        QVERIFY(store.latestOfUut(QStringLiteral("nobody"), latest));
        QVERIFY(!latest);
    }

    // No query of the store reads a whole table.
    void everyReadUsesAnIndex()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        RawSql raw(m_path);
        for (ResultsSchema::Read read : ResultsSchema::AllReads) {
            const QString sql = ResultsSchema::readQuery(read).replace(u'?', QStringLiteral("'x'"));
            const QStringList plan = raw.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            QVERIFY2(!plan.isEmpty() && !plan.join(u'\n').contains(QStringLiteral("SCAN")),
                     qPrintable(sql + u'\n' + plan.join(u'\n')));
        }
    }

    void listsPagesOfTheHistory_data()
    {
        QTest::addColumn<SessionFilter>("filter");
        QTest::addColumn<QByteArray>("expected"); // newest first
        const auto day = [](int d) {
            return Start.addDays(d);
        };
        const auto row = [](const char *name, const SessionFilter &f, const char *expected) {
            QTest::newRow(name) << f << QByteArray(expected);
        };
        using V = SessionFilter::Verdict;
        const QString none;
        row("all", {}, "hgfedcba");
        row("one UUT", {"MG-1", none, {}, {}, V::Any}, "hdca");
        row("unknown UUT", {"MG-9", none, {}, {}, V::Any}, "");
        row("one customer", {none, "Volt", {}, {}, V::Any}, "hfcb");
        row("UUT and customer", {"MG-1", "Energo", {}, {}, V::Any}, "da");
        row("from a day on", {none, none, day(2), {}, V::Any}, "hgfedc");
        row("before a day", {none, none, {}, day(4), V::Any}, "dcba");
        row("between", {none, none, day(1), day(5), V::Any}, "fedcb");
        row("passed", {none, none, {}, {}, V::Pass}, "gca");
        row("failed", {none, none, {}, {}, V::Fail}, "fb");
        row("open", {none, none, {}, {}, V::Open}, "h");
        row("passed for a customer", {none, "Energo", {}, {}, V::Pass}, "ga");
        row("failed, one UUT, from a day", {"MG-3", none, day(4), {}, V::Fail}, "f");
    }

    // Paged by key, a page at a time of any size, the list is the same.
    void listsPagesOfTheHistory()
    {
        QFETCH(SessionFilter, filter);
        QFETCH(QByteArray, expected);
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QVERIFY2(buildHistory(store), qPrintable(store.lastError()));
        for (int limit : {1, 3, ResultsStore::MaxPage}) {
            QByteArray listed;
            std::optional<SessionKey> after;
            QList<SessionSummary> page;
            do {
                QVERIFY2(store.listSessions(filter, after, limit, page),
                         qPrintable(store.lastError()));
                QVERIFY(page.size() <= limit);
                for (const SessionSummary &row : std::as_const(page)) {
                    listed += historyName(row.session.id);
                    QVERIFY(row.session.points.isEmpty());
                    // The database's verdict is the one the loaded points give.
                    std::optional<VerificationSession> loaded;
                    QVERIFY(store.loadSession(row.session.id, loaded));
                    QCOMPARE(row.verdict, sessionVerdict(*loaded));
                    QCOMPARE(row.session.customer, loaded->customer);
                    QCOMPARE(row.session.startedUtc, loaded->startedUtc);
                }
                if (!page.isEmpty())
                    after = SessionKey {page.last().session.startedUtc, page.last().session.id};
            } while (page.size() == limit);
            QCOMPARE(listed, expected);
        }
        QList<SessionSummary> page;
        QVERIFY(!store.listSessions(filter, std::nullopt, 0, page));
        QVERIFY(!store.listSessions(filter, std::nullopt, ResultsStore::MaxPage + 1, page));
    }

    void verdictOfEachKindOfSession()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QVERIFY(buildHistory(store));
        for (const HistoryEntry &e : History) {
            std::optional<VerificationSession> s;
            QVERIFY(store.loadSession(QUuid::fromString(QLatin1String(e.id)), s));
            QVERIFY2(sessionVerdict(*s) == e.verdict, &e.name);
        }
    }

    void findsSessionsByIdPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QByteArray>("expected"); // in the order of the UUIDs
        QTest::newRow("first group") << "1a2b3c4d" << QByteArray("abc");
        QTest::newRow("into the second group") << "1a2b3c4d5e" << QByteArray("ab");
        QTest::newRow("upper case") << "1A2B3C4D5E02" << QByteArray("b");
        QTest::newRow("whole") << "1a2b3c4d600040008000000000000000" << QByteArray("c");
        QTest::newRow("one digit") << "e" << QByteArray("e");
        QTest::newRow("none") << "1a2b3c4d7" << QByteArray("");
    }

    void findsSessionsByIdPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QByteArray, expected);
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QVERIFY(buildHistory(store));
        QList<QUuid> ids;
        QVERIFY2(store.findSessionsByIdPrefix(prefix, ids), qPrintable(store.lastError()));
        QByteArray found;
        for (const QUuid &id : std::as_const(ids))
            found += historyName(id);
        QCOMPARE(found, expected);
    }

    void idPrefixesThatAreNotHexDigitsAreRefused()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QList<QUuid> ids;
        for (const char *prefix :
             {"", "1a2b-3c", "{1a2b", "1a2g", "%", "1a2b3c4d5e01400080000000000000000", "١٢٣٤"}) {
            QVERIFY2(!store.findSessionsByIdPrefix(QString::fromUtf8(prefix), ids), prefix);
            QVERIFY(store.lastError().contains(QStringLiteral("hex digits")));
        }
    }

    // A database of the first version, as the program before wrote it, gains
    // the indexes of the history, the outbox and the record's later columns,
    // and keeps its sessions.
    void versionOneDatabaseIsMigrated()
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        const QString finished = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000001");
        const QString open = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000002");
        {
            RawSql raw(m_path);
            for (const QString &sql : ResultsSchema::migration(1))
                QVERIFY2(raw.exec(sql), qPrintable(sql));
            // The first version kept one session open at a time.
            for (const QString &id : {finished, open}) {
                QVERIFY(raw.exec(
                    QStringLiteral(
                        "INSERT INTO sessions VALUES ('%1', 'open', '2026-03-02T09:30:00.000Z',"
                        " NULL, 'Ivanova', 'Lab 3', 'ES0202', 'MG-1', 'Energo', '21,5', '48', 7,"
                        " 1, 'VRC-R1', '2.63', 99, 'program', 5, 'HV', '1.5', 2, '0.05',"
                        " 'simple acceptance', NULL, NULL)")
                        .arg(id)));
                QVERIFY(raw.exec(QStringLiteral("INSERT INTO points VALUES ('%1', 1, 1000, 1000,"
                                                "'13', 6, 13000000, 30, 1.52, 0, 0,"
                                                " '2026-03-02T09:31:00.000Z')")
                                     .arg(id)));
                if (id == finished)
                    QVERIFY(raw.exec(QStringLiteral("UPDATE sessions SET state = 'finished',"
                                                    " finished_utc = '2026-03-02T09:40:00.000Z'"
                                                    " WHERE id = '%1'")
                                         .arg(id)));
            }
            QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 1")));
            QVERIFY(raw.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        }
        // Only the program that records brings a database up to date.
        {
            ResultsStore reader;
            QVERIFY(!reader.open(m_path, ResultsStore::Mode::ReadOnly));
            QVERIFY2(reader.lastError().contains(QStringLiteral("older version")),
                     qPrintable(reader.lastError()));
        }

        ResultsStore store;
        QVERIFY2(store.open(m_path), qPrintable(store.lastError()));
        RawSql raw(m_path);
        QCOMPARE(raw.rows(QStringLiteral("PRAGMA user_version")),
                 QStringList {QString::number(ResultsSchema::Version)});
        QCOMPARE(raw.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"
                                         " AND name NOT LIKE 'sqlite_%' ORDER BY name")),
                 QStringList({"open_sessions", "outbox_by_session", "outbox_waiting",
                              "points_by_verdict", "sessions_by_customer", "sessions_by_start",
                              "sessions_by_uut"}));
        // A session closed before the outbox is queued by the migration.
        QCOMPARE(raw.rows(QStringLiteral("SELECT kind, session_id FROM outbox")),
                 QStringList {QStringLiteral("session|") + finished});
        QList<SessionSummary> page;
        QVERIFY(store.listSessions({}, std::nullopt, 10, page));
        QCOMPARE(page.size(), 2);
        std::optional<VerificationSession> old;
        QVERIFY(store.loadSession(QUuid::fromString(finished), old));
        QCOMPARE(sessionVerdict(*old), SessionVerdict::Fail);
        QVERIFY(!old->labAddress); // not recorded then
        QCOMPARE(old->points.at(0).source, PointSource::Unknown);

        // The open one goes on under this version's rules.
        const QUuid openId = QUuid::fromString(open);
        QVERIFY2(store.strikePoint(openId, 1, QStringLiteral("misread"), QStringLiteral("Ivanova")),
                 qPrintable(store.lastError()));
        QVERIFY(store.loadSession(openId, old));
        VerificationPoint next = samplePoint(*old, QStringLiteral("10"));
        next.source = PointSource::Entry;
        QVERIFY2(store.recordPoint(openId, next), qPrintable(store.lastError()));
        QCOMPARE(next.number, 2);
        QVERIFY(!raw.exec(QStringLiteral("UPDATE sessions SET tolerance_percent = '9'")));
        QVERIFY(!raw.exec(QStringLiteral("DELETE FROM sessions")));
    }

    // Each combination of filters reads a range of an index, and sorts
    // nothing but the one open session.
    void everyListUsesAnIndex()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        RawSql raw(m_path);
        using V = SessionFilter::Verdict;
        for (int set = 0; set < 32; ++set) {
            for (V verdict : {V::Any, V::Pass, V::Fail, V::Open}) {
                SessionFilter f;
                f.pendingOnly = set & 16;
                f.uutSerial = set & 1 ? QStringLiteral("x") : QString();
                f.customer = set & 2 ? QStringLiteral("x") : QString();
                f.startedFrom = set & 4 ? Start : QDateTime();
                f.startedBefore = set & 8 ? Start : QDateTime();
                f.verdict = verdict;
                const QString sql = ResultsSchema::listQuery(f, QStringLiteral("sessions"),
                                                             {ResultsSchema::pendingColumn()})
                                        .replace(u'?', QStringLiteral("'x'"));
                const QString plan
                    = raw.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql).join(u'\n');
                QVERIFY2(
                    plan.contains(QStringLiteral("SEARCH s USING"))
                        && !plan.contains(QStringLiteral("SCAN"))
                        && (verdict == V::Open || !plan.contains(QStringLiteral("TEMP B-TREE"))),
                    qPrintable(sql + u'\n' + plan));
            }
        }
    }

    // Closing and withdrawing queue for the lab's server in their own
    // transaction, in order; the queue is worked from its head, a refusal
    // leaves the rest going, and nothing queued is ever lost or changed.
    void outboxQueuesInOrder()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        QVERIFY(buildHistory(store));
        RawSql raw(m_path);
        // Finished, abandoned and withdrawn sessions each queue once, and a
        // withdrawal after its session; an open one nothing.
        const QStringList queued = raw.rows(QStringLiteral("SELECT kind FROM outbox ORDER BY seq"));
        int closed = 0;
        int withdrawn = 0;
        for (const HistoryEntry &e : History) {
            closed += QLatin1String(e.end).isEmpty() ? 0 : 1;
            withdrawn += QLatin1String(e.end) == QLatin1String("withdraw") ? 1 : 0;
        }
        QCOMPARE(queued.count(QStringLiteral("session")), closed);
        QCOMPARE(queued.count(QStringLiteral("withdrawal")), withdrawn);

        // A close that fails queues nothing.
        const int before = int(queued.size());
        QVERIFY(!store.finishSession(QUuid::createUuid(), Start));
        QVERIFY(!store.withdrawSession(QUuid::createUuid(), QStringLiteral("x"), Start));
        QCOMPARE(raw.rows(QStringLiteral("SELECT count(*) FROM outbox")).value(0).toInt(), before);

        OutboxCounts counts;
        QVERIFY(store.outboxCounts(counts));
        QCOMPARE(counts.unpushed, before);
        QCOMPARE(counts.refused, 0);

        std::optional<OutboxItem> first;
        QVERIFY(store.nextInOutbox(first));
        QVERIFY(first);
        QVERIFY(store.noteFailedPush(first->seq, QStringLiteral("no route to host")));
        std::optional<OutboxItem> again;
        QVERIFY(store.nextInOutbox(again));
        QCOMPARE(again->seq, first->seq); // still the head: pushes go in order
        QCOMPARE(again->attempts, 1);
        QVERIFY(store.markRefused(first->seq, QStringLiteral("differs on the server"),
                                  Start.addDays(9)));
        std::optional<OutboxItem> second;
        QVERIFY(store.nextInOutbox(second));
        QVERIFY(second->seq > first->seq);
        QVERIFY(store.markPushed(second->seq, Start.addDays(9)));
        QVERIFY(!store.markPushed(second->seq, Start.addDays(9))); // once
        QVERIFY(store.outboxCounts(counts));
        QCOMPARE(counts.unpushed, before - 1);
        QCOMPARE(counts.refused, 1);
        QString refusal;
        QVERIFY(store.lastRefusal(refusal));
        QCOMPARE(refusal, QStringLiteral("differs on the server"));

        // The list says what is not on the server, and lists only that on asking.
        QList<SessionSummary> page;
        QVERIFY(store.listSessions({}, std::nullopt, 100, page));
        QStringList pending;
        for (const SessionSummary &row : std::as_const(page)) {
            if (row.pending)
                pending << row.session.id.toString(QUuid::WithoutBraces);
        }
        QStringList expected
            = raw.rows(QStringLiteral("SELECT id FROM sessions WHERE state = 'open' OR id IN"
                                      " (SELECT session_id FROM outbox WHERE pushed_utc IS NULL)"));
        QCOMPARE(pending.size(), expected.size());
        for (const QString &id : std::as_const(expected))
            QVERIFY(pending.contains(id));
        QVERIFY(expected.size() < page.size());
        SessionFilter onlyPending;
        onlyPending.pendingOnly = true;
        QVERIFY(store.listSessions(onlyPending, std::nullopt, 100, page));
        QCOMPARE(page.size(), pending.size());
        for (const SessionSummary &row : std::as_const(page))
            QVERIFY(pending.contains(row.session.id.toString(QUuid::WithoutBraces)));

        // The database itself keeps the queue.
        QVERIFY(!raw.exec(QStringLiteral("DELETE FROM outbox")));
        QVERIFY(!raw.exec(
            QStringLiteral("UPDATE outbox SET pushed_utc = NULL WHERE seq = %1").arg(second->seq)));
        QVERIFY(!raw.exec(QStringLiteral("UPDATE outbox SET session_id = 'x' WHERE seq = %1")
                              .arg(again->seq + 2)));
    }

    void fullDiskFailsThePoint()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        VerificationSession s = sampleSession();
        QVERIFY(store.startSession(s));
        VerificationPoint p = samplePoint(s, QStringLiteral("10"));
        QVERIFY(store.recordPoint(s.id, p));
        const QString log = m_path + QStringLiteral("-wal");
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            const FileSizeLimit full(qint64(QFileInfo(log).size()));
            VerificationPoint lost = samplePoint(s, QStringLiteral("11"));
            QVERIFY(!store.recordPoint(s.id, lost));
            QVERIFY2(store.lastError().startsWith(QStringLiteral("The point cannot be recorded:")),
                     qPrintable(store.lastError()));
        }
        VerificationPoint next = samplePoint(s, QStringLiteral("12"));
        QVERIFY2(store.recordPoint(s.id, next), qPrintable(store.lastError()));
        std::optional<VerificationSession> back = theOpenSession(store);
        QCOMPARE(back->points.size(), 2);
        QCOMPARE(back->points[1].readingText, QStringLiteral("12"));
    }

    // A process killed at any moment keeps every point it committed, while
    // it opens the database again beside its own connection (as the window's
    // results-server thread and history do) and another program reads and
    // closes it over and over: each acknowledged point is visible to that
    // program at once, and none is lost after the kill.
    void pointsSurviveAKilledProcess()
    {
        VerificationSession s = sampleSession();
        {
            ResultsStore store;
            QVERIFY(store.open(m_path));
            QVERIFY(store.startSession(s));
        }
        QProcess recorder;
        // Pushing to a results server that cannot be reached, as a window would.
        recorder.start(QStringLiteral(RECORDER_PATH),
                       {QStringLiteral("record"), m_path,
                        QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2")});
        QVERIFY(recorder.waitForStarted());
        const auto stop = qScopeGuard([&recorder] {
            recorder.kill();
            recorder.waitForFinished();
        });
        int committed = 0;
        while (committed < 60 && recorder.waitForReadyRead(10000)) {
            while (recorder.canReadLine())
                committed = recorder.readLine().trimmed().toInt();
            // Another program (sqlite3, say) opens, reads and closes: were the
            // recorder's locks lost, it would take itself for the last one and
            // fold the log away under the recorder.
            const int seen = RawSql(m_path)
                                 .rows(QStringLiteral("SELECT count(*) FROM points"))
                                 .value(0)
                                 .toInt();
            QVERIFY2(seen >= committed,
                     qPrintable(QStringLiteral("%1 of %2").arg(seen).arg(committed)));
        }
        QVERIFY2(committed >= 60, recorder.readAllStandardError().constData());
        recorder.kill(); // SIGKILL, wherever it is
        QVERIFY(recorder.waitForFinished());
        QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

        ResultsStore store;
        QVERIFY2(store.open(m_path), qPrintable(store.lastError()));
        std::optional<VerificationSession> back = theOpenSession(store);
        QVERIFY(back);
        QCOMPARE(back->id, s.id);
        QVERIFY(back->points.size() >= committed);
        for (int i = 0; i < back->points.size(); ++i) {
            const VerificationPoint &p = back->points[i];
            QCOMPARE(p.number, i + 1);
            QCOMPARE(p.readingText, QString::number(1000 + (i + 1) % 7));
            QCOMPARE(p.nominal10k, qint64(1000 + (i + 1) % 5));
        }
        VerificationPoint more = samplePoint(s, QStringLiteral("10"));
        QVERIFY(store.recordPoint(s.id, more));
        QCOMPARE(more.number, int(back->points.size()) + 1);
    }

    // Files the store does not take are refused as they are, whether opened
    // to record or only to read, and left byte for byte as they were.
    void refusedFilesAreLeftByteIdentical_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version") << "newer"
                                       << "newer version";
        QTest::newRow("not a database") << "garbage"
                                        << "not a results database";
        QTest::newRow("another program's tables") << "foreign"
                                                  << "tables of another program (customers)";
        QTest::newRow("another program's, with a version") << "foreign versioned"
                                                           << "tables of another program";
        QTest::newRow("ours beside another's") << "mixed"
                                               << "tables of another program (notes)";
        QTest::newRow("cut short") << "truncated"
                                   << "is damaged";
    }

    void refusedFilesAreLeftByteIdentical()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        if (kind == QLatin1String("garbage")) {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(8192, 'x')) == 8192);
        } else if (kind.startsWith(QLatin1String("foreign"))) {
            RawSql raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE customers (name TEXT)")));
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO customers VALUES ('Energo')")));
            if (kind.endsWith(QLatin1String("versioned")))
                QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 2")));
        } else {
            {
                ResultsStore store;
                QVERIFY(store.open(m_path));
                VerificationSession s = sampleSession();
                QVERIFY(store.startSession(s));
                // Enough points for the file to span many pages.
                for (int i = 0; i < 400; ++i) {
                    VerificationPoint p = samplePoint(s, QStringLiteral("10"));
                    QVERIFY(store.recordPoint(s.id, p));
                }
            }
            RawSql raw(m_path);
            if (kind == QLatin1String("newer"))
                QVERIFY(raw.exec(
                    QStringLiteral("PRAGMA user_version = %1").arg(ResultsSchema::Version + 1)));
            if (kind == QLatin1String("mixed"))
                QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        }
        // Every connection closed: the log is folded into the file.
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")));
        if (kind == QLatin1String("truncated")) {
            QFile f(m_path);
            QVERIFY(f.resize(f.size() / 2));
        }
        const QByteArray before = fileBytes(m_path);
        const QStringList filesBefore
            = QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files);
        for (ResultsStore::Mode mode :
             {ResultsStore::Mode::ReadWrite, ResultsStore::Mode::ReadOnly}) {
            ResultsStore store;
            QVERIFY(!store.open(m_path, mode));
            QVERIFY2(store.lastError().contains(message), qPrintable(store.lastError()));
            QVERIFY(store.lastError().contains(QDir::toNativeSeparators(m_path)));
            QCOMPARE(store.lastFailure() == ResultsStore::Failure::Damaged,
                     kind == QLatin1String("truncated") || kind == QLatin1String("garbage"));
            QVERIFY(!store.isOpen());
            VerificationSession s = sampleSession();
            QVERIFY(!store.startSession(s));
        }
        QVERIFY(fileBytes(m_path) == before);
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), filesBefore);
    }

    // Read-only, nothing is created or written: a missing file stays
    // missing, an empty database holds no sessions, and a store opened to
    // read refuses to write.
    void readOnlyWritesNothing()
    {
        ResultsStore store;
        QVERIFY(!store.open(m_path, ResultsStore::Mode::ReadOnly));
        QVERIFY(!QFileInfo::exists(QFileInfo(m_path).absolutePath()));

        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QFile empty(m_path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY2(store.open(m_path, ResultsStore::Mode::ReadOnly), qPrintable(store.lastError()));
        QList<SessionSummary> page;
        QVERIFY(store.listSessions({}, std::nullopt, 10, page));
        QVERIFY(page.isEmpty());
        QList<QUuid> ids;
        QVERIFY(store.findSessionsByIdPrefix(QStringLiteral("1a2b"), ids));
        VerificationSession s = sampleSession();
        QVERIFY(!store.startSession(s));
        store.close();
        QCOMPARE(QFileInfo(m_path).size(), 0);
    }

    // An archive in a folder nobody may write to, the log folded into the
    // file, is read as it is: listed, each session loaded, nothing changed.
    void readOnlyArchiveIsRead()
    {
        // A reader whom the permissions bind (not the superuser).
        QProcess reader;
        if (!HostileFiles::runUnprivileged(reader))
            QSKIP("No user whom file permissions bind on this system.");
        {
            ResultsStore store;
            QVERIFY(store.open(m_path));
            QVERIFY(buildHistory(store));
        }
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")));
        const QString folder = QFileInfo(m_path).absolutePath();
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOwner | QFileDevice::ExeGroup
            | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_dir->path(), readOnly | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, readOnly));
        QVERIFY(QFile::setPermissions(
            m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        const QByteArray before = fileBytes(m_path);
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

        reader.start(QStringLiteral(RECORDER_PATH), {QStringLiteral("read"), m_path});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        int points = 0;
        for (const HistoryEntry &e : History)
            points += int(e.readings.size());
        QCOMPARE(QString::fromLocal8Bit(reader.readAllStandardOutput()).trimmed(),
                 QStringLiteral("%1 sessions, %2 points").arg(History.size()).arg(points));
        QVERIFY(fileBytes(m_path) == before);
        QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
    }

    // A busy database fails at once when told to wait little, and the same
    // call goes through once it is free.
    void busyDatabaseIsReportedAsBusy()
    {
        ResultsStore store;
        store.setBusyTimeout(20);
        QVERIFY(store.open(m_path));
        VerificationSession s = sampleSession();
        QVERIFY(store.startSession(s));
        VerificationPoint p = samplePoint(s, QStringLiteral("10"));
        {
            RawSql other(m_path);
            QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(!store.recordPoint(s.id, p));
            QCOMPARE(store.lastFailure(), ResultsStore::Failure::Busy);
            QVERIFY2(store.lastError().contains(QStringLiteral("another program")),
                     qPrintable(store.lastError()));
            QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
        }
        QVERIFY2(store.recordPoint(s.id, p), qPrintable(store.lastError()));
        QCOMPARE(p.number, 1);
    }

    // Taking a session up again is kept in its record, in order.
    void eventsAreKept()
    {
        ResultsStore store;
        QVERIFY(store.open(m_path));
        VerificationSession s = sampleSession();
        s.labAddress = QStringLiteral("Tverskaya 1");
        QVERIFY(store.startSession(s));
        for (const char *detail : {"vrc-panel, bench-3", "again"}) {
            SessionEvent e;
            e.detail = QLatin1String(detail);
            QVERIFY2(store.addEvent(s.id, e), qPrintable(store.lastError()));
        }
        QVERIFY(store.finishSession(s.id, Start.addSecs(60)));
        SessionEvent late;
        QVERIFY(!store.addEvent(s.id, late));
        std::optional<VerificationSession> back;
        QVERIFY(store.loadSession(s.id, back));
        QCOMPARE(back->labAddress, std::optional<QString>(QStringLiteral("Tverskaya 1")));
        QCOMPARE(back->events.size(), 2);
        QCOMPARE(back->events[0].number, 1);
        QCOMPARE(back->events[1].detail, QStringLiteral("again"));
        QVERIFY(back->events[0].atUtc.isValid());
    }
};

VRC_TEST(TestResultsStore)
#include "tst_resultsstore.moc"
