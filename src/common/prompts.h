#pragma once

#include <QString>

class QWidget;

// Every message box, file dialog and the password input of the program goes
// through one process-wide object, so that tests can answer them without a screen.
// The dialogs themselves live with the widgets (app/qtprompts.h), so that the
// libraries below the window link no widgets; until a program sets a default,
// messages go to the log and every question gets its default answer (No,
// Cancel, no file, no password).
// clang-format off
class Prompts
{
public:
    virtual ~Prompts() = default;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0; // one OK button
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;     // one OK button
    virtual void critical(QWidget *parent, const QString &title, const QString &text) = 0;    // one OK button
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;    // Yes/No, default No; true on Yes
    virtual bool confirm(QWidget *parent, const QString &title, const QString &text) = 0;     // warning icon, Ok/Cancel, default Cancel; true on Ok
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0; // empty when cancelled
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) = 0; // empty when cancelled
    virtual bool password(QWidget *parent, const QString &title, const QString &label, QString *entry) = 0; // false when cancelled
    // A save dialog that offers `suggested` as the name; by default as saveFileName.
    virtual QString saveFileNameFor(QWidget *parent, const QString &caption, const QString &filter, const QString &suggested)
    {
        Q_UNUSED(suggested);
        return saveFileName(parent, caption, filter);
    }
    // One line of text, such as a reason, at most `maxLength` characters; false when cancelled (the default).
    virtual bool text(QWidget *parent, const QString &title, const QString &label, int maxLength, QString *entry)
    {
        Q_UNUSED(parent); Q_UNUSED(title); Q_UNUSED(label); Q_UNUSED(maxLength); Q_UNUSED(entry);
        return false;
    }
};

Prompts &prompts();              // the installed instance; by default real Qt dialogs
void setPrompts(Prompts *p);     // tests install a scripted one; nullptr restores the default
void setDefaultPrompts(Prompts *p); // the default: a widget program sets its dialogs (QtPrompts) at start
// clang-format on
