#pragma once

#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <QCommandLineOption>
#include <QLockFile>
#include <QString>

#include <memory>

class QCommandLineParser;

// The simulated instrument on a bus of its own, as the programs start it with
// --simulate: on the real clock, optionally from a settings image kept in a
// file, so that several runs work on one instrument.
class SimulatedBench
{
public:
    SimulatedBench(int deviceType, qint64 plugDelayMs);

    enum class ImageOutcome { Kept, InUse, Unsound };
    // Locks the image file at `path` for this bench's lifetime (another
    // process on it would lose what this one writes, or the reverse), starts
    // the instrument from it when it exists and names the file that
    // saveImage() writes. InUse with the holder named when another process
    // has it; Unsound with the reason when it holds no sound image.
    ImageOutcome keepImageIn(const QString &path, QString *reason);
    // Writes the instrument's image into the file named by keepImageIn(), if
    // any; false with the reason when that failed.
    bool saveImage(QString *reason) const;

    // Faults a run can ask for (--sim-fault), so that a program's answer to
    // them can be tried as a user meets it.
    enum class Fault {
        OtherProtocol, // the hello names a protocol one above this program's
        PartlyCompatible, // the hello says the instrument is not fully compatible
        ChecksumNeverMatches, // every settings checksum reply is one off
    };
    void inject(Fault fault);

    SimulatedTransport &transport() { return m_transport; }
    VirtualInstrument &instrument() { return m_instrument; }

private:
    SteadyClock m_clock;
    VirtualInstrument m_instrument;
    SimulatedTransport m_transport {&m_clock};
    QString m_imagePath;
    std::unique_ptr<QLockFile> m_imageLock;
};

// --simulate, --sim-type CODE and --sim-image FILE, as both programs take
// them, and --sim-fault NAME (hidden from the help: it is for tests).
class SimulationOptions
{
public:
    SimulationOptions();
    void addTo(QCommandLineParser &parser) const;
    // The bench the options ask for; none without --simulate, or on an error,
    // which `error` then tells; `inUse` says whether that error is an image
    // held by another process (the operation failed, not its usage).
    std::unique_ptr<SimulatedBench> bench(const QCommandLineParser &parser, qint64 plugDelayMs,
                                          QString *error, bool *inUse = nullptr) const;

private:
    QCommandLineOption m_simulate;
    QCommandLineOption m_type;
    QCommandLineOption m_image;
    QCommandLineOption m_fault;
};
