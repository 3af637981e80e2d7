/*
 * Runs the link to one instrument for the command-line tool and turns its outcomes into exit
 * statuses and messages on standard error. open() builds the link, connects once and sends a
 * failure either to noInstrument() or through connectionFailure() to fail(). tickUntil() then
 * drives that same link, so it needs an earlier open(). A pending note is shared by fail() and
 * finish(), and whichever runs first uses it up.
 */
#include "cli/cli.h"

#include "cli/consoleprompts.h"
#include "cli/serverwatchdog.h"
#include "device/hiddirectory.h"
#include "device/hidtransport.h"
#include "device/qcalibrator.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr std::chrono::milliseconds TickPeriod {100};

// Why a connection that found an instrument failed, in one line.
QString connectionFailure(QCalibrator::LinkError error)
{
    using LinkError = QCalibrator::LinkError;
    // There is no default, so a compiler that checks enum switches can point out a new LinkError.
    // The values that break share the general sentence below; open() handles NoInstrument and None
    // before calling here.
    switch (error) {
    case LinkError::ProtocolMismatch:
        return QStringLiteral("This VRC uses another protocol. No communication is possible.");
    case LinkError::ChecksumMismatch:
        return QStringLiteral("Cannot read settings from VRC: they never matched their "
                              "checksum.");
    case LinkError::MalformedReply:
        return QStringLiteral("Cannot read settings from VRC: it sent replies that no sound VRC "
                              "sends.");
    case LinkError::TransferFailed:
        return QStringLiteral("The VRC stopped answering while it was being connected.");
    case LinkError::None:
    case LinkError::NoInstrument:
    case LinkError::InUpdateMode:
    case LinkError::InvalidValue:
        break;
    }
    return QStringLiteral("The VRC could not be connected.");
}
} // namespace

Cli::Cli(HidTransport *transport, HidDirectory *directory, const QByteArray &devicePath,
         ConsolePrompts &console)
    : m_out(stdout)
    , m_err(stderr)
    , m_transport(transport)
    , m_directory(directory)
    , m_devicePath(devicePath)
    , m_console(console)
{
    m_directory->restrictToPath(devicePath);
}

Cli::~Cli() = default;

int Cli::fail(int status, const QString &text)
{
    // Standard output is buffered separately, so it is flushed first to keep earlier results ahead
    // of the error on a shared terminal.
    m_out.flush();
    m_err << "vrc-cli: " << text;
    if (!m_note.isEmpty())
        m_err << ' ' << m_note;
    m_err << Qt::endl;
    m_note.clear();
    return status;
}

int Cli::finish(int status)
{
    if (status == ExitOk && !m_note.isEmpty()) {
        m_out.flush();
        m_err << "vrc-cli: " << m_note << Qt::endl;
    }
    // Cleared for a failed status too, where the note goes untold here because fail() prints it
    // with the cause.
    m_note.clear();
    return status;
}

std::shared_ptr<LabCallClock> Cli::serverClock()
{
    // Made on first use, so a run that never asks for the clock starts no watchdog.
    if (!m_watchdog)
        m_watchdog = std::make_unique<ServerWatchdog>();
    return m_watchdog->clock();
}

int Cli::open(bool updateModeToo)
{
    // Replaces any earlier link, which invalidates references obtained from link().
    m_link = std::make_unique<QCalibrator>(m_transport);
    // The link's own boxes would tell a failure a second time; a notice on a
    // connection that worked still goes out.
    m_console.holdBack();
    m_link->connect();
    m_console.release(m_link->isConnected());
    if (!m_link->isConnected()) {
        const QCalibrator::LinkError error = m_link->lastError();
        // None without a connection means that no error was recorded, so it is reported as nothing
        // found.
        if (error == QCalibrator::LinkError::NoInstrument || error == QCalibrator::LinkError::None)
            return noInstrument();
        return fail(ExitFailed, connectionFailure(error));
    }
    if (m_link->isUpdateMode() && !updateModeToo)
        return fail(ExitFailed,
                    QStringLiteral("The VRC is in its firmware update mode; only the "
                                   "firmware command works with it now."));
    return ExitOk;
}

int Cli::noInstrument()
{
    QString text = m_devicePath.isEmpty()
        ? QStringLiteral("No VRC found.")
        : QStringLiteral("No VRC at %1.").arg(QString::fromLocal8Bit(m_devicePath));
    if (const int closed = m_directory->inaccessibleCount(); closed > 0)
        text += QStringLiteral(" %1 instrument interface(s) could not be opened: this user may "
                               "lack the permission (see \"Reaching the instrument without "
                               "root\" in the README).")
                    .arg(closed);
    return fail(ExitNoInstrument, text);
}

bool Cli::tickUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds succeeds even with a zero
    // timeout. With 250 ms and quick ticks, the tests fall near 0, 100, 200 and 300 ms, and the
    // last gives up after three ticks.
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QThread::msleep(ulong(TickPeriod.count()));
        m_link->connect();
    }
    return true;
}
