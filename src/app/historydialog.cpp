/*
 * Lets the operator search past verifications, look at one's summary, points and chart, and export
 * or withdraw it. The filter fields become a SessionFilter for the list model. A change of
 * selection runs showChosen(), which looks in this bench's store first and, in lab mode, asks the
 * results server for what is not there; display() then records the session in m_chosen and its
 * origin in m_chosenHere. The exports work from those two, withdrawing from the selected row.
 * Server replies come in callbacks, by which time the selection may have moved on.
 */
#include "app/historydialog.h"

#include "app/pointstablemodel.h"
#include "app/sessionlistmodel.h"
#include "app/singlelineinput.h"
#include "common/prompts.h"
#include "common/savefile.h"
#include "reports/errorchartview.h"
#include "reports/reportnumber.h"
#include "reports/sessioncsv.h"
#include "reports/sessionreport.h"
#include "verification/previoussession.h"
#include "verification/resultsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Both tables start from this read-only, whole-row setup; the points table turns selection off
// afterwards.
QTableView *listView(QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
} // namespace

// The order at the end matters: models are set, signals connected, the lab chosen, and only then
// does applyFilter() ask for the first page, so that page already reaches the pageRead handler.
HistoryDialog::HistoryDialog(ResultsStore *store, bool russian, QWidget *parent,
                             const LabReader::Access &lab)
    : QDialog(parent)
    , m_store(store)
    , m_lab(lab)
    , m_russian(russian)
    , m_sessions(new SessionListModel(store, this))
    , m_points(new PointsTableModel(this))
    , m_serial(new QLineEdit(this))
    , m_customer(new QLineEdit(this))
    , m_fromOn(new QCheckBox(tr("From"), this))
    , m_from(new QDateEdit(QDate::currentDate().addMonths(-1), this))
    , m_toOn(new QCheckBox(tr("to"), this))
    , m_to(new QDateEdit(QDate::currentDate(), this))
    , m_verdict(new QComboBox(this))
    , m_sessionsView(listView(this))
    , m_pointsView(listView(this))
    , m_details(new QLabel(this))
    , m_outage(new QLabel(this))
    , m_reason(new QLineEdit(this))
    , m_withdraw(new QPushButton(tr("Withdraw"), this))
    , m_report(new QPushButton(tr("Report..."), this))
    , m_csv(new QPushButton(tr("CSV..."), this))
    , m_chart(new ErrorChartView(this))
{
    setWindowTitle(tr("Verification history"));
    resize(900, 680);
    m_chart->setMinimumSize(360, 300);
    for (QLineEdit *edit : {m_serial, m_customer})
        edit->setMaxLength(80);
    m_reason->setMaxLength(500);
    for (QLineEdit *edit : {m_serial, m_customer, m_reason})
        SingleLineInput::apply(edit);
    m_reason->setPlaceholderText(tr("Reason for withdrawing the chosen verification"));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // applyFilter() uses the row number as an index into its verdicts array, so the two orders
    // must stay the same.
    m_verdict->addItems({tr("All"), tr("Pass"), tr("Fail"), tr("Open")});

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(tr("UUT serial number"), this), 0, 0);
    filters->addWidget(m_serial, 0, 1);
    filters->addWidget(new QLabel(tr("Customer"), this), 0, 2);
    filters->addWidget(m_customer, 0, 3);
    filters->addWidget(m_fromOn, 1, 0);
    filters->addWidget(m_from, 1, 1);
    filters->addWidget(m_toOn, 1, 2);
    filters->addWidget(m_to, 1, 3);
    filters->addWidget(new QLabel(tr("Result"), this), 0, 4);
    filters->addWidget(m_verdict, 0, 5);
    auto *find = new QPushButton(tr("Find"), this);
    filters->addWidget(find, 1, 5);

    // A view has no selection model until setModel() is called, so this must come before the
    // connection to selectionModel() below.
    m_sessionsView->setModel(m_sessions);
    m_pointsView->setModel(m_points);
    m_pointsView->setSelectionMode(QAbstractItemView::NoSelection);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outage->setObjectName(QStringLiteral("labOutage"));
    m_outage->setWordWrap(true);
    m_outage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until a page is read with an outage to report.
    m_outage->hide();

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_details);
    auto *pointsAndChart = new QSplitter(Qt::Horizontal, lower);
    pointsAndChart->addWidget(m_pointsView);
    pointsAndChart->addWidget(m_chart);
    lowerLayout->addWidget(pointsAndChart);
    auto *withdrawRow = new QHBoxLayout;
    withdrawRow->addWidget(m_report);
    withdrawRow->addWidget(m_csv);
    withdrawRow->addWidget(m_reason);
    withdrawRow->addWidget(m_withdraw);
    lowerLayout->addLayout(withdrawRow);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_sessionsView);
    split->addWidget(lower);
    // The splitter treats these as shares of its real height: 180 to 460 gives the lower part
    // about 72 %.
    split->setSizes({180, 460});
    pointsAndChart->setSizes({520, 360}); // the points' columns whole

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_outage);
    layout->addWidget(split);
    auto *close = new QPushButton(tr("Close"), this);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    layout->addLayout(closeRow);

    connect(find, &QPushButton::clicked, this, &HistoryDialog::applyFilter);
    connect(m_serial, &QLineEdit::returnPressed, this, &HistoryDialog::applyFilter);
    connect(m_customer, &QLineEdit::returnPressed, this, &HistoryDialog::applyFilter);
    connect(m_withdraw, &QPushButton::clicked, this, &HistoryDialog::withdrawChosen);
    connect(m_report, &QPushButton::clicked, this, &HistoryDialog::saveReport);
    connect(m_csv, &QPushButton::clicked, this, &HistoryDialog::saveCsv);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sessionsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryDialog::showChosen);
    connect(m_sessions, &SessionListModel::pageRead, this, [this] {
        // Rows that come after the view was laid out are measured again.
        QHeaderView *header = m_sessionsView->horizontalHeader();
        header->resizeSections(QHeaderView::ResizeToContents);
        // Setting the flag to the value it already has does nothing, so it goes off and on again
        // to stretch the last column over the new widths.
        header->setStretchLastSection(false);
        header->setStretchLastSection(true);
        // Takes the place of the summary until the next display() writes its own text.
        if (!m_sessions->error().isEmpty())
            m_details->setText(m_sessions->error());
        const QString outage = m_sessions->outage();
        // Written on each page read, so the notice goes away by itself once a page comes without
        // an outage.
        m_outage->setText(outage.isEmpty()
                              ? QString()
                              : tr("Only this bench's sessions are shown: %1").arg(outage));
        m_outage->setVisible(!outage.isEmpty());
    });
    // Set before the first page, which is then read once, from where it belongs.
    m_sessions->setLab(lab);
    // isLab() is asked only after setLab() above. Without a lab the bench and server columns are
    // not shown.
    m_sessionsView->setColumnHidden(SessionListModel::Bench, !m_sessions->isLab());
    m_sessionsView->setColumnHidden(SessionListModel::Server, !m_sessions->isLab());
    applyFilter();
}

// Runs for Find, for Enter in either text field, after a withdrawal and once from the constructor.
// A date whose box is not ticked leaves its bound at the filter's default.
void HistoryDialog::applyFilter()
{
    SessionFilter filter;
    filter.uutSerial = m_serial->text().trimmed();
    filter.customer = m_customer->text().trimmed();
    if (m_fromOn->isChecked())
        filter.startedFrom = m_from->date().startOfDay().toUTC();
    // The bound is the start of the day after the chosen one, so the chosen day counts whole. At
    // UTC+3, "to" the 10th becomes the 11th at 00:00 local time, which is the 10th at 21:00 UTC.
    if (m_toOn->isChecked())
        filter.startedBefore = m_to->date().addDays(1).startOfDay().toUTC();
    static constexpr SessionFilter::Verdict verdicts[]
        = {SessionFilter::Verdict::Any, SessionFilter::Verdict::Pass, SessionFilter::Verdict::Fail,
           SessionFilter::Verdict::Open};
    // Row 2 gives Fail. A combo box without a current item reports -1, which is clamped to 0 and
    // so means Any.
    filter.verdict = verdicts[qBound(0, m_verdict->currentIndex(), 3)];
    m_sessions->setFilter(filter);
    // Only a local list's error is raised as a message box here; in lab mode the pageRead handler
    // puts it in the details text.
    if (!m_sessions->isLab() && !m_sessions->error().isEmpty())
        prompts().warning(this, windowTitle(), m_sessions->error());
    // A model that is reset drops its selection without a selectionChanged signal, so the lower
    // part is brought up to date by hand.
    showChosen();
}

// The view allows one selected row at most, so the first is the only one; -1 means nothing is
// chosen.
int HistoryDialog::chosenRow() const
{
    const QModelIndexList rows = m_sessionsView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A local session is shown at once. One that the store did not give is requested from the server
// in lab mode, and the method returns before the reply is there.
void HistoryDialog::showChosen()
{
    const int row = chosenRow();
    std::optional<VerificationSession> session;
    if (row >= 0 && m_store && !m_store->loadSession(m_sessions->summary(row).session.id, session))
        prompts().warning(this, windowTitle(), m_store->lastError());
    // The verdict comes from the list's summary, not from the loaded session, so it is known
    // before the server answers.
    const SessionVerdict verdict
        = row >= 0 ? m_sessions->summary(row).verdict : SessionVerdict::None;
    if (row >= 0 && !session && m_sessions->isLab()) {
        // Another bench's: from the server, shown when it comes if still chosen.
        const QUuid id = m_sessions->summary(row).session.id;
        // Empties m_chosen and disables the buttons, so the session shown before cannot be
        // exported while the new one is on its way. It must precede the next line, because
        // display() writes the details text too.
        display(std::nullopt, verdict, false);
        m_details->setText(tr("Reading the session from the results server..."));
        LabReader::loadSession(m_lab, id, this,
                               [this, id, verdict](const std::optional<VerificationSession> &found,
                                                   const QString &, const QString &error) {
                                   // The row is looked up again and compared by id, since the list
                                   // or the selection may have changed meanwhile. If A was asked
                                   // for and B is chosen now, A's reply is dropped.
                                   const int now = chosenRow();
                                   if (now < 0 || m_sessions->summary(now).session.id != id)
                                       return;
                                   // The error goes in after display(), which for an empty session
                                   // would otherwise leave its "Choose a session" text.
                                   display(found, verdict, false);
                                   if (!error.isEmpty())
                                       m_details->setText(error);
                               });
        return;
    }
    // Also reached with an empty session, when no row is chosen or a local load failed; display()
    // then clears the lower part.
    display(session, verdict, true);
}

// Everything the lower part shows is set here, together with what its buttons may do. `local`
// tells whether the session was looked up in this bench's store, which decides about withdrawing
// and where the previous verification is sought.
void HistoryDialog::display(const std::optional<VerificationSession> &session,
                            SessionVerdict verdict, bool local)
{
    // Set before showPrevious() is called, whose server reply is compared with m_chosen.
    m_chosen = session;
    m_chosenHere = local;
    m_chart->setSession(session);
    // A report needs a session that is finished or withdrawn, while the CSV below is offered for
    // any loaded session, an open one included.
    m_report->setEnabled(
        session
        && (session->state == SessionState::Finished || session->state == SessionState::Withdrawn));
    m_csv->setEnabled(session.has_value());
    if (!session) {
        m_points->setPoints({});
        m_details->setText(tr("Choose a session to see its points."));
        m_withdraw->setEnabled(false);
        m_reason->setEnabled(false);
        return;
    }
    const VerificationSession &s = *session;
    QString text = summaryText(s, verdict);
    m_details->setText(text);
    m_points->setPoints(s.points);
    showPrevious(s, local);
    // Another bench's sessions are withdrawn there.
    const bool finished = local && s.state == SessionState::Finished;
    // withdrawChosen() does not look at the state or the origin itself; this button is what holds
    // it to finished sessions of this bench.
    m_withdraw->setEnabled(finished);
    m_reason->setEnabled(finished);
}

QString HistoryDialog::summaryText(const VerificationSession &s, SessionVerdict verdict)
{
    // A name with initials ends in its own full stop: never two.
    const auto sentence = [](const QString &text) {
        return text.endsWith(u'.') ? text : text + u'.';
    };
    // The UUT's texts go in through one arg() call, which fills its places in a single pass: a
    // customer typed as "%2" stays as typed. The result is named only when there is a verdict.
    QStringList parts {
        sentence(tr("Report %1").arg(reportNumber(s.id))),
        sentence(
            s.customer.isEmpty()
                ? tr("%1, serial number %2").arg(s.uutModel, s.uutSerial)
                : tr("%1, serial number %2, customer %3").arg(s.uutModel, s.uutSerial, s.customer)),
        sentence(tr("Operator %1").arg(s.operatorName)),
        sentence(tr("Reference %1, serial number %2, firmware %3")
                     .arg(s.vrcDesignation)
                     .arg(s.vrcSerial)
                     .arg(s.vrcFirmware)),
        sentence(
            tr("Tolerance ±(%1 % + %2 digits)").arg(s.tolerancePercent).arg(s.toleranceDigits)),
        sentence(verdict == SessionVerdict::None
                     ? tr("State: %1").arg(SessionListModel::stateText(s.state))
                     : tr("State: %1, result: %2")
                           .arg(SessionListModel::stateText(s.state),
                                SessionListModel::verdictText(verdict))),
    };
    if (s.state == SessionState::Withdrawn)
        parts << sentence(tr("Withdrawn: %1").arg(s.withdrawalReason));
    return parts.join(u' ');
}

// The old comparison is cleared first, so another UUT's drift never stands beside these points
// while a reply is awaited or when nothing is found.
void HistoryDialog::showPrevious(const VerificationSession &s, bool local)
{
    // The drift against the UUT's verification before, found where the
    // report finds it: this bench's database, or the lab's record.
    m_points->setPrevious({});
    if (local || !m_sessions->isLab()) {
        if (!m_store)
            return;
        if (const std::optional<VerificationSession> before = previousVerification(*m_store, s))
            m_points->setPrevious(before->points);
        return;
    }
    // The id is captured by value because `s` may be gone when the reply comes. An error is not
    // reported here: the points simply stay without a comparison.
    LabReader::previousVerification(
        m_lab, s, this,
        [this, id = s.id](const std::optional<VerificationSession> &before, const QString &) {
            if (m_chosen && m_chosen->id == id && before)
                m_points->setPrevious(before->points);
        });
}

// Needs a chosen row, a reason that is not blank and the operator's consent, checked in that
// order; failing one of them changes nothing in the store.
void HistoryDialog::withdrawChosen()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    const QString reason = m_reason->text().trimmed();
    if (reason.isEmpty()) {
        prompts().warning(this, windowTitle(), tr("Give the reason for withdrawing it."));
        return;
    }
    const VerificationSession &s = m_sessions->summary(row).session;
    if (!prompts().confirm(this, windowTitle(),
                           tr("Withdraw the verification of %1 (serial number %2)? It stays in "
                              "the results, marked withdrawn, with this reason.")
                               .arg(s.uutModel, s.uutSerial)))
        return;
    if (!m_store->withdrawSession(s.id, reason, QDateTime::currentDateTimeUtc())) {
        prompts().warning(this, windowTitle(), m_store->lastError());
        return;
    }
    // Cleared only after success, so a failed attempt keeps the typed reason. Applying the filter
    // again reads the list with the new state.
    m_reason->clear();
    applyFilter();
}

// Writes at once when the previous verification can be found locally, else after the server's
// reply. A cancelled file dialog ends it without reportSaved().
void HistoryDialog::saveReport()
{
    if (!m_chosen)
        return;
    const QString path = prompts().saveFileNameFor(
        this, tr("Save the report"), tr("PDF files (*.pdf)"), reportFileName(*m_chosen));
    if (path.isEmpty())
        return;
    const QString file = withDefaultSuffix(path, QStringLiteral("pdf"));
    // The same choice as in showPrevious(), so the report and the table on screen look for the
    // previous verification in the same place.
    if (m_chosenHere || !m_sessions->isLab()) {
        writeReport(*m_chosen, file, reportContext(*m_store, *m_chosen));
        return;
    }
    // Another bench's: its UUT's previous verification is in the lab's record.
    LabReader::previousVerification(
        m_lab, *m_chosen, this,
        [this, file, session = *m_chosen](const std::optional<VerificationSession> &previous,
                                          const QString &error) {
            // A failed look-up stops the report, whereas no error and an empty `previous` means
            // there was none, and the report is written without it. The session was captured as a
            // copy, so choosing another row meanwhile does not change what is written.
            if (!error.isEmpty()) {
                prompts().warning(this, windowTitle(),
                                  tr("The report was not written: %1").arg(error));
                // Signals that the attempt is over, not that it succeeded; writeReport() also
                // emits it in both cases.
                emit reportSaved();
                return;
            }
            ReportContext context;
            context.previous = previous;
            writeReport(session, file, context);
        });
}

// Both paths of saveReport() end here. The context is taken by value so that the language can be
// set without touching the caller's.
void HistoryDialog::writeReport(const VerificationSession &session, const QString &file,
                                ReportContext context)
{
    context.russian = m_russian; // the window's, even if its setting could not be written
    QString error;
    if (!writeSessionReport(session, context, file, &error))
        prompts().warning(this, windowTitle(), error);
    else
        prompts().information(
            this, windowTitle(),
            tr("The report was saved to %1.").arg(QDir::toNativeSeparators(file)));
    emit reportSaved();
}

// Uses the session already held in m_chosen, so one from another bench needs no further request to
// the server.
void HistoryDialog::saveCsv()
{
    if (!m_chosen)
        return;
    QString name = reportFileName(*m_chosen);
    // Relies on the report's name ending in a suffix of four characters, dot included: "r7.pdf"
    // has 6, so the replacement starts at 2 and gives "r7.csv".
    name.replace(name.size() - 4, 4, QStringLiteral(".csv"));
    const QString path
        = prompts().saveFileNameFor(this, tr("Save the points"), tr("CSV files (*.csv)"), name);
    if (path.isEmpty())
        return;
    const QString file = withDefaultSuffix(path, QStringLiteral("csv"));
    QString error;
    if (!saveWholeFile(file, sessionCsv(*m_chosen), &error)) {
        prompts().warning(
            this, windowTitle(),
            tr("%1 could not be written: %2").arg(QDir::toNativeSeparators(file), error));
        return;
    }
    prompts().information(this, windowTitle(),
                          tr("The points were saved to %1.").arg(QDir::toNativeSeparators(file)));
}
