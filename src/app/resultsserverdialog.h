#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QSettings;

// Where the lab's results server is. Kept in the user settings; the
// connection is a libpq connection string or service and never holds a
// password. The server names this bench by the user it logs in as.
class ResultsServerDialog : public QDialog
{
    Q_OBJECT

public:
    ResultsServerDialog(QSettings &settings, QWidget *parent = nullptr);

    QLineEdit *connectionEdit() const { return m_connection; }

    void accept() override;

private:
    QSettings &m_settings;
    QLineEdit *m_connection;
};
