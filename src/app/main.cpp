/*
 * Starts the program and picks one of three paths from the command line: storing a service
 * password, printing help or version, or running the window. The first two use a QCoreApplication
 * and so need no display. The window path takes its transport from the simulated bench if the
 * options ask for one, else from hidapi, and hands it to the calibrator and the window. main()
 * turns the result into the exit status once run() has released its objects.
 */
#include "app/firstframe.h"
#include "app/mainwindow.h"
#include "app/qtprompts.h"
#include "common/applocations.h"
#include "common/consoleinput.h"
#include "common/filesizesignal.h"
#include "common/processend.h"
#include "device/hidapitransport.h"
#include "device/qcalibrator.h"
#include "labsync/labthreads.h"
#include "service/servicepassword.h"
#include "sim/simulatedbench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

#include <memory>

namespace {
// The simulated instrument is plugged in shortly after start, like a real one.
constexpr qint64 SimulatedPlugDelayMs = 1500;
constexpr char SetPasswordOption[] = "--set-service-password";

// Reads the new service password from standard input and stores its digest in
// the user's settings. Needs no display, so an administrator can run it anywhere.
int setServicePassword(int argc, char *argv[])
{
    // Returns 0 when the password is stored, 1 when the settings could not be written and 2 when
    // the input is unusable.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // A failed read becomes an empty string, so it ends the same way as an empty line.
    const QString password
        = readSecretLine(QStringLiteral("New service password: ")).value_or(QString());
    if (password.isEmpty()) {
        err << "No service password was given: nothing was stored." << Qt::endl;
        return 2;
    }
    if (!ServicePassword::isWellFormed(password)) {
        err << "The service password must be 10 characters, Latin letters and digits only."
            << Qt::endl;
        return 2;
    }
    QSettings settings = AppLocations::settings();
    QString reason;
    if (!ServicePassword::store(settings, password, &reason)) {
        err << "The service password could not be stored in "
            << QDir::toNativeSeparators(settings.fileName()) << ": " << reason << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Service password stored in "
                        << QDir::toNativeSeparators(settings.fileName()) << Qt::endl;
    return 0;
}

// The options; help and version end the program from process().
void describeOptions(QCommandLineParser &parser, const SimulationOptions &simulation)
{
    parser.setApplicationDescription(
        QStringLiteral("Control program for VRC high-value resistance calibrators."));
    parser.addHelpOption();
    parser.addVersionOption();
    simulation.addTo(parser);
    // Declared here so that the help lists it and the parser knows it; run() acts on it before a
    // parser exists. The + 2 skips the leading dashes, since addOption() takes bare names.
    parser.addOption({QString::fromLatin1(SetPasswordOption + 2),
                      QStringLiteral("Read a new service password (10 Latin letters or digits) "
                                     "from standard input, store it for this user and exit.")});
}

// Help and version need no display: a window system is only asked for when
// the window is to be shown.
bool onlyAsksForText(int argc, char *argv[])
{
    static const char *const textOptions[]
        = {"-h", "-?", "--help", "--help-all", "-v", "--version"};
    // Starts at 1 to pass over the program's name. Only whole arguments match.
    for (int i = 1; i < argc; ++i)
        for (const char *option : textOptions)
            if (qstrcmp(argv[i], option) == 0)
                return true;
    return false;
}

// Must run before parser.process(), which prints the name and version for --version.
void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("vrc-panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VRC_VERSION));
}

int run(int argc, char *argv[])
{
    ignoreFileSizeSignal();
    // Searched by hand because the parser needs an application object, and the kind of object
    // depends on this answer. Being first, it also wins over --help on the same command line.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], SetPasswordOption) == 0)
            return setServicePassword(argc, argv);

    const SimulationOptions simulation;
    if (onlyAsksForText(argc, argv)) {
        // Lives in this block only: Qt allows one application object at a time, so it must be gone
        // before the QApplication below is made.
        QCoreApplication app(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        describeOptions(parser, simulation);
        parser.process(app);
    }

    QApplication app(argc, argv);
    // Declared before the window so that it outlives it, as setDefaultPrompts() is given only its
    // address.
    QtPrompts dialogs;
    setDefaultPrompts(&dialogs);
    nameApplication();
    QCommandLineParser parser;
    describeOptions(parser, simulation);
    parser.process(app);

    QString error;
    bool imageInUse = false;
    const std::unique_ptr<SimulatedBench> bench
        = simulation.bench(parser, SimulatedPlugDelayMs, &error, &imageInUse);
    // No bench and no error means that no simulation was asked for. An image already in use exits
    // with 1, other errors with 2.
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << Qt::endl;
        return imageInUse ? 1 : 2;
    }
    // `transport` and the lambdas hold plain pointers; `bench` or `real` owns the object. Both are
    // declared outside the block below, so they outlive the calibrator and window that use them.
    std::unique_ptr<HidapiTransport> real;
    HidTransport *transport = nullptr;
    std::function<int()> inaccessibleCount;
    if (bench) {
        transport = &bench->transport();
        inaccessibleCount = [t = &bench->transport()] {
            return t->inaccessibleCount();
        };
    } else {
        real = std::make_unique<HidapiTransport>();
        transport = real.get();
        inaccessibleCount = [t = real.get()] {
            return t->inaccessibleCount();
        };
    }

    int status = 0;
    {
        // Locals die in reverse order: the window goes before the translator and calibrator it
        // points to.
        QCalibrator calibrator(transport);
        QTranslator translator;
        MainWindow window(nullptr);
        window.setCalibrator(&calibrator);
        // Loads the stored language, so it comes before show() to have the first frame in that
        // language.
        window.setTranslator(&translator);
        window.setAccessCheck(inaccessibleCount);
        window.show();
        FirstFrame::exitAfterFirstFrameIfAsked(&window);
        status = app.exec();
    }
    // Done after the block, when the window and calibrator no longer use the bench. A failed save
    // turns even a normal exit into status 1.
    if (bench && !bench->saveImage(&error)) {
        QTextStream(stderr) << error << Qt::endl;
        status = 1;
    }
    return status;
}
} // namespace

int main(int argc, char *argv[])
{
    const int status = run(argc, argv);
    // Everything is saved and closed; a thread still held by the results
    // server must not be cut off by the libraries' exit code.
    if (!LabThreads::waitForAll(std::chrono::seconds(1)))
        endProcessNow(status);
    exitAfterMain(status);
}
