#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <functional>

class Cli;

// One command of the tool: its words ("program read"), what follows them in
// the usage line, what it does, its own options and its work.
struct Command
{
    QString name;
    QString arguments;
    QString summary; // a few words for the list of commands
    QString description;
    std::function<void(QCommandLineParser &)> addOptions;
    // The positional arguments that follow the command's words.
    std::function<int(Cli &, const QCommandLineParser &, const QStringList &)> run;
};

QList<Command> deviceCommands(); // list, info, status, keys
QList<Command> programCommands(); // program read, write, erase
QList<Command> settingsCommands(); // backup, restore
QList<Command> firmwareCommands(); // firmware

