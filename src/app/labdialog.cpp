/*
 * Shows the laboratory's name and address in two line edits and writes them back to the caller's
 * settings on OK. The constructor fills the edits from the stored values, and nothing is written
 * before accept(). Cancel goes to reject() and leaves the settings as they were.
 */
#include "app/labdialog.h"

#include "app/singlelineinput.h"
#include "common/prompts.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

LabDialog::LabDialog(QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_name(new QLineEdit(this))
    , m_address(new QLineEdit(this))
{
    setWindowTitle(tr("Laboratory"));
    m_name->setObjectName(QStringLiteral("labNameEdit"));
    m_address->setObjectName(QStringLiteral("labAddressEdit"));
    // The length limit is set before the stored texts are loaded below, so a stored value over 200
    // characters is cut when shown, and OK then stores the cut text.
    for (QLineEdit *edit : {m_name, m_address}) {
        SingleLineInput::apply(edit);
        edit->setMaxLength(MaxLength);
        edit->setMinimumWidth(360);
    }
    m_name->setText(settings.value(QString::fromLatin1(SettingsKeys::LabName)).toString());
    m_address->setText(settings.value(QString::fromLatin1(SettingsKeys::LabAddress)).toString());

    auto *form = new QFormLayout(this);
    form->addRow(tr("Name"), m_name);
    form->addRow(tr("Address"), m_address);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &LabDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LabDialog::reject);
}

void LabDialog::accept()
{
    QString reason;
    // Both keys go in one write. On failure the return skips QDialog::accept(), so the dialog
    // stays open with the typed texts.
    if (!SettingsStore::write(
            m_settings,
            {{QString::fromLatin1(SettingsKeys::LabName), m_name->text().trimmed()},
             {QString::fromLatin1(SettingsKeys::LabAddress), m_address->text().trimmed()}},
            &reason)) {
        prompts().warning(
            this, tr("Laboratory"),
            tr("The laboratory could not be saved in %1: %2").arg(m_settings.fileName(), reason));
        return;
    }
    QDialog::accept();
}
