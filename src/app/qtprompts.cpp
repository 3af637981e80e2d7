/*
 * Answers the program's prompts with modal Qt dialogs, each call blocking until the user closes
 * the dialog. Yes-or-no prompts come back as a bool, and file prompts as a path that is empty
 * after cancelling. Text prompts return whether they were accepted and hand the entry over through
 * a pointer.
 */
#include "app/qtprompts.h"

#include "app/singlelineinput.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void QtPrompts::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::question(QWidget *parent, const QString &title, const QString &text)
{
    // No is the default button, so pressing Enter without reading does not agree to anything.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtPrompts::confirm(QWidget *parent, const QString &title, const QString &text)
{
    // Cancel is the default here for the same reason; only an explicit OK counts as consent.
    return QMessageBox::warning(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel)
        == QMessageBox::Ok;
}

QString QtPrompts::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtPrompts::saveFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QString QtPrompts::saveFileNameFor(QWidget *parent, const QString &caption, const QString &filter,
                                   const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

bool QtPrompts::text(QWidget *parent, const QString &title, const QString &label, int maxLength,
                     QString *entry)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    // QInputDialog has no setting for a maximum length, so its own line edit is looked up and
    // limited directly.
    if (auto *edit = dialog.findChild<QLineEdit *>()) {
        edit->setMaxLength(maxLength);
        SingleLineInput::apply(edit);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // After a cancel the caller's string is left untouched, and a null pointer is accepted.
    if (entry)
        *entry = dialog.textValue();
    return true;
}

bool QtPrompts::password(QWidget *parent, const QString &title, const QString &label,
                         QString *entry)
{
    bool accepted = false;
    // The flag tells an accepted empty password from a cancelled prompt, as the text is empty in
    // both cases.
    const QString text
        = QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &accepted);
    if (accepted && entry)
        *entry = text;
    return accepted;
}
