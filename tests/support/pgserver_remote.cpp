// The server of a Windows test under Wine: kept on the Linux side by
// pgserver-host, asked over a socket of 127.0.0.1 whose port the host puts
// in VRC_PGSERVER_HOST.
#include "pgserver.h"
#include "pgserverprotocol.h"

#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

quint16 hostPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("VRC_PGSERVER_HOST").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : 0;
}

} // namespace

QString PgServer::missingReason()
{
    if (hostPort() == 0)
        return QStringLiteral("No PostgreSQL server beside this test: on Windows it runs under "
                              "pgserver-host, which sets VRC_PGSERVER_HOST.");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's PostgreSQL driver (qsqlpsql.dll) is not installed.");
    return QString();
}

QString PgServer::program(const QString &)
{
    return QString();
}

bool PgServer::ask(const QByteArray &request, QByteArray *reply)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, hostPort());
    if (!socket.waitForConnected(10000))
        return fail(
            QStringLiteral("The server's host does not answer: %1").arg(socket.errorString()));
    socket.write(request + '\n');
    // Making the cluster and starting it take a while on a busy machine.
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < PgServerProtocol::LongestAnswer) {
        if (!socket.waitForReadyRead(180000))
            return fail(QStringLiteral("The server's host gave no answer to %1: %2")
                            .arg(QString::fromLatin1(request), socket.errorString()));
        answer += socket.readAll();
    }
    // The host closes after its answer; a socket cut off with a read still
    // pending would leave Wine's sockets busy as the process ends.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(10000);
    QByteArray payload;
    if (!PgServerProtocol::readAnswer(answer, &payload))
        return fail(QStringLiteral("The server's host refused %1: %2")
                        .arg(QString::fromLatin1(request), QString::fromUtf8(payload)));
    if (reply)
        *reply = payload;
    return true;
}

bool PgServer::startServer()
{
    QByteArray port;
    if (!ask("start", &port))
        return false;
    m_port = port.toInt();
    if (m_clustered)
        return true;
    // The authority's certificate, for libpq on this side to read.
    QByteArray pem;
    if (!ask("root-certificate", &pem))
        return false;
    m_dir = std::make_unique<QTemporaryDir>();
    QFile file(rootCertificate());
    if (!m_dir->isValid() || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size())
        return fail(QStringLiteral("The authority's certificate cannot be kept here."));
    m_clustered = true;
    return true;
}

bool PgServer::stopServer()
{
    return ask("stop");
}

bool PgServer::killServer()
{
    return ask("kill");
}

bool PgServer::signalBackend(qint64 pid, bool pause)
{
    return ask((pause ? "pause " : "resume ") + QByteArray::number(pid));
}
