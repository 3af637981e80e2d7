#include "common/prompts.h"
#include "device/devicetype.h"
#include "device/hidapitransport.h"
#include "device/qcalibrator.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int ConnectIntervalMs = 1500;
constexpr int GiveUpMs = 10000;
// The simulated instrument is plugged in shortly after start, like a real one.
constexpr qint64 SimulatedPlugDelayMs = 1500;

// Until the main window exists, the link's messages go to the terminal.
class ConsolePrompts : public Prompts
{
public:
    void information(QWidget *, const QString &title, const QString &text) override
    {
        print(title, text);
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        print(title, text);
    }
    void critical(QWidget *, const QString &title, const QString &text) override
    {
        print(title, text);
    }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool password(QWidget *, const QString &, const QString &, QString *) override { return false; }

private:
    static void print(const QString &title, const QString &text)
    {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
    }
};

QString versionText(int hundredths)
{
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vrc-panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VRC_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Control program for VRC high-value resistance calibrators."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Run against a simulated instrument."));
    const QCommandLineOption simType(
        QStringLiteral("sim-type"), QStringLiteral("Device type code of the simulated instrument."),
        QStringLiteral("CODE"), QStringLiteral("1"));
    parser.addOption(simulate);
    parser.addOption(simType);
    parser.process(app);

    bool typeOk = false;
    const int type = parser.value(simType).toInt(&typeOk);
    if (!typeOk || deviceTypeListPosition(type) < 0) {
        QTextStream(stderr) << "Unknown device type code: " << parser.value(simType) << Qt::endl;
        return 2;
    }

    ConsolePrompts consolePrompts;
    setPrompts(&consolePrompts);

    SteadyClock clock;
    std::unique_ptr<VirtualInstrument> instrument;
    std::unique_ptr<HidTransport> transport;
    HidapiTransport *hidapi = nullptr;
    if (parser.isSet(simulate)) {
        instrument = std::make_unique<VirtualInstrument>(&clock, type);
        auto simulated = std::make_unique<SimulatedTransport>(&clock);
        simulated->plug(instrument.get(), SimulatedPlugDelayMs);
        transport = std::move(simulated);
    } else {
        auto real = std::make_unique<HidapiTransport>();
        hidapi = real.get();
        transport = std::move(real);
    }

    QCalibrator calibrator(transport.get());
    QTextStream out(stdout);
    QObject::connect(&calibrator, &QCalibrator::connected, &app, [&] {
        if (calibrator.isUpdateMode()) {
            out << "VRC connected in firmware update mode" << Qt::endl;
        } else {
            out << "VRC connected" << Qt::endl
                << "  serial number:    " << calibrator.serialNumber() << Qt::endl
                << "  firmware version: " << versionText(calibrator.firmwareVersion()) << Qt::endl
                << "  device type:      " << calibrator.deviceType() << ' '
                << deviceTypeDesignation(calibrator.deviceType()) << Qt::endl;
        }
        QCoreApplication::exit(0);
    });

    QTimer connectTimer;
    QObject::connect(&connectTimer, &QTimer::timeout, &calibrator, &QCalibrator::connect);
    connectTimer.start(ConnectIntervalMs);
    QTimer::singleShot(GiveUpMs, &app, [&] {
        out << "No VRC found." << Qt::endl;
        if (hidapi && hidapi->inaccessibleCount() > 0)
            out << hidapi->inaccessibleCount()
                << " vendor HID interface(s) could not be opened: see the README on device "
                   "permissions."
                << Qt::endl;
        QCoreApplication::exit(1);
    });
    out << "Looking for a VRC..." << Qt::endl;
    return app.exec();
}
