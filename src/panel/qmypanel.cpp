/*
 * Lays out a frameless table above two picture keys on a rounded, filled background. The
 * constructor creates and styles the children without placing them; resizeEvent then gives them
 * their geometry from the rectangles in the header. Column widths are set both there and when the
 * table's column count changes.
 */
#include "panel/qmypanel.h"

#include "panel/qmybutton.h"
#include "panel/qmytableview.h"

#include <QHeaderView>
#include <QPainter>

QMyPanel::QMyPanel(QWidget *parent)
    : QWidget(parent)
    , m_table(new QMyTableView(this))
    , m_clearButton(new QMyButton(this))
    , m_exportButton(new QMyButton(this))
{
    setMinimumHeight(MinimumHeight);

    m_table->setFrameShape(QFrame::NoFrame);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setEnabled(true);
    m_table->viewport()->setEnabled(true);
    m_table->setStyleSheet(QStringLiteral(
        "background-color: rgb(97, 191, 234); font: 75 bold 10pt \"MS Shell Dlg 2\";"));
    QFont font = m_table->font();
    font.setBold(true);
    m_table->setFont(font);
    m_table->verticalHeader()->setDefaultSectionSize(25);
    m_table->horizontalHeader()->setDefaultSectionSize(50);
    // The bold font would otherwise keep the cross column wider than its 25 pixels.
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // The model arrives later; its columns get their widths when they appear.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
            &QMyPanel::setColumnWidths);

    // The picture path itself goes through tr, so a translation can name another picture. setFace
    // copies the path, so the temporary byte array need not outlive the call.
    m_clearButton->setFace(0, tr(":/images/clear_ru.png").toUtf8().constData());
    m_exportButton->setFace(0, tr(":/images/export_ru.png").toUtf8().constData());
}

void QMyPanel::setColumnWidths()
{
    m_table->setColumnWidth(0, NumberColumnWidth);
    m_table->setColumnWidth(1, ValueColumnWidth);
    m_table->setColumnWidth(2, DeleteColumnWidth);
}

void QMyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // At the minimum height of 250 the table gets 175 pixels, seven rows of 25, and ends 10 pixels
    // above the keys.
    m_table->setGeometry(tableRect(w, h));
    setColumnWidths();
    m_clearButton->setGeometry(clearButtonRect(w, h));
    m_exportButton->setGeometry(exportButtonRect(w, h));
}

void QMyPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FrameColor, PenWidth));
    painter.setBrush(FrameColor);
    // The inset of 3 keeps the 5-pixel pen, 2.5 to each side of the outline, inside the widget.
    painter.drawRoundedRect(3, 3, width() - 6, height() - 6, 12, 12, Qt::AbsoluteSize);
}
