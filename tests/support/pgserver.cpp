/*
 * Holds the part of the test server that does not depend on the platform. start(), stop() and
 * kill() keep the running flag and the error text, and leave the work to startServer(),
 * stopServer() and killServer(). The SQL helpers open a new QPSQL connection for each call, as the
 * superuser, and remove it afterwards. start() has to come first: it clears the PG* variables that
 * libpq would otherwise read in this process.
 */
#include "pgserver.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

namespace {

const QString LogFile = QStringLiteral("server.log");
const QString RootCertificate = QStringLiteral("root.crt");

// A value of a libpq connection string, quoted.
QString quoted(QString value)
{
    // Backslashes go first; in the other order, the backslash put before a quote would itself be
    // doubled and the quote would end the value. As it is, o'k becomes 'o\'k'.
    value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    value.replace(QLatin1String("'"), QLatin1String("\\'"));
    return u'\'' + value + u'\'';
}

QString connectionName()
{
    // Qt finds connections by name, and adding one under a name in use replaces the old one. The
    // atomic counter keeps names distinct across threads too.
    static std::atomic<int> counter {0};
    return QStringLiteral("pgserver-%1").arg(++counter);
}

} // namespace

PgServer::PgServer(bool durable)
    : m_durable(durable)
{
}

PgServer::~PgServer()
{
    // A failed stop() leaves m_running set, so kill() still acts.
    if (m_running && !stop())
        kill();
}

QProcessEnvironment PgServer::environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList keys = env.keys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("PG")))
            env.remove(key);
    }
    return env;
}

void PgServer::forgetUserSettings()
{
    // libpq in this process reads them too.
    const QStringList keys = QProcessEnvironment::systemEnvironment().keys();
    // The keys are a copy, so unsetting variables does not disturb the loop.
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("PG")))
            qunsetenv(key.toLocal8Bit().constData());
    }
}

QString PgServer::logPath() const
{
    return m_dir ? m_dir->filePath(LogFile) : QString();
}

QString PgServer::rootCertificate() const
{
    return m_dir ? m_dir->filePath(RootCertificate) : QString();
}

bool PgServer::fail(const QString &what)
{
    // Returns false so that callers can return its result directly. Before the folder exists
    // logPath() is empty, the open fails and the message stands alone.
    m_error = what;
    QFile log(logPath());
    if (log.open(QIODevice::ReadOnly)) {
        const qint64 tail = 2000;
        // Keeps the last 2000 bytes; a log of 500 bytes is read from 0.
        log.seek(std::max<qint64>(0, log.size() - tail));
        m_error += QLatin1String("\nServer log:\n") + QString::fromLocal8Bit(log.readAll());
    }
    return false;
}

QString PgServer::connInfo(const QString &user, const QString &db) const
{
    // The strings go in with a single arg() call, so a %3 inside a user name is not taken for a
    // placeholder.
    return QStringLiteral("host=127.0.0.1 port=%1 user=%2 dbname=%3 sslmode=disable")
        .arg(m_port)
        .arg(quoted(user), quoted(db));
}

QString PgServer::verifiedConnInfo(const QString &user, const QString &db) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 user=%2 dbname=%3 sslmode=verify-full "
                          "sslrootcert=%4")
        .arg(m_port)
        .arg(quoted(user), quoted(db), quoted(rootCertificate()));
}

bool PgServer::start()
{
    m_error.clear();
    if (m_running)
        return true;
    forgetUserSettings();
    const QString missing = missingReason();
    if (!missing.isEmpty())
        return fail(missing);
    if (!startServer())
        return false;
    // Set only after success, so a failed start can be tried again.
    m_running = true;
    return true;
}

bool PgServer::stop()
{
    m_error.clear();
    if (!m_running)
        return true;
    if (!stopServer())
        return false;
    m_running = false;
    return true;
}

bool PgServer::kill()
{
    m_error.clear();
    if (!m_running)
        return true;
    if (!killServer())
        return false;
    m_running = false;
    return true;
}

bool PgServer::pauseBackend(qint64 pid)
{
    return signalBackend(pid, true);
}

bool PgServer::resumeBackend(qint64 pid)
{
    return signalBackend(pid, false);
}

bool PgServer::exec(const QString &sql, QString *error)
{
    return execIn(QStringLiteral("postgres"), sql, error);
}

// A failed connection or statement gives the same empty string as no row, and leaves lastError()
// alone.
QString PgServer::valueIn(const QString &db, const QString &sql)
{
    const QString name = connectionName();
    QString value;
    {
        // The inner block destroys the query and the connection object before removeDatabase(),
        // which needs the connection to be out of use.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setConnectOptions(connInfo(QStringLiteral("postgres"), db));
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

qint64 PgServer::programBackend(const QString &db, bool waitingForLock)
{
    // With no matching backend the value is empty, which toLongLong() turns into 0.
    return valueIn(QStringLiteral("postgres"),
                   QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1'"
                                  " AND application_name = 'vrc-panel'%2 ORDER BY pid LIMIT 1")
                       .arg(db,
                            waitingForLock ? QStringLiteral(" AND wait_event_type = 'Lock'")
                                           : QString()))
        .toLongLong();
}

bool PgServer::execIn(const QString &db, const QString &sql, QString *error)
{
    const QString name = connectionName();
    QString reason;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setConnectOptions(connInfo(QStringLiteral("postgres"), db));
        if (!c.open()) {
            reason = c.lastError().text();
        } else {
            QSqlQuery q(c);
            if (!q.exec(sql))
                reason = q.lastError().text();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The caller's `error` is emptied on success, but m_error changes only on failure, so an older
    // message can remain there.
    if (error)
        *error = reason;
    if (!reason.isEmpty())
        m_error = reason;
    return reason.isEmpty();
}
