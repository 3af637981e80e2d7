/*
 * Stands in for the program's message boxes and dialogs in a test. Each prompt is recorded by
 * show() and then answered from lists that the test fills beforehand; answers are taken from the
 * front, so they must be queued in the order in which the prompts appear.
 */
#include "scriptedprompts.h"

void ScriptedPrompts::show(const char *kind, const QString &title, const QString &text)
{
    shown.append({QString::fromLatin1(kind), title, text});
    // Runs after the box is recorded and before its answer is taken, so the hook can inspect the
    // box and still queue the answer.
    if (whileOpen)
        whileOpen();
}

bool ScriptedPrompts::nextAnswer()
{
    return answers.isEmpty() ? false : answers.takeFirst();
}

QString ScriptedPrompts::nextFileName()
{
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void ScriptedPrompts::information(QWidget *, const QString &title, const QString &text)
{
    show("information", title, text);
}

void ScriptedPrompts::warning(QWidget *, const QString &title, const QString &text)
{
    show("warning", title, text);
}

void ScriptedPrompts::critical(QWidget *, const QString &title, const QString &text)
{
    show("critical", title, text);
}

bool ScriptedPrompts::question(QWidget *, const QString &title, const QString &text)
{
    show("question", title, text);
    return nextAnswer();
}

bool ScriptedPrompts::confirm(QWidget *, const QString &title, const QString &text)
{
    show("confirm", title, text);
    return nextAnswer();
}

QString ScriptedPrompts::openFileName(QWidget *, const QString &caption, const QString &)
{
    show("openFileName", caption, QString());
    return nextFileName();
}

QString ScriptedPrompts::saveFileName(QWidget *, const QString &caption, const QString &)
{
    show("saveFileName", caption, QString());
    return nextFileName();
}

bool ScriptedPrompts::password(QWidget *, const QString &title, const QString &label,
                               QString *entry)
{
    show("password", title, label);
    // A refused prompt uses up an answer but no password, and leaves `entry` untouched.
    const bool accepted = nextAnswer();
    if (accepted && entry)
        *entry = passwords.isEmpty() ? QString() : passwords.takeFirst();
    return accepted;
}

bool ScriptedPrompts::text(QWidget *, const QString &title, const QString &label, int maxLength,
                           QString *entry)
{
    show("text", title, label);
    // Takes nothing from `answers`: an empty `texts` is what cancels.
    if (texts.isEmpty())
        return false;
    const QString typed = texts.takeFirst().left(maxLength);
    if (entry)
        *entry = typed;
    return true;
}
