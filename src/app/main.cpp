#include "app/mainwindow.h"
#include "device/devicetype.h"
#include "device/hidapitransport.h"
#include "device/qcalibrator.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTranslator>

#include <memory>

namespace {
// The simulated instrument is plugged in shortly after start, like a real one.
constexpr qint64 SimulatedPlugDelayMs = 1500;
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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

    SteadyClock clock;
    std::unique_ptr<VirtualInstrument> instrument;
    std::unique_ptr<HidTransport> transport;
    std::function<int()> inaccessibleCount;
    if (parser.isSet(simulate)) {
        instrument = std::make_unique<VirtualInstrument>(&clock, type);
        auto simulated = std::make_unique<SimulatedTransport>(&clock);
        simulated->plug(instrument.get(), SimulatedPlugDelayMs);
        inaccessibleCount = [t = simulated.get()] {
            return t->inaccessibleCount();
        };
        transport = std::move(simulated);
    } else {
        auto real = std::make_unique<HidapiTransport>();
        inaccessibleCount = [t = real.get()] {
            return t->inaccessibleCount();
        };
        transport = std::move(real);
    }

    QCalibrator calibrator(transport.get());
    QTranslator translator;
    MainWindow window(nullptr);
    window.setCalibrator(&calibrator);
    window.setTranslator(&translator);
    window.setAccessCheck(inaccessibleCount);
    window.show();
    return app.exec();
}
