#include "reports/chartobject.h"

#include <QGraphicsScene>
#include <QPainter>

ChartObject::ChartObject(QChart *chart, QSizeF size, qreal scale)
    : m_scene(std::make_unique<QGraphicsScene>())
    , m_size(size)
    , m_chartSize(size / scale)
{
    m_scene->addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), m_chartSize));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), m_chartSize));
}

ChartObject::~ChartObject() = default;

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
    m_scene->render(painter, rect, m_scene->sceneRect(), Qt::IgnoreAspectRatio);
    painter->restore();
}
