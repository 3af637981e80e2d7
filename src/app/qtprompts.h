/*
 * Declares the Qt implementation of the Prompts interface, so callers that hold a Prompts need not
 * know about Qt's dialog classes. It has no state of its own; each call stands alone.
 */
#pragma once

#include "common/prompts.h"

// The default prompts: Qt's own message boxes, file dialogs and input dialog.
class QtPrompts : public Prompts
{
public:
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    // Uses OK and Cancel with a warning icon, where question() uses Yes and No.
    bool confirm(QWidget *parent, const QString &title, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    // The entry is written only if the user accepts, so check the result first.
    bool password(QWidget *parent, const QString &title, const QString &label,
                  QString *entry) override;
    QString saveFileNameFor(QWidget *parent, const QString &caption, const QString &filter,
                            const QString &suggested) override;
    bool text(QWidget *parent, const QString &title, const QString &label, int maxLength,
              QString *entry) override;
};
