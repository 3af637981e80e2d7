#pragma once

#include "verification/previoussession.h"
#include "verification/session.h"

#include <QAbstractTableModel>

#include <optional>

// The points of one verification session as the Verification page lists
// them: what the VRC presented, what the UUT read, its error against its
// limit and the decision. Struck-out points stay, marked and crossed through.
class PointsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Previous is there only while the UUT's previous verification is known.
    enum Column {
        Number,
        Voltage,
        Nominal,
        Reading,
        Error,
        Limit,
        Decision,
        Previous,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setPoints(const QList<VerificationPoint> &points);
    const QList<VerificationPoint> &points() const { return m_points; }
    // The points of the UUT's previous verification: each row shows the error
    // it had then at the same point (PreviousErrors: its drift since).
    void setPrevious(const QList<VerificationPoint> &points);
    std::optional<double> previousError(const VerificationPoint &point) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // "10 MOhm": a nominal in 10 kOhm units with the unit it is best read in.
    static QString nominalText(qint64 nominal10k);
    // The unit of a power of ten of ohms: 3 kOhm, 6 MOhm, 9 GOhm, 12 TOhm.
    static QString unitName(int unitPower);

private:
    QString text(const VerificationPoint &point, int column) const;

    QList<VerificationPoint> m_points;
    QList<VerificationPoint> m_previousPoints;
    PreviousErrors m_previous;
    bool m_hasPrevious = false;
};
