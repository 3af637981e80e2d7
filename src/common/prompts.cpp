/*
 * Picks the object that answers the program's dialogs: the one given to setPrompts(), else the one
 * given to setDefaultPrompts(), else a built-in one that logs. Each prompts() call chooses anew,
 * so a reference kept from an earlier call misses a later change.
 */
#include "common/prompts.h"

#include <QtDebug>

namespace {
// Where no dialogs can be shown: the log has the message, and each question
// gets the answer its dialog gives by default.
class LoggedPrompts : public Prompts
{
public:
    void information(QWidget *, const QString &title, const QString &text) override
    {
        qInfo().noquote() << title << ":" << text;
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        qWarning().noquote() << title << ":" << text;
    }
    void critical(QWidget *, const QString &title, const QString &text) override
    {
        qCritical().noquote() << title << ":" << text;
    }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        qWarning().noquote() << title << ":" << text << "(answered No)";
        return false;
    }
    bool confirm(QWidget *, const QString &title, const QString &text) override
    {
        qWarning().noquote() << title << ":" << text << "(cancelled)";
        return false;
    }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    // `*entry` is left untouched, so only the result tells the caller that nothing was entered.
    bool password(QWidget *, const QString &, const QString &, QString *) override { return false; }
};

// Neither pointer is owned: an object set here must outlive its use, or be replaced first.
Prompts *installed = nullptr;
Prompts *fallback = nullptr;
} // namespace

Prompts &prompts()
{
    // Built on the first call, so it is ready even during static initialisation.
    static LoggedPrompts logged;
    if (installed)
        return *installed;
    return fallback ? *fallback : logged;
}

void setPrompts(Prompts *p)
{
    installed = p;
}

void setDefaultPrompts(Prompts *p)
{
    fallback = p;
}
