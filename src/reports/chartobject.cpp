/*
 * Stands for the chart as one character of a QTextDocument: format() tags it, the layout asks
 * intrinsicSize() for its room, and drawObject() paints it there.
 */
#include "reports/chartobject.h"

#include "reports/errorchartpainter.h"

#include <QPainter>

ChartObject::ChartObject(ErrorChart chart, QSizeF size, qreal scale, const QFont &font)
    : m_chart(std::move(chart))
    , m_size(size)
    , m_scale(scale)
    , m_font(font)
{
}

QTextCharFormat ChartObject::format() const
{
    QTextCharFormat format;
    format.setObjectType(Type);
    return format;
}

QSizeF ChartObject::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return m_size;
}

void ChartObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                             const QTextFormat &)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // One unit is now one chart pixel, hence the rectangle divided by the scale: 600 wide at scale
    // 2 becomes 300.
    painter->scale(m_scale, m_scale);
    paintErrorChart(*painter, QRectF(QPointF(0, 0), rect.size() / m_scale), m_chart, m_font);
    painter->restore();
}
