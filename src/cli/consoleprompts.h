#pragma once

#include "common/prompts.h"

#include <QStringList>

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

    // Messages are kept back from holdBack() until release(): told then when
    // `tell` holds, dropped otherwise, for a caller that names the failure
    // itself in one line.
    void holdBack();
    void release(bool tell);

private:
    void tell(const QString &text);
    bool m_holding = false;
    QStringList m_held;
};
