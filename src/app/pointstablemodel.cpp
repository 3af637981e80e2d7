/*
 * Presents verification points to Qt's views, one row per point, working out text, colour and font
 * on request from the stored lists. The current and the previous points arrive separately and in
 * either order, and each arrival rebuilds the comparison between them inside a model reset. The
 * previous-error column appears only while there are previous points.
 */
#include "app/pointstablemodel.h"

#include "verification/pointtext.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {
const QColor PassColour(0x1b, 0x7a, 0x2e);
const QColor FailColour(0xc0, 0x1c, 0x1c);
} // namespace

void PointsTableModel::setPoints(const QList<VerificationPoint> &points)
{
    beginResetModel();
    m_points = points;
    // The comparison depends on both lists, so it is rebuilt when either changes, and before the
    // reset ends, because views then read the model again.
    m_previous = PreviousErrors(m_points, m_previousPoints);
    endResetModel();
}

void PointsTableModel::setPrevious(const QList<VerificationPoint> &points)
{
    beginResetModel();
    m_previousPoints = points;
    m_previous = PreviousErrors(m_points, m_previousPoints);
    // This switches the last column on or off. A changed column count is one reason for a full
    // reset here.
    m_hasPrevious = !points.isEmpty();
    endResetModel();
}

std::optional<double> PointsTableModel::previousError(const VerificationPoint &point) const
{
    return m_previous.of(point);
}

int PointsTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_points.size());
}

int PointsTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Previous is the last enumerator before ColumnCount, so its value 7 is also the number of
    // columns without it. A column added after it would break this.
    return m_hasPrevious ? ColumnCount : Previous;
}

QString PointsTableModel::unitName(int unitPower)
{
    switch (unitPower) {
    case 3:
        return tr("kOhm");
    case 6:
        return tr("MOhm");
    case 9:
        return tr("GOhm");
    case 12:
        return tr("TOhm");
    default:
        return tr("Ohm");
    }
}

QString PointsTableModel::nominalText(qint64 nominal10k)
{
    return PointText::nominalNumber(nominal10k) + u' '
        + unitName(PointText::nominalUnitPower(nominal10k));
}

QString PointsTableModel::text(const VerificationPoint &point, int column) const
{
    switch (column) {
    case Number:
        return QString::number(point.number);
    case Voltage:
        return point.voltageV ? QString::number(*point.voltageV) : QStringLiteral("-");
    case Nominal:
        return nominalText(point.nominal10k);
    case Reading:
        return PointText::readingNumber(point.readingText, point.readingUnitPower) + u' '
            + unitName(PointText::readingUnitPower(point.readingUnitPower));
    case Error:
        return PointText::percentText(point.errorPercent, true);
    case Limit:
        return QStringLiteral("±") + PointText::percentText(point.limitPercent, false);
    case Decision:
        // Struck is tested before pass, so a struck-out point shows neither verdict.
        if (point.struck)
            return tr("struck out");
        return point.pass ? tr("pass") : tr("FAIL");
    case Previous: {
        // A dash stands for no matching previous point, which keeps it apart from an error of
        // zero.
        const std::optional<double> before = previousError(point);
        return before ? PointText::percentText(*before, true) : QStringLiteral("-");
    }
    default:
        return {};
    }
}

QVariant PointsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_points.size())
        return {};
    const VerificationPoint &point = m_points.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(point, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Decision ? int(Qt::AlignCenter)
                                          : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Grey comes first, so a struck-out failure is not shown in red.
        if (point.struck)
            return QBrush(Qt::gray);
        if (index.column() == Decision || index.column() == Error)
            return QBrush(point.pass ? PassColour : FailColour);
        return {};
    case Qt::FontRole:
        // A struck-out point is crossed through in all its columns and not bold; a failure that
        // still counts is bold in the decision column alone.
        if (point.struck || (index.column() == Decision && !point.pass)) {
            QFont font;
            font.setStrikeOut(point.struck);
            font.setBold(!point.struck);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant PointsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number:
        return tr("No.");
    case Voltage:
        return tr("U, V");
    case Nominal:
        return tr("Nominal");
    case Reading:
        return tr("Reading");
    case Error:
        return tr("Error, %");
    case Limit:
        return tr("Limit, %");
    case Decision:
        return tr("Result");
    case Previous:
        return tr("Previous, %");
    default:
        return {};
    }
}
