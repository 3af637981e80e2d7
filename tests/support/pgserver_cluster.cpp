/*
 * Runs a private PostgreSQL server for a test in a temporary folder that holds the data, the
 * socket, the certificates and their keys. startServer() makes the cluster on its first call
 * through initdb, makeCertificates() and lines added to postgresql.conf, then starts it with
 * pg_ctl. Later calls reuse the same data and port. Programs go through run(), which steps down to
 * `nobody` when the process is root. Killing and signalling bypass pg_ctl: they read
 * postmaster.pid and /proc to find the processes, so they work only on a system with /proc.
 */
#include "pgserver.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QString DataFolder = QStringLiteral("data");
const QString SocketFolder = QStringLiteral("sock");
const QString AuthorityConfig = QStringLiteral("authority.cnf");
// Limit for one program run. It lies above the 90 seconds given to pg_ctl with -t, so that pg_ctl
// gives up first and its own message reaches the error text.
constexpr int SlowStepMs = 120000;

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The folder with initdb and pg_ctl: PATH first, then the highest version
// under /usr/lib/postgresql (Debian keeps them off PATH).
QString binFolder()
{
    // Searched once per process and kept, an empty result included: programs installed while the
    // process runs are not noticed.
    static const QString folder = [] {
        QStringList candidates;
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
        // The canonical path follows links: an initdb linked into a folder on PATH leads to the
        // real folder, where pg_ctl is expected beside it.
        if (!onPath.isEmpty())
            candidates << QFileInfo(onPath).canonicalPath();
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Numeric order, because plain text order would put 9.6 before 16. Here 9.6, 15 and 16
        // come out as 16, 15, 9.6.
        QCollator numeric;
        numeric.setNumericMode(true);
        std::sort(versions.begin(), versions.end(),
                  [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
        for (const QString &v : std::as_const(versions))
            candidates << QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        for (const QString &c : std::as_const(candidates)) {
            // Both programs must be in the same folder, so that initdb and pg_ctl are of one
            // version. A version folder with only client programs is passed over.
            if (isProgram(c + QLatin1String("/initdb")) && isProgram(c + QLatin1String("/pg_ctl")))
                return c;
        }
        return QString();
    }();
    return folder;
}

// A value of postgresql.conf, quoted.
QString quoted(QString value)
{
    // Backslash and quote are both special inside a quoted value, so each is doubled: a'b\c
    // becomes 'a''b\\c'.
    value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    value.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + value + u'\'';
}

// Lets the system choose by listening on port 0. The probe closes on return, which frees the port
// for the server; an empty string means that listening failed.
QString freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QString();
    return QString::number(probe.serverPort());
}

// The account the server runs as when this process is root.
const passwd *serverAccount()
{
    // PostgreSQL refuses to run as root, hence the other account. Null has two meanings: not root,
    // so no change of account is needed, or root without a user nobody, which missingReason()
    // reports. The result may point to static storage that a later lookup overwrites, so use it at
    // once.
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

// Parent pid and state of a process from /proc, or none when it is gone.
bool processStat(qint64 pid, qint64 *parent, char *state)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = f.readAll();
    // "pid (comm) S ppid ...": comm may hold spaces and parentheses.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    // Skips the parenthesis and the space after it. From "42 (a) b) S 7 1" the last parenthesis
    // leaves "S 7 1", so the state is S and the parent 7.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return false;
    *state = fields[0].isEmpty() ? '?' : fields[0][0];
    *parent = fields[1].toLongLong();
    return true;
}

} // namespace

// Returns the first obstacle found, or an empty string when the server can be run. The checks
// cover what the other methods look up later: the server programs, the Qt driver, openssl and the
// account for root.
QString PgServer::missingReason()
{
    if (binFolder().isEmpty())
        return QStringLiteral("The PostgreSQL server programs (initdb, pg_ctl) are not installed "
                              "(Debian package postgresql).");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral(
            "Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql).");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed (Debian package openssl).");
    if (::geteuid() == 0 && !serverAccount())
        return QStringLiteral("Running as root, and there is no user nobody to run the server as.");
    return QString();
}

// The server's own folder goes first, so that its programs match the version of initdb. Others,
// such as openssl, are normally found on PATH.
QString PgServer::program(const QString &name)
{
    const QString folder = binFolder();
    if (!folder.isEmpty() && isProgram(folder + u'/' + name))
        return folder + u'/' + name;
    return QStandardPaths::findExecutable(name);
}

// Runs a server program, as `nobody` when this process is root.
bool PgServer::run(const QString &name, const QStringList &arguments, int timeoutMs)
{
    const QString path = program(name);
    if (path.isEmpty())
        return fail(QStringLiteral("%1 is not installed.").arg(name));
    QString executable = path;
    QStringList args = arguments;
    // As root, the command becomes setpriv with the account's ids, then "--", the program and its
    // arguments. The "--" keeps setpriv from reading the program's options as its own. Files that
    // initdb and openssl create therefore belong to the account that the server runs as.
    if (const passwd *account = serverAccount()) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            return fail(QStringLiteral("setpriv is needed to run the server as nobody."));
        args = QStringList {QStringLiteral("--reuid=%1").arg(account->pw_uid),
                            QStringLiteral("--regid=%1").arg(account->pw_gid),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), path}
            + arguments;
        executable = setpriv;
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    // Relative names in the arguments, such as authority.key and server.csr, land in the temporary
    // folder because of this.
    p.setWorkingDirectory(m_dir->path());
    // Error output is merged in, so that the failure message below can quote it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(executable, args);
    // False also when the program could not be started, not only when time ran out. The second
    // wait after kill() collects the ended process before the QProcess is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return fail(QStringLiteral("%1 did not finish: %2").arg(name, p.errorString()));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return fail(QStringLiteral("%1 failed (exit code %2): %3")
                        .arg(name)
                        .arg(p.exitCode())
                        .arg(QString::fromLocal8Bit(p.readAll())));
    return true;
}

// The order matters: the folder and its owner first, then initdb, then the certificates and
// settings that go into the data folder. A failure on the way leaves m_clustered unset, so the
// next startServer() begins again with a new folder.
bool PgServer::makeCluster()
{
    // Replacing an earlier QTemporaryDir removes its folder, so a repeated attempt leaves nothing
    // of the last one behind.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1String("/pgserver-XXXXXX"));
    if (!m_dir->isValid())
        return fail(QStringLiteral("No temporary folder: %1").arg(m_dir->errorString()));
    const QString port = freePort();
    if (port.isEmpty())
        return fail(QStringLiteral("No free port on 127.0.0.1."));
    // Chosen once and written to the configuration: the port stays the same when the server is
    // stopped or killed and started again.
    m_port = port.toInt();
    if (!QDir(m_dir->path()).mkdir(SocketFolder))
        return fail(QStringLiteral("The socket folder cannot be made."));
    // A temporary folder is open to its owner alone. Made by root, it would shut out the server's
    // account, so the folder and the socket folder change hands before the first program runs.
    if (const passwd *account = serverAccount()) {
        for (const QString &path : {m_dir->path(), m_dir->filePath(SocketFolder)}) {
            if (::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
                return fail(QStringLiteral("%1 cannot be given to nobody.").arg(path));
        }
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dir->filePath(DataFolder), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("--auth=trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             SlowStepMs))
        return false;
    // Only after initdb, which refuses a data folder that already has files in it, while the
    // server's key and certificate are written there.
    if (!makeCertificates())
        return false;
    // In the configuration rather than on pg_ctl's command line, which a shell reads.
    QStringList settings {
        QStringLiteral("listen_addresses = '127.0.0.1'"),
        QStringLiteral("port = %1").arg(m_port),
        QStringLiteral("unix_socket_directories = %1").arg(quoted(m_dir->filePath(SocketFolder))),
        QStringLiteral("max_connections = 60"),
        QStringLiteral("ssl = on"),
        QStringLiteral("ssl_cert_file = 'server.crt'"),
        QStringLiteral("ssl_key_file = 'server.key'"),
    };
    // Without fsync a commit still reaches the kernel before it is answered,
    // so it survives kill(); only a crash of the machine would lose it.
    if (!m_durable)
        settings << QStringLiteral("fsync = off") << QStringLiteral("full_page_writes = off");
    // Appended, because the last setting of a name wins in postgresql.conf: these lines override
    // what initdb wrote. The leading newline keeps the first one apart from whatever ends the
    // file.
    QFile conf(m_dir->filePath(DataFolder + QLatin1String("/postgresql.conf")));
    if (!conf.open(QIODevice::Append)
        || conf.write((u'\n' + settings.join(u'\n') + u'\n').toUtf8()) < 0)
        return fail(QStringLiteral("%1 cannot be written.").arg(conf.fileName()));
    m_clustered = true;
    return true;
}

// A test authority and the server's certificate under it, for 127.0.0.1 and
// localhost; keys on the elliptic curve, which are made at once.
bool PgServer::makeCertificates()
{
    // One file serves all three openssl calls: [req] satisfies the `req` command, [authority]
    // marks the root as able to sign, and [server] names the addresses that a client checks
    // against the host it connects to.
    QFile config(m_dir->filePath(AuthorityConfig));
    if (!config.open(QIODevice::WriteOnly)
        || config.write("[req]\n"
                        "distinguished_name = name\n"
                        "[name]\n"
                        "[authority]\n"
                        "basicConstraints = critical, CA:true\n"
                        "keyUsage = critical, keyCertSign, cRLSign\n"
                        "subjectKeyIdentifier = hash\n"
                        "[server]\n"
                        "basicConstraints = CA:false\n"
                        "keyUsage = critical, digitalSignature, keyEncipherment\n"
                        "extendedKeyUsage = serverAuth\n"
                        "subjectAltName = IP:127.0.0.1, DNS:localhost\n")
            < 0)
        return fail(QStringLiteral("%1 cannot be written.").arg(config.fileName()));
    // Closed here so that buffered text is on disk before openssl reads it.
    config.close();
    const QString key = m_dir->filePath(DataFolder + QLatin1String("/server.key"));
    // Shared by both key-making calls. -nodes leaves the keys without a passphrase, as nobody is
    // there to type one when the server starts.
    const QStringList curve {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString openssl = QStringLiteral("openssl");
    const QString days = QStringLiteral("30");
    // Three steps, each needing files of the one before: the self-signed authority, the server's
    // key and request, then the certificate signed by the authority. The || chain stops at the
    // first that fails.
    if (!run(openssl,
             QStringList {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"),
                          config.fileName(), QStringLiteral("-extensions"),
                          QStringLiteral("authority"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=VRC Panel test authority"), QStringLiteral("-days"),
                          days, QStringLiteral("-keyout"), QStringLiteral("authority.key"),
                          QStringLiteral("-out"), rootCertificate()}
                 + curve,
             SlowStepMs)
        || !run(openssl,
                QStringList {QStringLiteral("req"), QStringLiteral("-new"),
                             QStringLiteral("-config"), config.fileName(), QStringLiteral("-subj"),
                             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key,
                             QStringLiteral("-out"), QStringLiteral("server.csr")}
                    + curve,
                SlowStepMs)
        || !run(openssl,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 QStringLiteral("server.csr"), QStringLiteral("-CA"), rootCertificate(),
                 QStringLiteral("-CAkey"), QStringLiteral("authority.key"),
                 QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"), days,
                 QStringLiteral("-extfile"), config.fileName(), QStringLiteral("-extensions"),
                 QStringLiteral("server"), QStringLiteral("-out"),
                 m_dir->filePath(DataFolder + QLatin1String("/server.crt"))},
                SlowStepMs))
        return false;
    // The server refuses a key others may read.
    if (!QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner))
        return fail(QStringLiteral("%1 cannot be kept private.").arg(key));
    return true;
}

// The cluster is made on the first call only. With -w, pg_ctl returns once the server accepts
// connections or the 90 seconds are over, so success means that a test can connect. -l sends the
// server's output to the log file.
bool PgServer::startServer()
{
    if (!m_clustered && !makeCluster())
        return false;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir->filePath(DataFolder), QStringLiteral("-l"), logPath(),
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("90"),
                QStringLiteral("start")},
               SlowStepMs);
}

// Mode "fast" ends open sessions and rolls back their transactions instead of waiting for clients,
// then shuts down cleanly. killServer() is the way to an unclean end.
bool PgServer::stopServer()
{
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir->filePath(DataFolder), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("90"), QStringLiteral("stop")},
               SlowStepMs);
}

// The postmaster (first) and its children.
QList<qint64> PgServer::serverProcesses() const
{
    QFile pidFile(m_dir->filePath(DataFolder + QLatin1String("/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    // The first line of postmaster.pid is the postmaster's pid. An unreadable number gives 0 and
    // is treated as no server.
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    if (postmaster <= 0)
        return {};
    QList<qint64> pids {postmaster};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        qint64 parent = 0;
        char state = 0;
        // Entries of /proc that are no numbers are skipped, as are processes that end between the
        // listing and the read. Only direct children count, which is how backends are forked.
        if (number && processStat(pid, &parent, &state) && parent == postmaster)
            pids << pid;
    }
    return pids;
}

// Ends the server as a crash would, with no shutdown and no checkpoint, so that the next
// startServer() has to recover from the write-ahead log.
bool PgServer::killServer()
{
    const QList<qint64> pids = serverProcesses();
    if (pids.isEmpty())
        return fail(QStringLiteral("The server's processes are not found."));
    // Stopped first, so that the postmaster neither restarts a backend nor
    // forks a new one while they are killed.
    ::kill(pid_t(pids.first()), SIGSTOP);
    // Listed again now that the postmaster is stopped: a backend forked after the first listing
    // would otherwise escape the kill.
    const QList<qint64> all = serverProcesses();
    for (qint64 pid : all)
        ::kill(pid_t(pid), SIGKILL);
    // Gone, or a zombie nobody reaps: either way it holds nothing any more.
    for (int waited = 0; waited < 10000; waited += 10) {
        // States Z and X count as ended, and so does a pid that has left /proc. The loop looks
        // every 10 ms, for about 10 seconds at most.
        const bool alive = std::any_of(all.cbegin(), all.cend(), [](qint64 pid) {
            qint64 parent = 0;
            char state = 0;
            return processStat(pid, &parent, &state) && state != 'Z' && state != 'X';
        });
        if (!alive)
            break;
        QThread::msleep(10);
    }
    // A zombie still answers kill(pid, 0), which the next postmaster takes
    // for a server running: its lock files go with it.
    QFile::remove(m_dir->filePath(DataFolder + QLatin1String("/postmaster.pid")));
    // The lock file carries the port in its name: for port 5555 it is .s.PGSQL.5555.lock in the
    // socket folder.
    QFile::remove(m_dir->filePath(SocketFolder + QStringLiteral("/.s.PGSQL.%1.lock").arg(m_port)));
    return true;
}

// A paused backend keeps its connection open but answers nothing until it is resumed, which looks
// to a client like a server that hangs.
bool PgServer::signalBackend(qint64 pid, bool pause)
{
    const QList<qint64> pids = serverProcesses();
    // Index 0 is the postmaster and -1 means not found, so `< 1` refuses both. No signal goes to a
    // process that is not a child of this server.
    if (pid <= 0 || pids.indexOf(pid) < 1)
        return fail(QStringLiteral("%1 is no backend of this server.").arg(pid));
    return ::kill(pid_t(pid), pause ? SIGSTOP : SIGCONT) == 0
        || fail(QStringLiteral("%1 cannot be signalled.").arg(pid));
}
