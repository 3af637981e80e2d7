#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

class Cli;

// Whether the tool opens the link before a command's work. It does so in one
// place, after the command's own checks, so that a refused argument or file
// never reaches the instrument.
enum class NeedsInstrument {
    No, // the command needs none, or finds the instruments itself
    Yes, // an instrument that runs its firmware
    InUpdateModeToo, // one in its firmware update mode as well
};

// What a command leaves to do once its arguments, options and files were
// checked: the work, or the status to end with when it is over already (a
// refusal, told by then). So a check returns `cli.fail(...)` or a lambda
// taking the Cli.
class Work
{
public:
    Work(int status)
        : m_status(status)
    {
    }
    template<typename Run, typename = std::enable_if_t<std::is_invocable_r_v<int, Run, Cli &>>>
    Work(Run run)
        : m_run(std::move(run))
    {
    }

    bool isOver() const { return !m_run; }
    int status() const { return m_status; }
    int operator()(Cli &cli) const { return m_run(cli); }

private:
    int m_status = 0;
    std::function<int(Cli &)> m_run;
};

// One command of the tool: its words ("program read"), what follows them in
// the usage line, what it does, what it needs, its own options and its work.
struct Command
{
    QString name;
    QString arguments;
    QString summary; // a few words for the list of commands
    QString description;
    NeedsInstrument instrument;
    std::function<void(QCommandLineParser &)> addOptions;
    // Checks the positional arguments that follow the command's words, the
    // options and any file, before an instrument is reached.
    std::function<Work(Cli &, const QCommandLineParser &, const QStringList &)> prepare;
};

QList<Command> deviceCommands(); // list, info, status, keys
QList<Command> programCommands(); // program read, write, erase
QList<Command> settingsCommands(); // backup, restore
QList<Command> firmwareCommands(); // firmware
QList<Command> resultsCommands(); // results list, show, push
QList<Command> reportCommands(); // results report, export
