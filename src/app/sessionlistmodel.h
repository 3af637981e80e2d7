#pragma once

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
    enum Column { Started, Model, Serial, Customer, State, Result, ColumnCount };
    static constexpr int PageSize = 200;

    explicit SessionListModel(ResultsStore *store, QObject *parent = nullptr);

    // Starts again from the newest session that `filter` selects.
    void setFilter(const SessionFilter &filter);
    const SessionSummary &summary(int row) const { return m_rows.at(row); }
    // Why the last page could not be read; empty when it could.
    QString error() const { return m_error; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static QString stateText(SessionState state);
    static QString verdictText(SessionVerdict verdict);

private:
    ResultsStore *m_store;
    SessionFilter m_filter;
    QList<SessionSummary> m_rows;
    bool m_atEnd = false;
    QString m_error;
};
