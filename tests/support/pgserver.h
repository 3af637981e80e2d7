#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// A PostgreSQL server of its own for a test or a benchmark: a cluster made
// with initdb in a private temporary folder, listening on a free port of
// 127.0.0.1 and a private socket folder, trusting every local connection,
// with TLS under a certificate of a test authority of its own. When the
// process runs as root, the server runs as `nobody` (PostgreSQL refuses to
// run as root). Stopped and removed with the object.
//
// On Windows (under Wine) the server runs on the Linux side: the test runs
// under pgserver-host, which keeps the cluster and does start(), stop(),
// kill() and the backend signals for it over a socket (VRC_PGSERVER_HOST).
//
// No setting of the user's reaches it: the PG* variables are left out of
// the programs' environment, and start() clears them in this process too,
// so that libpq's own connections ignore ~/.pgpass, PGSERVICE, PGHOST and
// the like.
class PgServer
{
public:
    // durable: fsync as a real server has it (a benchmark); otherwise off,
    // which is faster and still keeps every answered commit through kill().
    explicit PgServer(bool durable = false);
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Empty when the server programs (initdb, pg_ctl) are installed, or the
    // host answers on Windows; otherwise why the server cannot run.
    static QString missingReason();
    // The full path of a PostgreSQL program (initdb, pg_ctl, psql...) of the
    // installation missingReason() finds, or empty (always on Windows).
    static QString program(const QString &name);
    // The environment the server's programs run with: this process's
    // without the PG* variables.
    static QProcessEnvironment environment();

    // The first time, makes the cluster; then starts the server and waits
    // until it accepts connections. Again after stop() or kill().
    bool start();
    // A fast shutdown: connections are ended, the data is kept.
    bool stop();
    // SIGKILL to the server and every backend, as a crash or a power cut
    // would end them; start() then recovers the cluster.
    bool kill();
    bool isRunning() const { return m_running; }

    int port() const { return m_port; }
    // A libpq connection string for `user` on `db` over TCP, without TLS.
    QString connInfo(const QString &user = QStringLiteral("postgres"),
                     const QString &db = QStringLiteral("postgres")) const;
    // The same over TLS, the server's certificate checked against the test
    // authority's (sslmode=verify-full), as a lab's bench connects.
    QString verifiedConnInfo(const QString &user, const QString &db) const;
    // The test authority's certificate (PEM), once the server has started.
    QString rootCertificate() const;
    // Runs `sql` (one or more statements) as the superuser on the database
    // `postgres`, or on `db`.
    bool exec(const QString &sql, QString *error = nullptr);
    bool execIn(const QString &db, const QString &sql, QString *error = nullptr);
    // The first value `sql` answers on `db`, as the superuser; empty when none.
    QString valueIn(const QString &db, const QString &sql);
    // The process of a backend of the program (application name vrc-panel)
    // on `db`: the one waiting for a lock, or any; 0 when there is none. A
    // test stops it (SIGSTOP) for a server that took a statement and went
    // silent, which the server's own time limits cannot end.
    qint64 programBackend(const QString &db, bool waitingForLock);
    // SIGSTOP and SIGCONT to a backend of this server (and nothing else).
    bool pauseBackend(qint64 pid);
    bool resumeBackend(qint64 pid);

    // Why the last call failed, with the tail of the server's log.
    QString lastError() const { return m_error; }
    QString logPath() const;

private:
    // Clears the PG* variables of this process.
    static void forgetUserSettings();
    bool fail(const QString &what);
    // What start(), stop() and kill() do on this platform.
    bool startServer();
    bool stopServer();
    bool killServer();
    bool signalBackend(qint64 pid, bool pause);
#ifdef Q_OS_WIN
    // One request to the host, its answer in `reply`.
    bool ask(const QByteArray &request, QByteArray *reply = nullptr);
#else
    bool run(const QString &name, const QStringList &arguments, int timeoutMs);
    bool makeCluster();
    bool makeCertificates();
    QList<qint64> serverProcesses() const;
#endif

    bool m_durable;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    bool m_clustered = false;
    bool m_running = false;
    QString m_error;
};
