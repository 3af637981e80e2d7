#pragma once

#include <QAbstractTableModel>
#include <QList>

// The values recorded with the save key, in units of 10 kOhm. Columns: the
// number of the row, the value with its range, and the cross that deletes it.
class MeasureResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, ValueColumn = 1, DeleteColumn = 2, ColumnCount = 3 };

    explicit MeasureResultsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<int> &values() const { return m_values; }
    void appendValue(int v);
    // False, changing nothing, for a row outside the list.
    bool removeValue(int row);
    void clearValues();

private:
    QList<int> m_values;
};
