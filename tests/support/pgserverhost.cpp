// pgserver-host [--] PROGRAM [ARGUMENT...]
//
// Runs PROGRAM beside a PostgreSQL server of its own (PgServer) and exits
// with its status. PROGRAM finds the host's socket on 127.0.0.1 in
// VRC_PGSERVER_HOST and asks it to start, stop or kill the server or to
// signal one of its backends: so a Windows test under Wine uses a server
// that runs on the Linux side. The server ends with the host.
#include "pgserver.h"
#include "pgserverprotocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

// Turns one request line into one answer line. Verb and word count are checked together, so "start
// 5" is an unknown request, and so is an empty line, which splits into a single empty word.
QByteArray handle(PgServer &server, const QByteArray &request)
{
    const QList<QByteArray> words = request.trimmed().split(' ');
    const QByteArray &verb = words.first();
    bool done = false;
    QByteArray payload;
    if (words.size() == 1 && verb == "start") {
        done = server.start();
        // The port is filled in before the outcome is known; the last line sends it only on
        // success and the server's error text otherwise.
        payload = QByteArray::number(server.port());
    } else if (words.size() == 1 && verb == "stop") {
        done = server.stop();
    } else if (words.size() == 1 && verb == "kill") {
        done = server.kill();
    } else if (words.size() == 1 && verb == "root-certificate") {
        QFile pem(server.rootCertificate());
        if (!pem.open(QIODevice::ReadOnly))
            return PgServerProtocol::answer(false, pem.errorString().toUtf8());
        done = true;
        // Percent-encoding can turn a byte into three. A quarter of the limit is 16384 bytes, at
        // most 49152 encoded, which leaves room for "ok " and the newline within 65536.
        payload = pem.read(PgServerProtocol::LongestAnswer / 4);
    } else if (words.size() == 2 && (verb == "pause" || verb == "resume")) {
        bool number = false;
        const qint64 pid = words[1].toLongLong(&number);
        // A pid that does not parse, as in "pause 12x", reaches no backend call.
        done = number && (verb == "pause" ? server.pauseBackend(pid) : server.resumeBackend(pid));
    } else {
        return PgServerProtocol::answer(false, "unknown request");
    }
    return PgServerProtocol::answer(done, done ? payload : server.lastError().toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList command = app.arguments().mid(1);
    if (!command.isEmpty() && command.first() == QLatin1String("--"))
        command.removeFirst();
    if (command.isEmpty()) {
        std::fprintf(stderr, "Usage: pgserver-host [--] PROGRAM [ARGUMENT...]\n");
        return 2;
    }

    // Declared before the control socket and the program, and so destroyed after them.
    PgServer server;
    QTcpServer control;
    // Port 0 lets the system choose; the choice is passed on through the environment below. Only
    // this machine can connect.
    if (!control.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "pgserver-host: no port on 127.0.0.1: %s\n",
                     qPrintable(control.errorString()));
        return 1;
    }
    QObject::connect(&control, &QTcpServer::newConnection, &app, [&] {
        while (QTcpSocket *socket = control.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &server] {
                // A request may arrive in pieces: without a newline yet, the next readyRead tries
                // again. A sender that goes past the longest request without ending its line is
                // cut off.
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > PgServerProtocol::LongestRequest)
                        socket->abort();
                    return;
                }
                const QByteArray request = socket->readLine(PgServerProtocol::LongestRequest);
                // Runs to its end inside this slot, so requests are handled one after another and
                // never overlap on the server.
                socket->write(handle(server, request));
                // Closes only after the answer has been sent. The other side reads its line and
                // then waits for this close.
                socket->disconnectFromHost();
            });
        }
    });

    QProcess program;
    // The program shares the host's output and input, so a test run through the host reads and
    // prints as if started directly.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setInputChannelMode(QProcess::ForwardedInputChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VRC_PGSERVER_HOST"), QString::number(control.serverPort()));
    program.setProcessEnvironment(env);
    QObject::connect(&program, &QProcess::finished, &app,
                     [&](int code, QProcess::ExitStatus status) {
                         // A crash has no exit code of its own to pass on, so it becomes 1.
                         app.exit(status == QProcess::NormalExit ? code : 1);
                     });
    // Only a failed start is handled here, since it brings no finished() signal. A crash emits
    // both signals and is left to the handler above.
    QObject::connect(&program, &QProcess::errorOccurred, &app, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        std::fprintf(stderr, "pgserver-host: %s: %s\n", qPrintable(command.first()),
                     qPrintable(program.errorString()));
        app.exit(1);
    });
    // Started last, when the port is listening and both handlers are connected.
    program.start(command.first(), command.mid(1));
    return app.exec();
}
