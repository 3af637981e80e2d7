#include "programs/queditor.h"

#include "common/prompts.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QUEditor::QUEditor(QWidget *parent)
    : QWidget(parent)
    , m_value(new QLineEdit(this))
    , m_remove(new QPushButton(tr("-"), this))
    , m_layout(new QHBoxLayout(this))
    , m_validator(new QIntValidator(0, MaxVoltage, this))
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
