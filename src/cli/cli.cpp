#include "cli/cli.h"

#include "cli/consoleprompts.h"
#include "common/prompts.h"
#include "device/hiddirectory.h"
#include "device/hidtransport.h"
#include "device/qcalibrator.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr std::chrono::milliseconds TickPeriod {100};
} // namespace

Cli::Cli(HidTransport *transport, HidDirectory *directory, const QByteArray &devicePath)
    : m_out(stdout)
    , m_err(stderr)
    , m_transport(transport)
    , m_directory(directory)
    , m_devicePath(devicePath)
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
    auto *console = dynamic_cast<ConsolePrompts *>(&prompts());
    const int told = console ? console->errorCount() : 0;
    m_link = std::make_unique<QCalibrator>(m_transport);
    m_link->connect();
    if (!m_link->isConnected()) {
        // The link has already told what went wrong with an instrument it found.
        if (console && console->errorCount() > told)
            return ExitFailed;
        if (!m_devicePath.isEmpty())
            return fail(ExitNoInstrument,
                        QStringLiteral("No VRC at %1.").arg(QString::fromLocal8Bit(m_devicePath)));
        return fail(ExitNoInstrument, QStringLiteral("No VRC found."));
    }
    if (m_link->isUpdateMode() && !updateModeToo)
        return fail(ExitFailed,
                    QStringLiteral("The VRC is in its firmware update mode; only the "
                                   "firmware command works with it now."));
    return ExitOk;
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
