#pragma once

#include <QDialog>

class PointsTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultsStore;
class SessionListModel;

// File → Verification history: the sessions of the results database, newest
// first, filtered by UUT serial number, customer, start date and verdict.
// The chosen session is shown read-only with its points; a finished one can
// be withdrawn with a reason, which the database keeps beside it.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(ResultsStore *store, QWidget *parent = nullptr);

    SessionListModel *sessions() const { return m_sessions; }
    PointsTableModel *points() const { return m_points; }
    QTableView *sessionsView() const { return m_sessionsView; }
    QLineEdit *serialFilter() const { return m_serial; }
    QLineEdit *customerFilter() const { return m_customer; }
    QComboBox *verdictFilter() const { return m_verdict; }
    QLineEdit *reasonEdit() const { return m_reason; }
    QPushButton *withdrawButton() const { return m_withdraw; }

    void applyFilter();
    void withdrawChosen();

private:
    void showChosen();
    int chosenRow() const;

    ResultsStore *m_store;
    SessionListModel *m_sessions;
    PointsTableModel *m_points;
    QLineEdit *m_serial;
    QLineEdit *m_customer;
    QCheckBox *m_fromOn;
    QDateEdit *m_from;
    QCheckBox *m_toOn;
    QDateEdit *m_to;
    QComboBox *m_verdict;
    QTableView *m_sessionsView;
    QTableView *m_pointsView;
    QLabel *m_details;
    QLineEdit *m_reason;
    QPushButton *m_withdraw;
};
