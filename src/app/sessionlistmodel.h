#pragma once

#include "labsync/labreader.h"
#include "verification/resultsstore.h"
#include "verification/sessionfilter.h"

#include <QAbstractTableModel>

// The sessions of the results database that a filter selects, newest first,
// read a page at a time as the view scrolls: a history of any length opens at
// once.
class SessionListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Bench and Server matter only with a results server.
    enum Column {
        Started,
        Report, // the number the report, the CSV and vrc-cli name it by
        Model,
        Serial,
        Customer,
        State,
        Result,
        Bench,
        Server,
        ColumnCount
    };
    static constexpr int PageSize = 200;

    explicit SessionListModel(ResultsStore *store, QObject *parent = nullptr);

    // Reads the lab's history (every bench's sessions on the results server
    // and this bench's not yet there) rather than the store, a page at a
    // time in a thread of its own: the window never waits on the network.
    void setLab(const LabReader::Access &access);
    bool isLab() const { return !m_lab.connInfo.isEmpty(); }
    // Whether a page is being read.
    bool isLoading() const { return m_loading; }

    // Starts again from the newest session that `filter` selects.
    void setFilter(const SessionFilter &filter);
    const SessionSummary &summary(int row) const { return m_rows.at(row); }
    // Why the last page could not be read; empty when it could.
    QString error() const { return m_error; }
    // Why the lab's server was not read for the last page, which then holds
    // this bench's own sessions; empty when it was.
    QString outage() const { return m_outage; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static QString stateText(SessionState state);
    static QString verdictText(SessionVerdict verdict);

signals:
    // A page read by the lab's reader arrived, or its read failed (error()).
    void pageRead();

private:
    void append(const QList<SessionSummary> &page);

    ResultsStore *m_store;
    SessionFilter m_filter;
    QList<SessionSummary> m_rows;
    bool m_atEnd = false;
    QString m_error;
    QString m_outage;
    LabReader::Access m_lab;
    bool m_loading = false;
    // Pages asked for a filter since replaced are dropped when they arrive.
    int m_generation = 0;
};
