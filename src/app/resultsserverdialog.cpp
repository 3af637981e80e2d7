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

namespace {
constexpr int MaxBenchName = 200;
} // namespace

ResultsServerDialog::ResultsServerDialog(QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_connection(new QLineEdit(this))
    , m_bench(new QLineEdit(this))
{
    setWindowTitle(tr("Results server"));
    m_connection->setObjectName(QStringLiteral("resultsServerEdit"));
    m_bench->setObjectName(QStringLiteral("benchNameEdit"));
    m_connection->setPlaceholderText(QStringLiteral("service=vrclab"));
    m_bench->setPlaceholderText(LabSettings::defaultBenchName());
    m_connection->setMaxLength(ConnInfo::MaxLength);
    m_bench->setMaxLength(MaxBenchName);
    for (QLineEdit *edit : {m_connection, m_bench})
        edit->setMinimumWidth(420);
    m_connection->setText(LabSettings::connInfo(settings));
    m_bench->setText(settings.value(QString::fromLatin1(SettingsKeys::BenchName)).toString());

    auto *hint = new QLabel(
        tr("A PostgreSQL connection string or service, for example "
           "<tt>host=lab-db dbname=vrc user=bench3 sslmode=verify-full</tt>. "
           "The password goes in ~/.pgpass, never here. Leave empty to keep the results on "
           "this bench only."),
        this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("resultsServerHint"));

    auto *form = new QFormLayout(this);
    form->addRow(tr("Connection"), m_connection);
    form->addRow(hint);
    form->addRow(tr("Bench name"), m_bench);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ResultsServerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ResultsServerDialog::reject);
}

void ResultsServerDialog::accept()
{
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
    if (!SettingsStore::write(
            m_settings,
            {{QString::fromLatin1(SettingsKeys::ResultsServer), connection},
             {QString::fromLatin1(SettingsKeys::BenchName), m_bench->text().trimmed()}},
            &reason)) {
        prompts().warning(this, windowTitle(),
                          tr("The results server could not be saved in %1: %2")
                              .arg(m_settings.fileName(), reason));
        return;
    }
    QDialog::accept();
}
