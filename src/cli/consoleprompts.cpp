#include "cli/consoleprompts.h"

#include <QTextStream>

void ConsolePrompts::tell(const QString &text)
{
    QTextStream(stderr) << "vrc-cli: " << QString(text).replace(u'\n', u' ') << Qt::endl;
}

void ConsolePrompts::information(QWidget *, const QString &, const QString &text)
{
    tell(text);
}

void ConsolePrompts::warning(QWidget *, const QString &, const QString &text)
{
    ++m_errors;
    tell(text);
}

void ConsolePrompts::critical(QWidget *, const QString &, const QString &text)
{
    ++m_errors;
    tell(text);
}

bool ConsolePrompts::question(QWidget *, const QString &, const QString &)
{
    return false;
}

bool ConsolePrompts::confirm(QWidget *, const QString &, const QString &)
{
    return false;
}

QString ConsolePrompts::openFileName(QWidget *, const QString &, const QString &)
{
    return {};
}

QString ConsolePrompts::saveFileName(QWidget *, const QString &, const QString &)
{
    return {};
}

bool ConsolePrompts::password(QWidget *, const QString &, const QString &, QString *)
{
    return false;
}
