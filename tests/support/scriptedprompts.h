#pragma once

#include "common/prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

// Prompts for tests: records every box and answers from a script.
class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        QString kind; // "information", "warning", "critical", "question", ...
        QString title;
        QString text;
    };

    ScriptedPrompts() { setPrompts(this); }
    ~ScriptedPrompts() override { setPrompts(nullptr); }

    QList<Shown> shown;
    QList<bool> answers; // for question, confirm and password, in order; default false
    QStringList fileNames; // for the file dialogs, in order; default cancelled
    QStringList passwords; // entries for accepted password prompts
    QStringList texts; // entries for text prompts, in order; none left: cancelled
    // Runs while a box is "open", as a nested event loop would let timers run.
    std::function<void()> whileOpen;

    void information(QWidget *, const QString &title, const QString &text) override;
    void warning(QWidget *, const QString &title, const QString &text) override;
    void critical(QWidget *, const QString &title, const QString &text) override;
    bool question(QWidget *, const QString &title, const QString &text) override;
    bool confirm(QWidget *, const QString &title, const QString &text) override;
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *, const QString &caption, const QString &filter) override;
    bool password(QWidget *, const QString &title, const QString &label, QString *entry) override;
    bool text(QWidget *, const QString &title, const QString &label, int maxLength,
              QString *entry) override;

private:
    void show(const char *kind, const QString &title, const QString &text);
    bool nextAnswer();
    QString nextFileName();
};
