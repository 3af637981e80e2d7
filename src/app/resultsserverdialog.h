#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QSettings;

// Where the lab's results server is, and the name this bench's sessions
// carry there. Kept in the user settings; the connection is a libpq
// connection string or service and never holds a password.
class ResultsServerDialog : public QDialog
{
    Q_OBJECT

public:
    ResultsServerDialog(QSettings &settings, QWidget *parent = nullptr);

    QLineEdit *connectionEdit() const { return m_connection; }
    QLineEdit *benchEdit() const { return m_bench; }

    void accept() override;

private:
    QSettings &m_settings;
    QLineEdit *m_connection;
    QLineEdit *m_bench;
};
