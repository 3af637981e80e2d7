/*
 * Reads one line with the echo off, prompting only at a terminal.
 */
#include "common/consoleinput.h"

#include <QTextStream>

std::optional<QString> readSecretLine(const QString &prompt)
{
    QTextStream in(stdin);
    QTextStream err(stderr);
    HiddenInput hidden;
    if (hidden.isTerminal())
        err << prompt << Qt::flush;
    QString line;
    const bool read = in.readLineInto(&line, MaxSecretLine);
    // The typed Enter was not echoed, so the line is ended here.
    if (hidden.isTerminal())
        err << Qt::endl;
    if (!read)
        return std::nullopt;
    return line;
}
