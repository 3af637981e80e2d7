/*
 * Answers the panel's dialog calls without a window: messages become single lines on standard
 * error, or wait in a list between holdBack() and release(), while questions are declined and file
 * names and passwords are not supplied.
 */
#include "cli/consoleprompts.h"

#include <QTextStream>

#include <utility>

void ConsolePrompts::tell(const QString &text)
{
    // Newlines become spaces, so "a\nb" is told as "a b".
    const QString line = QString(text).replace(u'\n', u' ');
    if (m_holding)
        m_held << line;
    else
        QTextStream(stderr) << "vrc-cli: " << line << Qt::endl;
}

void ConsolePrompts::holdBack()
{
    m_holding = true;
}

// Passing false drops the held lines. Holding ends first, otherwise tell() would queue them again.
void ConsolePrompts::release(bool tell)
{
    m_holding = false;
    const QStringList held = std::exchange(m_held, {});
    if (tell)
        for (const QString &line : held)
            this->tell(line);
}

void ConsolePrompts::information(QWidget *, const QString &, const QString &text)
{
    tell(text);
}

void ConsolePrompts::warning(QWidget *, const QString &, const QString &text)
{
    tell(text);
}

void ConsolePrompts::critical(QWidget *, const QString &, const QString &text)
{
    tell(text);
}

// Declines without printing the question.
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
