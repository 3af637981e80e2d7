#include "programs/queditor.h"

#include "common/prompts.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// QIntValidator lets values above its top and group separators stay in the
// field while typing, where voltage() would then read them wrongly.
class VoltageValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;

    State validate(QString &input, int &) const override
    {
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        if (input.isEmpty())
            return Intermediate;
        bool ok = false;
        const int volts = input.toInt(&ok);
        if (!ok || volts > top())
            return Invalid;
        return volts < bottom() ? Intermediate : Acceptable;
    }
};
} // namespace

QUEditor::QUEditor(QWidget *parent)
    : QWidget(parent)
    , m_value(new QLineEdit(this))
    , m_remove(new QPushButton(tr("-"), this))
    , m_layout(new QHBoxLayout(this))
    , m_validator(new VoltageValidator(0, MaxVoltage, this))
    , m_label(new QLabel(QStringLiteral("U"), this))
{
    m_value->setValidator(m_validator);
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_value);
    m_layout->addWidget(m_remove);
    m_remove->setFixedWidth(40);
    m_layout->setContentsMargins(10, 30, 0, 0);
    connect(m_remove, &QPushButton::clicked, this, &QUEditor::onRemoveButton);
    connect(m_value, &QLineEdit::textChanged, this, &QUEditor::onTextChanged);
}

void QUEditor::onRemoveButton()
{
    if (prompts().confirm(nullptr, tr("Удаление"),
                          tr("Удалить подпрограмму для данного напряжения?")))
        emit removeThisVoltageClicked(this);
}

void QUEditor::onTextChanged(const QString &text)
{
    emit voltageChanged(text);
}

void QUEditor::setVoltage(int volts)
{
    if (volts > 0)
        m_value->setText(QString::number(volts));
}

int QUEditor::voltage() const
{
    return m_value->text().toInt();
}
