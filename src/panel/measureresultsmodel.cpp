/*
 * Keeps the recorded values as a plain list of integers and derives everything the table shows
 * from a value and its position: number, text and colour. ModelManager appends on the save key,
 * removes and clears on the panel's buttons, and exports the same list through values(). Each
 * change is announced to the attached view.
 */
#include "panel/measureresultsmodel.h"

#include "panel/displayformat.h"

#include <QBrush>
#include <QColor>

MeasureResultsModel::MeasureResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int MeasureResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_values.size());
}

int MeasureResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags MeasureResultsModel::flags(const QModelIndex &index) const
{
    // Cells are enabled but neither selectable nor editable, so a value cannot be changed in
    // place.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant MeasureResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    // A row past the end of the list reads as 0 instead of reaching outside it.
    const int v = row < m_values.size() ? m_values.at(row) : 0;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NumberColumn:
            return tr("%1.").arg(row + 1);
        case ValueColumn: {
            const RecordedText value = formatValue(v);
            switch (value.range) {
            case 1:
                return tr("%1 M").arg(value.text);
            case 2:
                return tr("%1 G").arg(value.text);
            default:
                return tr("%1 T").arg(value.text);
            }
        }
        case DeleteColumn:
            return QStringLiteral("X");
        }
        break;
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case NumberColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case ValueColumn:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case DeleteColumn:
            return int(Qt::AlignCenter);
        }
        break;
    case Qt::ForegroundRole:
        switch (index.column()) {
        case NumberColumn:
            return QBrush(Qt::white);
        case ValueColumn: {
            // Unsigned and with the same bounds as formatValue, so the colour agrees with the M, G
            // or T shown. Compared as signed, a large TOhm value stored as negative would get the
            // MOhm colour.
            const quint32 u = quint32(v);
            if (u < 100000)
                return QBrush(QColor(220, 255, 220));
            if (u < 100000000)
                return QBrush(QColor(220, 220, 255));
            return QBrush(QColor(255, 220, 220));
        }
        case DeleteColumn:
            return QBrush(QColor(255, 30, 30));
        }
        break;
    default:
        break;
    }
    return QVariant();
}

void MeasureResultsModel::appendValue(int v)
{
    const int row = int(m_values.size());
    // The view must hear of the row before the list grows; with three values the new row is 3.
    beginInsertRows(QModelIndex(), row, row);
    m_values.append(v);
    endInsertRows();
}

bool MeasureResultsModel::removeValue(int row)
{
    // Checked first, because beginRemoveRows must get an existing row and be matched by
    // endRemoveRows.
    if (row < 0 || row >= m_values.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_values.removeAt(row);
    endRemoveRows();
    // Row numbers are not stored: every later row now shows a smaller one.
    const int last = int(m_values.size()) - 1;
    // Removing row 1 of four refreshes rows 1 and 2, which now read "2." and "3."; removing the
    // last row leaves nothing to refresh.
    if (row <= last)
        emit dataChanged(index(row, NumberColumn), index(last, NumberColumn), {Qt::DisplayRole});
    return true;
}

void MeasureResultsModel::clearValues()
{
    // A reset also suits an empty list, for which there would be no valid range of rows to remove.
    beginResetModel();
    m_values.clear();
    endResetModel();
}
