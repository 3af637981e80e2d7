#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <chrono>
#include <functional>
#include <memory>

class HidDirectory;
class HidTransport;
class ConsolePrompts;
class LabCallClock;
class QCalibrator;
class ServerWatchdog;

// How the tool ends: scripts tell the causes apart by these.
enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitNoInstrument = 3 };

// What every command works with: the output streams, the bus and, once
// opened, the instrument.
class Cli
{
public:
    Cli(HidTransport *transport, HidDirectory *directory, const QByteArray &devicePath,
        ConsolePrompts &console);
    ~Cli();

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    // Tells the cause on standard error, in one line with the note if one
    // is set, and gives `status` back.
    int fail(int status, const QString &text);
    // What the output leaves out of what was asked (only this bench's
    // sessions, the lab's server not reached): told in one line when the
    // command ends well (finish()), or in the line of its failure.
    void setNote(const QString &note) { m_note = note; }
    // Tells the note after a command that ended with `status` ExitOk; gives `status` back.
    int finish(int status);

    // Connects to the instrument (the one at the device path, when given).
    // ExitOk, or the status to end with after telling why in one line, from
    // the link's reason. An instrument in its firmware update mode is refused
    // unless `updateModeToo`.
    int open(bool updateModeToo = false);
    // Ends a search that found no instrument, naming the path asked for and any
    // interface that could not be opened.
    int noInstrument();
    QCalibrator &link() { return *m_link; }

    HidTransport &transport() { return *m_transport; }
    HidDirectory &directory() { return *m_directory; }
    const QByteArray &devicePath() const { return m_devicePath; }

    // The lab's results server (a libpq connection string), empty for none.
    void setResultsServer(const QString &connInfo) { m_resultsServer = connInfo; }
    const QString &resultsServer() const { return m_resultsServer; }
    // The clock every store of the server marks its round trips on in this
    // run; a watchdog, started with it, ends the run when one takes too long.
    std::shared_ptr<LabCallClock> serverClock();

    // Runs monitor ticks until `done` holds; false when `timeout` passed first.
    bool tickUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);

private:
    QTextStream m_out;
    QTextStream m_err;
    HidTransport *m_transport;
    HidDirectory *m_directory;
    QByteArray m_devicePath;
    ConsolePrompts &m_console;
    std::unique_ptr<QCalibrator> m_link;
    QString m_resultsServer;
    QString m_note;
    std::unique_ptr<ServerWatchdog> m_watchdog;
};
