#pragma once

#include "labsync/labreader.h"
#include "verification/session.h"

#include <QDialog>

#include <optional>

class ErrorChartView;
class PointsTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultsStore;
struct ReportContext;
class SessionListModel;

// File → Verification history: the sessions of the results database, newest
// first, filtered by UUT serial number, customer, start date and verdict.
// The chosen session is shown read-only with its points; a finished one can
// be withdrawn with a reason, which the database keeps beside it.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    // `russian`: reports in the interface's language write dates and decimals so.
    // With a results server in `lab`: every bench's sessions, read away from the
    // window; `store` is null where nothing was recorded on this bench yet.
    HistoryDialog(ResultsStore *store, bool russian, QWidget *parent = nullptr,
                  const LabReader::Access &lab = {});

    SessionListModel *sessions() const { return m_sessions; }
    PointsTableModel *points() const { return m_points; }
    QTableView *sessionsView() const { return m_sessionsView; }
    QLineEdit *serialFilter() const { return m_serial; }
    QLineEdit *customerFilter() const { return m_customer; }
    QComboBox *verdictFilter() const { return m_verdict; }
    QLineEdit *reasonEdit() const { return m_reason; }
    // The line that says the lab's server was not read, and why; hidden when it was.
    QLabel *outageLine() const { return m_outage; }
    QPushButton *withdrawButton() const { return m_withdraw; }

    QPushButton *reportButton() const { return m_report; }
    QPushButton *csvButton() const { return m_csv; }

    void applyFilter();
    void withdrawChosen();
    // The chosen session's report (finished or withdrawn) and its points as
    // CSV. The report of another bench's session measures its drift against
    // the UUT's previous verification in the lab's record, read away from
    // the window; reportSaved() tells when it is written or refused.
    void saveReport();
    void saveCsv();

    // The chosen session in a few sentences, its report number first.
    static QString summaryText(const VerificationSession &s, SessionVerdict verdict);

signals:
    void reportSaved();

private:
    void showChosen();
    void writeReport(const VerificationSession &session, const QString &file,
                     ReportContext context);
    // `local`: held in this bench's database, so it may be withdrawn here.
    void display(const std::optional<VerificationSession> &session, SessionVerdict verdict,
                 bool local);
    int chosenRow() const;
    // The UUT's previous errors beside each point, where the report finds them.
    void showPrevious(const VerificationSession &s, bool local);

    ResultsStore *m_store;
    LabReader::Access m_lab;
    bool m_russian;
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
    QLabel *m_outage;
    QLineEdit *m_reason;
    QPushButton *m_withdraw;
    QPushButton *m_report;
    QPushButton *m_csv;
    ErrorChartView *m_chart;
    std::optional<VerificationSession> m_chosen;
    bool m_chosenHere = false; // held in this bench's database
};
