/*
 * Declares the voltage row of the program editor, which reports edits and confirmed removals by
 * signal and leaves acting on them to the receiver.
 */
#pragma once

#include "programs/programlimits.h"

#include <QWidget>

class QHBoxLayout;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;

// The heading line of one test voltage of a program, 0 to 5000 V.
class QUEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxVoltage = ProgramLimits::MaxVoltage;

    explicit QUEditor(QWidget *parent = nullptr);

    // Zero or less leaves the field untouched.
    void setVoltage(int volts);
    // An empty field reads as 0, and "12," as 12.
    int voltage() const;
    QLineEdit *valueField() const { return m_value; }
    QPushButton *removeButton() const { return m_remove; }

signals:
    void removeThisVoltageClicked(QUEditor *u);
    void voltageChanged(const QString &text);

public slots:
    // Emits the removal signal only after the user confirms.
    void onRemoveButton();
    void onTextChanged(const QString &text);

private:
    QLineEdit *m_value;
    QPushButton *m_remove;
    QHBoxLayout *m_layout;
    QIntValidator *m_validator;
    QLabel *m_label;
};
