/*
 * Turns the simulation options into a running simulated instrument and lets its settings image
 * outlive the run. bench() checks the type code and the fault names before it builds anything,
 * then injects the faults and lastly takes the image file. The program calls saveImage() itself
 * when its work is done, while the bench still holds the lock.
 */
#include "sim/simulatedbench.h"

#include "common/lockholder.h"
#include "common/savefile.h"
#include "device/deviceprofile.h"
#include "device/devicetype.h"
#include "device/protocol.h"
#include "device/settingsbackup.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <optional>

// The instrument reads the clock while it is being constructed, so m_clock has to stay declared
// before m_instrument.
SimulatedBench::SimulatedBench(int deviceType, qint64 plugDelayMs)
    : m_instrument(&m_clock, deviceType)
{
    // Each run of the command-line tool meets an instrument already at work.
    m_instrument.skipStartUp();
    // The delay counts from this moment; with 2000 the instrument is missing from searches for the
    // first two seconds.
    m_transport.plug(&m_instrument, plugDelayMs);
}

// Takes the lock before looking at the file, so that no other run can change the image between the
// check and the read. `reason` must not be null here, unlike in saveImage().
SimulatedBench::ImageOutcome SimulatedBench::keepImageIn(const QString &path, QString *reason)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The lock is a file beside the image, so it can be taken before the image itself exists.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Held for the whole run; only a holder that no longer runs gives it up.
    lock->setStaleLockTime(0);
    // Without a timeout this returns at once instead of waiting for the holder.
    if (!lock->tryLock()) {
        // Other errors, such as a directory without write permission, also end as InUse, but no
        // holder can be named for them.
        if (lock->error() != QLockFile::LockFailedError)
            *reason = QStringLiteral("%1 cannot be locked for this run.").arg(shown);
        else
            *reason = QStringLiteral("%1 is in use by %2.").arg(shown, lockHolder(*lock));
        return ImageOutcome::InUse;
    }
    m_imageLock = std::move(lock);
    // Set before the existence check, so that saveImage() creates a file that was not there yet.
    m_imagePath = path;
    if (!QFileInfo::exists(path))
        return ImageOutcome::Kept;
    CalibratorSettings image {};
    if (!SettingsBackup::read(path, image, reason))
        return ImageOutcome::Unsound;
    m_instrument.loadImage(image);
    return ImageOutcome::Kept;
}

bool SimulatedBench::saveImage(QString *reason) const
{
    // Without an image file there is nothing to keep, which counts as success.
    if (m_imagePath.isEmpty())
        return true;
    if (saveWholeFile(m_imagePath, SettingsBackup::encode(m_instrument.storedImage().data())))
        return true;
    if (reason)
        *reason
            = QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(m_imagePath));
    return false;
}

void SimulatedBench::inject(Fault fault)
{
    switch (fault) {
    case Fault::OtherProtocol:
        m_instrument.setHello(
            {Protocol::HelloMarker, Protocol::ProtocolVersion + 1, Protocol::FullyCompatible});
        break;
    case Fault::PartlyCompatible:
        m_instrument.setHello({Protocol::HelloMarker, Protocol::ProtocolVersion, 0});
        break;
    case Fault::ChecksumNeverMatches:
        // One off is wrong for every sum, since even 0xFFFF wraps to 0x0000, and Forever makes
        // each retry fail too.
        m_transport.tamperReplies(Protocol::ChecksumReport, Tampers::checksumOffBy(1), 1,
                                  SimulatedTransport::Forever);
        break;
    }
}

namespace {
// The codes of the profile table, "1, 4, ... or 11".
QString deviceTypeCodes()
{
    QStringList codes;
    for (const DeviceProfile &profile : DeviceProfiles)
        codes << QString::number(profile.code);
    // takeLast() needs at least one profile in the table. Codes 1, 4 and 11 give "1, 4 or 11"; a
    // single code stands alone.
    const QString last = codes.takeLast();
    return codes.isEmpty() ? last
                           : codes.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The names --sim-fault takes.
std::optional<SimulatedBench::Fault> faultNamed(const QString &name)
{
    if (name == QLatin1String("protocol"))
        return SimulatedBench::Fault::OtherProtocol;
    if (name == QLatin1String("compatibility"))
        return SimulatedBench::Fault::PartlyCompatible;
    if (name == QLatin1String("checksum"))
        return SimulatedBench::Fault::ChecksumNeverMatches;
    return std::nullopt;
}
} // namespace

SimulationOptions::SimulationOptions()
    : m_simulate(QStringLiteral("simulate"),
                 QStringLiteral("Work with a simulated instrument instead of a real one."))
    , m_type(QStringLiteral("sim-type"),
             QStringLiteral("Device type code of the simulated instrument (%1).")
                 .arg(deviceTypeCodes()),
             QStringLiteral("CODE"), QStringLiteral("1"))
    , m_image(QStringLiteral("sim-image"),
              QStringLiteral("Start the simulated instrument from the settings image kept in "
                             "FILE, when it exists, and keep its image there afterwards."),
              QStringLiteral("FILE"))
    , m_fault(QStringLiteral("sim-fault"),
              QStringLiteral("Make the simulated instrument answer with a fault: protocol (a "
                             "hello of another protocol), compatibility (a hello that is not "
                             "fully compatible) or checksum (settings that never match their "
                             "checksum)."),
              QStringLiteral("NAME"))
{
    // Hidden options are still parsed, so tests can pass it.
    m_fault.setFlags(QCommandLineOption::HiddenFromHelp);
}

void SimulationOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOption(m_simulate);
    parser.addOption(m_type);
    parser.addOption(m_image);
    parser.addOption(m_fault);
}

std::unique_ptr<SimulatedBench> SimulationOptions::bench(const QCommandLineParser &parser,
                                                         qint64 plugDelayMs, QString *error,
                                                         bool *inUse) const
{
    // Cleared first, so that the early returns below count as usage errors.
    if (inUse)
        *inUse = false;
    // `error` is left untouched here, which is how a caller tells a run without simulation from a
    // failed one.
    if (!parser.isSet(m_simulate))
        return nullptr;
    bool typeOk = false;
    const int type = parser.value(m_type).toInt(&typeOk);
    // toInt() yields 0 for text that is no number, so typeOk is tested as well as the table
    // position.
    if (!typeOk || deviceTypeListPosition(type) < 0) {
        *error = QStringLiteral("Unknown device type code: %1").arg(parser.value(m_type));
        return nullptr;
    }
    QList<SimulatedBench::Fault> faults;
    // values() returns each occurrence of the option, so several faults can be asked for in one
    // run.
    for (const QString &name : parser.values(m_fault)) {
        const std::optional<SimulatedBench::Fault> fault = faultNamed(name);
        if (!fault) {
            *error = QStringLiteral("Unknown simulated fault: %1").arg(name);
            return nullptr;
        }
        faults << *fault;
    }
    auto bench = std::make_unique<SimulatedBench>(type, plugDelayMs);
    for (SimulatedBench::Fault fault : std::as_const(faults))
        bench->inject(fault);
    if (parser.isSet(m_image)) {
        const QString path = parser.value(m_image);
        QString reason;
        switch (bench->keepImageIn(path, &reason)) {
        case SimulatedBench::ImageOutcome::Kept:
            break;
        case SimulatedBench::ImageOutcome::InUse:
            *error = reason;
            if (inUse)
                *inUse = true;
            // Returning destroys the bench, and with it any lock it had taken.
            return nullptr;
        case SimulatedBench::ImageOutcome::Unsound:
            *error = QStringLiteral("%1 holds no simulated instrument: %2")
                         .arg(QDir::toNativeSeparators(path), reason);
            return nullptr;
        }
    }
    return bench;
}
