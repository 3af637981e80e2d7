/*
 * Reports a left release on the delete column, redraws the viewport at once, then lets the base
 * class handle the event.
 */
#include "panel/qmytableview.h"

#include <QMouseEvent>

void QMyTableView::mouseReleaseEvent(QMouseEvent *event)
{
    clearFocus();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index.column() == DeleteColumn) {
            emit deleteRow(index.row());
            viewport()->repaint();
        }
    }
    QTableView::mouseReleaseEvent(event);
}
