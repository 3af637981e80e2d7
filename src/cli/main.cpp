// vrc-cli: the instrument from scripts and the shell, on the same libraries as
// the panel and without a display.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/consoleprompts.h"

#include "common/applocations.h"
#include "common/filesizesignal.h"
#include "common/prompts.h"
#include "common/standardstreams.h"
#include "device/hidapitransport.h"
#include "labserver/conninfo.h"
#include "labsync/labsettings.h"
#include "sim/simulatedbench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

QList<Command> allCommands()
{
    return deviceCommands() + programCommands() + settingsCommands() + firmwareCommands()
        + resultsCommands() + reportCommands();
}

// The command whose words begin `words`; the number of words it took.
const Command *findCommand(const QList<Command> &commands, const QStringList &words, int *taken)
{
    for (const Command &command : commands) {
        const QStringList name = command.name.split(u' ');
        if (words.size() >= name.size() && words.mid(0, name.size()) == name) {
            *taken = int(name.size());
            return &command;
        }
    }
    return nullptr;
}

// Qt's help text, named as the tool is called rather than by its path.
QString helpText(const QCommandLineParser &parser, const QString &words)
{
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ") + QCoreApplication::arguments().first();
    if (text.startsWith(usage))
        text.replace(0, usage.size(), QStringLiteral("Usage: vrc-cli") + words);
    return text;
}

// One line per command, "  usage  summary", the summaries lined up after the
// longest usage; `skipWords` of each name left out (a group's own word).
QString commandTable(const QList<Command> &commands, int skipWords = 0)
{
    const auto usage = [skipWords](const Command &command) {
        return (command.name.section(u' ', skipWords) + u' ' + command.arguments).trimmed();
    };
    qsizetype width = 0;
    for (const Command &command : commands)
        width = std::max(width, usage(command).size());
    QString text;
    for (const Command &command : commands)
        text += QStringLiteral("  %1  %2\n").arg(usage(command), -int(width)).arg(command.summary);
    return text;
}

QString overview(const QString &globalHelp, const QList<Command> &commands)
{
    return globalHelp + QStringLiteral("\nCommands:\n") + commandTable(commands)
        + QStringLiteral(
               "\n\"vrc-cli COMMAND --help\" tells more about a command.\n"
               "Exit status: 0 done, 1 the operation failed, 2 usage error, 3 no VRC found.\n");
}

// The commands that `word` begins when it is a group's word ("program",
// "results"); none for any other word.
QList<Command> groupOf(const QList<Command> &commands, const QString &word)
{
    QList<Command> group;
    for (const Command &command : commands)
        if (command.name.startsWith(word + u' '))
            group << command;
    return group;
}

QString groupHelp(const QString &word, const QList<Command> &group)
{
    return QStringLiteral("Usage: vrc-cli [global options] %1 SUBCOMMAND [ARGS]\n\nSubcommands:\n")
               .arg(word)
        + commandTable(group, 1)
        + QStringLiteral("\n\"vrc-cli %1 SUBCOMMAND --help\" tells more about a subcommand\n"
                         "(\"vrc-cli %2 --help\").\n")
              .arg(word, group.first().name);
}

bool isHelpOption(const QString &word)
{
    static const QStringList help {"-h", "-?", "--help", "--help-all"};
    return help.contains(word);
}

int usageError(const QString &text)
{
    QTextStream(stderr) << "vrc-cli: " << text << "\nTry \"vrc-cli --help\"." << Qt::endl;
    return ExitUsage;
}

// No command begins `words`. A group's word alone or with --help lists its
// subcommands (alone, as a usage error); anything else names what is unknown.
int noCommand(const QList<Command> &commands, const QStringList &words)
{
    const QString &word = words.first();
    const QList<Command> group = groupOf(commands, word);
    if (group.isEmpty())
        return usageError(QStringLiteral("no command \"%1\".").arg(word));
    if (words.size() == 1) {
        QTextStream(stderr) << "vrc-cli: " << word << ": give a subcommand.\n"
                            << groupHelp(word, group) << Qt::flush;
        return ExitUsage;
    }
    if (isHelpOption(words[1])) {
        QTextStream(stdout) << groupHelp(word, group) << Qt::flush;
        return ExitOk;
    }
    QStringList choices;
    for (const Command &command : group)
        choices << command.name.section(u' ', 1);
    return usageError(QStringLiteral("%1: no subcommand \"%2\" (%3).")
                          .arg(word, words[1], choices.join(QStringLiteral(", "))));
}

// The most positional arguments a usage such as "N [FILE]" admits; -1 for
// no limit ("KEY...").
int maxArguments(const QString &usage)
{
    if (usage.contains(QLatin1String("...")))
        return -1;
    return int(usage.split(u' ', Qt::SkipEmptyParts).size());
}

// The command's checks, then the link opened as its row asks (the only place
// that opens it), then its work.
int runCommand(Cli &cli, const Command &command, const QCommandLineParser &options)
{
    const Work work = command.prepare(cli, options, options.positionalArguments());
    if (work.isOver())
        return work.status();
    if (command.instrument != NeedsInstrument::No)
        if (const int status = cli.open(command.instrument == NeedsInstrument::InUpdateModeToo);
            status != ExitOk)
            return status;
    return work(cli);
}

// Standard error carries the tool's own lines alone: what the libraries
// and drivers would say besides (Qt SQL's connection warnings, the server's
// notices) is not for a script to parse.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        QTextStream(stderr) << "vrc-cli: " << message << Qt::endl;
}

} // namespace

// A report's fonts want a GUI application, and the report asks for a
// QApplication; no display is needed for that, so it runs on the offscreen
// platform.
bool drawsAReport(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "results") == 0)
            return qstrcmp(argv[i + 1], "report") == 0;
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    if (!drawsAReport(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform asks for a runtime folder; without a session (a shell over
    // ssh, cron) a private one for this run keeps its complaint off the output.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        if (runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    return std::make_unique<QApplication>(argc, argv);
}

int main(int argc, char *argv[])
{
    ignoreFileSizeSignal();
    qInstallMessageHandler(quietMessages);
    useBinaryStandardStreams();
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vrc-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VRC_VERSION));
    ConsolePrompts console;
    setPrompts(&console);
    const auto restorePrompts = qScopeGuard([] { setPrompts(nullptr); });
    const QList<Command> commands = allCommands();

    // Options before the command are the tool's; what follows belongs to the command.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Operates VRC high-value resistance calibrators from scripts and the "
                       "shell."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Work with the VRC at PATH (see \"list\")."),
                                    QStringLiteral("PATH"));
    parser.addOption(device);
    const QCommandLineOption resultsServer(
        QStringLiteral("results-server"),
        QStringLiteral("Read and send the verification results through the lab's results "
                       "server CONNINFO, a PostgreSQL connection string or service "
                       "(\"service=vrclab\"; the password goes in ~/.pgpass). The default is "
                       "the window's setting; \"\" for this computer's results only."),
        QStringLiteral("CONNINFO"));
    parser.addOption(resultsServer);
    const SimulationOptions simulation;
    simulation.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."),
                                 QStringLiteral("COMMAND [ARGS]"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(version)) {
        QTextStream(stdout) << "vrc-cli " << QCoreApplication::applicationVersion() << Qt::endl;
        return ExitOk;
    }
    const QStringList words = parser.positionalArguments();
    if (parser.isSet(help) || words.isEmpty()) {
        const QString text = overview(helpText(parser, QString()), commands);
        if (words.isEmpty() && !parser.isSet(help)) {
            QTextStream(stderr) << text << Qt::flush;
            return ExitUsage;
        }
        QTextStream(stdout) << text << Qt::flush;
        return ExitOk;
    }

    int taken = 0;
    const Command *command = findCommand(commands, words, &taken);
    if (!command)
        return noCommand(commands, words);
    QCommandLineParser options;
    options.setApplicationDescription(command->description);
    const QCommandLineOption commandHelp = options.addHelpOption();
    if (command->addOptions)
        command->addOptions(options);
    if (!command->arguments.isEmpty())
        options.addPositionalArgument(command->arguments, QString(), command->arguments);
    if (!options.parse(QStringList {QCoreApplication::arguments().first()} + words.mid(taken)))
        return usageError(QStringLiteral("%1: %2").arg(command->name, options.errorText()));
    if (options.isSet(commandHelp)) {
        QTextStream(stdout) << helpText(options,
                                        QStringLiteral(" [global options] ") + command->name)
                            << Qt::flush;
        return ExitOk;
    }

    // Every command refuses what it would not read, rather than ignore it.
    const QStringList arguments = options.positionalArguments();
    if (const int most = maxArguments(command->arguments); most >= 0 && arguments.size() > most)
        return usageError(QStringLiteral("%1: unexpected argument \"%2\".")
                              .arg(command->name, arguments.at(most)));

    const QSettings settings = AppLocations::settings();
    const QString server = parser.isSet(resultsServer) ? parser.value(resultsServer).trimmed()
                                                       : LabSettings::connInfo(settings);
    if (!server.isEmpty()) {
        if (const QString problem = ConnInfo::problem(server); !problem.isEmpty())
            return usageError(QStringLiteral("--results-server: ") + problem);
    }

    QString error;
    bool imageInUse = false;
    const std::unique_ptr<SimulatedBench> bench = simulation.bench(parser, 0, &error, &imageInUse);
    if (imageInUse) {
        QTextStream(stderr) << "vrc-cli: " << error << Qt::endl;
        return ExitFailed;
    }
    if (!error.isEmpty())
        return usageError(error);
    std::unique_ptr<HidapiTransport> real;
    HidTransport *transport = nullptr;
    HidDirectory *directory = nullptr;
    if (bench) {
        transport = &bench->transport();
        directory = &bench->transport();
    } else {
        real = std::make_unique<HidapiTransport>();
        transport = real.get();
        directory = real.get();
    }

    int status = ExitOk;
    {
        Cli cli(transport, directory, parser.value(device).toLocal8Bit(), console);
        cli.setResultsServer(server);
        status = cli.finish(runCommand(cli, *command, options));
    }
    if (bench && !bench->saveImage(&error)) {
        QTextStream(stderr) << "vrc-cli: " << error << Qt::endl;
        return status == ExitOk ? ExitFailed : status;
    }
    return status;
}
