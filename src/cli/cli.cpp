#include "cli/cli.h"

#include "cli/consoleprompts.h"
#include "device/hiddirectory.h"
#include "device/hidtransport.h"
#include "device/qcalibrator.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr std::chrono::milliseconds TickPeriod {100};
} // namespace

Cli::Cli(HidTransport *transport, HidDirectory *directory, const QByteArray &devicePath,
         const ConsolePrompts &console)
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
    m_out.flush();
    m_err << "vrc-cli: " << text << Qt::endl;
    return status;
}

int Cli::open(bool updateModeToo)
{
    const int told = m_console.errorCount();
    m_link = std::make_unique<QCalibrator>(m_transport);
    m_link->connect();
    if (!m_link->isConnected()) {
        // The link has already told what went wrong with an instrument it found.
        if (m_console.errorCount() > told)
            return ExitFailed;
        return noInstrument();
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
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QThread::msleep(ulong(TickPeriod.count()));
        m_link->connect();
    }
    return true;
}
