/*
 * Edits one stored setting, the connection to the results server, and closes with OK once the text
 * has passed its check and been written. The constructor fills the field from the settings;
 * accept() trims, checks and writes, and on a failure the dialog stays open with the text as
 * typed. The settings are held by reference, so they must outlive the dialog.
 */
#include "app/resultsserverdialog.h"

#include "common/prompts.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "labserver/conninfo.h"
#include "labsync/labsettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

ResultsServerDialog::ResultsServerDialog(QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_connection(new QLineEdit(this))
{
    setWindowTitle(tr("Results server"));
    m_connection->setObjectName(QStringLiteral("resultsServerEdit"));
    m_connection->setPlaceholderText(QStringLiteral("service=vrclab"));
    m_connection->setMaxLength(ConnInfo::MaxLength);
    m_connection->setMinimumWidth(420);
    m_connection->setText(LabSettings::connInfo(settings));

    auto *hint = new QLabel(
        tr("A PostgreSQL connection string or service, for example "
           "<tt>host=lab-db dbname=vrc user=bench3 sslmode=verify-full</tt>. "
           "The server names this bench's sessions by the user it logs in as (bench3 here). "
           "The password goes in ~/.pgpass, never here. Leave empty to keep the results on "
           "this bench only."),
        this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("resultsServerHint"));

    auto *form = new QFormLayout(this);
    form->addRow(tr("Connection"), m_connection);
    form->addRow(hint);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // OK runs the override below, with its check and its write. Cancel goes straight to the base
    // class and writes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &ResultsServerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ResultsServerDialog::reject);
}

void ResultsServerDialog::accept()
{
    // Trimmed first, so that a field of blanks counts as empty and skips the check.
    const QString connection = m_connection->text().trimmed();
    if (!connection.isEmpty()) {
        const QString problem = ConnInfo::problem(connection);
        if (!problem.isEmpty()) {
            prompts().warning(this, windowTitle(), problem);
            m_connection->setFocus();
            return;
        }
    }
    QString reason;
    // An empty connection is written too: clearing the field must replace one stored before.
    if (!SettingsStore::write(m_settings,
                              {{QString::fromLatin1(SettingsKeys::ResultsServer), connection}},
                              &reason)) {
        prompts().warning(this, windowTitle(),
                          tr("The results server could not be saved in %1: %2")
                              .arg(m_settings.fileName(), reason));
        return;
    }
    // This call is what closes the dialog as accepted; both failures above return before it.
    QDialog::accept();
}
