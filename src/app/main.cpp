#include "app/mainwindow.h"
#include "common/settingskeys.h"
#include "device/devicetype.h"
#include "device/hidapitransport.h"
#include "device/qcalibrator.h"
#include "service/servicepassword.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

#include <memory>

#include <termios.h>
#include <unistd.h>

namespace {
// The simulated instrument is plugged in shortly after start, like a real one.
constexpr qint64 SimulatedPlugDelayMs = 1500;
constexpr char SetPasswordOption[] = "--set-service-password";
// Far more than a password holds; a longer line is refused unread.
constexpr qint64 MaxPasswordLine = 256;

// Keeps a password typed at a terminal off the screen.
class HiddenInput
{
public:
    HiddenInput()
        : m_active(::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &m_saved) == 0)
    {
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~HiddenInput()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    bool isTerminal() const { return m_active; }

private:
    termios m_saved {};
    bool m_active;
};

// Reads the new service password from standard input and stores its digest in
// the user's settings. Needs no display, so an administrator can run it anywhere.
int setServicePassword(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream err(stderr);
    QString password;
    {
        HiddenInput hidden;
        if (hidden.isTerminal())
            err << "New service password: " << Qt::flush;
        password = in.readLine(MaxPasswordLine);
        if (hidden.isTerminal())
            err << Qt::endl;
    }
    if (!ServicePassword::isWellFormed(password)) {
        err << "The service password must be 10 characters, Latin letters and digits only."
            << Qt::endl;
        return 2;
    }
    QSettings settings(QString::fromLatin1(SettingsKeys::Organisation),
                       QString::fromLatin1(SettingsKeys::Application));
    ServicePassword::store(settings, password);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        err << "The service password could not be stored in " << settings.fileName() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Service password stored in " << settings.fileName() << Qt::endl;
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], SetPasswordOption) == 0)
            return setServicePassword(argc, argv);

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
    const QCommandLineOption setPassword(
        QString::fromLatin1(SetPasswordOption + 2),
        QStringLiteral("Read a new service password (10 Latin letters or digits) from standard "
                       "input, store it for this user and exit."));
    parser.addOption(simulate);
    parser.addOption(simType);
    parser.addOption(setPassword);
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
