#pragma once

#include "common/prompts.h"

// The dialogs of a program without a window: messages go to standard error as
// one line each, every question is answered no and nothing is chosen.
class ConsolePrompts : public Prompts
{
public:
    void information(QWidget *, const QString &title, const QString &text) override;
    void warning(QWidget *, const QString &title, const QString &text) override;
    void critical(QWidget *, const QString &title, const QString &text) override;
    bool question(QWidget *, const QString &title, const QString &text) override;
    bool confirm(QWidget *, const QString &title, const QString &text) override;
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *, const QString &caption, const QString &filter) override;
    bool password(QWidget *, const QString &title, const QString &label, QString *entry) override;

    // Warnings and errors told so far.
    int errorCount() const { return m_errors; }

private:
    void tell(const QString &text);
    int m_errors = 0;
};
