#pragma once

#include <QTableView>

// The list of recorded values; a left click on the cross of a row (column 2)
// asks for that row to be deleted.
class QMyTableView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    static constexpr int DeleteColumn = 2;

signals:
    void deleteRow(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
