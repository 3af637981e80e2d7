/*
 * Pages a filtered list of sessions into a table, read from the local store within the call or
 * from the lab's reader with a later callback. setFilter() empties the list and asks for the first
 * page; the view then asks for more as it scrolls, and each page starts after the last row held.
 * Both routes end in append(), or in m_error with paging stopped. A generation number ties each
 * lab page to the filter it was read for.
 */
#include "app/sessionlistmodel.h"

#include "reports/reportnumber.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

SessionListModel::SessionListModel(ResultsStore *store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{
}

void SessionListModel::setLab(const LabReader::Access &access)
{
    // Rows already read stay. Call setFilter() after this, or the next page from the new source is
    // added below rows of the old one.
    m_lab = access;
}

void SessionListModel::setFilter(const SessionFilter &filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_atEnd = false;
    m_error.clear();
    m_outage.clear();
    // A lab read for the old filter may still be running. Its flag is cleared here, or fetchMore()
    // below would refuse; the new generation makes its page be dropped when it arrives.
    m_loading = false;
    ++m_generation;
    endResetModel();
    // After endResetModel(), because a page from the store inserts its rows at once, and an insert
    // must not fall inside a reset.
    fetchMore({});
}

int SessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SessionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool SessionListModel::canFetchMore(const QModelIndex &parent) const
{
    // m_loading keeps a second scroll from asking for the same page again: the key of the next
    // page moves on only when rows arrive.
    return !parent.isValid() && !m_atEnd && !m_loading && (m_store || isLab());
}

void SessionListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Stays empty for the first page. The id goes with the start time, so that two sessions
    // started at the same moment still have different keys.
    std::optional<SessionKey> after;
    if (!m_rows.isEmpty())
        after = SessionKey {m_rows.last().session.startedUtc, m_rows.last().session.id};
    if (isLab()) {
        m_loading = true;
        LabReader::listSessions(m_lab, m_filter, after, PageSize, this,
                                [this, generation = m_generation](const QList<SessionSummary> &page,
                                                                  const QString &error,
                                                                  const QString &outage) {
                                    // Returns before m_loading is touched, since that flag now
                                    // belongs to the newer filter's read.
                                    if (generation != m_generation)
                                        return;
                                    m_loading = false;
                                    m_outage = outage;
                                    if (!error.isEmpty()) {
                                        m_atEnd = true;
                                        m_error = error;
                                    } else {
                                        append(page);
                                    }
                                    // The store's route below sends no signal: its rows, or its
                                    // error, are there when fetchMore() returns.
                                    emit pageRead();
                                });
        return;
    }
    QList<SessionSummary> page;
    if (!m_store->listSessions(m_filter, after, PageSize, page)) {
        // Told once: the view would otherwise ask again at every scroll.
        m_atEnd = true;
        m_error = m_store->lastError();
        return;
    }
    append(page);
}

void SessionListModel::append(const QList<SessionSummary> &page)
{
    // A short page is the last. 450 sessions come as 200, 200 and 50; exactly 400 need a third,
    // empty page to find the end.
    m_atEnd = page.size() < PageSize;
    if (page.isEmpty())
        return;
    // The last row is inclusive: 50 sessions added to 200 take rows 200 to 249. An empty page
    // would give a last row before the first, hence the return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows.append(page);
    endInsertRows();
}

QString SessionListModel::stateText(SessionState state)
{
    switch (state) {
    case SessionState::Open:
        return tr("open");
    case SessionState::Finished:
        return tr("finished");
    case SessionState::Abandoned:
        return tr("abandoned");
    case SessionState::Withdrawn:
        return tr("withdrawn");
    }
    return {};
}

QString SessionListModel::verdictText(SessionVerdict verdict)
{
    switch (verdict) {
    case SessionVerdict::Pass:
        return tr("pass");
    case SessionVerdict::Fail:
        return tr("FAIL");
    case SessionVerdict::None:
        break;
    }
    return QStringLiteral("-");
}

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SessionSummary &row = m_rows.at(index.row());
    const VerificationSession &s = row.session;
    if (role == Qt::ForegroundRole) {
        // Tested before the verdict, so a failed session that was withdrawn or abandoned is grey
        // throughout, with no red in it.
        if (s.state == SessionState::Withdrawn || s.state == SessionState::Abandoned)
            return QBrush(Qt::gray);
        if (index.column() == Result && row.verdict == SessionVerdict::Fail)
            return QBrush(QColor(0xc0, 0x1c, 0x1c));
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Started:
        return QLocale().toString(s.startedUtc.toLocalTime(), QLocale::ShortFormat);
    case Report:
        return reportNumber(s.id);
    case Model:
        return s.uutModel;
    case Serial:
        return s.uutSerial;
    case Customer:
        return s.customer;
    case State:
        return stateText(s.state);
    case Result:
        return verdictText(row.verdict);
    case Bench:
        return row.bench;
    case Server:
        return row.pending ? tr("not yet sent") : tr("sent");
    default:
        return {};
    }
}

QVariant SessionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Started:
        return tr("Started");
    case Report:
        return tr("Report");
    case Model:
        return tr("UUT model");
    case Serial:
        return tr("Serial number");
    case Customer:
        return tr("Customer");
    case State:
        return tr("State");
    case Result:
        return tr("Result");
    case Bench:
        return tr("Bench");
    case Server:
        return tr("Results server");
    default:
        return {};
    }
}
