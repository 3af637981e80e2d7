#pragma once

#include <QDialog>

class QLineEdit;
class QSettings;

// The laboratory's name and address, which verification sessions record and
// their reports print. Kept in the user settings; a save that fails is told.
class LabDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 200;

    LabDialog(QSettings &settings, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *addressEdit() const { return m_address; }

    void accept() override;

private:
    QSettings &m_settings;
    QLineEdit *m_name;
    QLineEdit *m_address;
};
