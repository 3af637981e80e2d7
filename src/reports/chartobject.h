#pragma once

#include <QObject>
#include <QTextObjectInterface>
#include <QtCharts/QChart>

#include <memory>

class QGraphicsScene;

// The error chart as one object in the flow of a QTextDocument: the layout
// keeps it whole on a page, and drawing the document draws the chart's own
// items onto the painter, so a PDF receives vector paths and text rather
// than a picture.
class ChartObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int Type = QTextFormat::UserObject + 1;

    // Takes the chart. `size` is what the object occupies in the document,
    // in the units of its layout's paint device; `scale` is that device's
    // pixels per chart pixel.
    ChartObject(QChart *chart, QSizeF size, qreal scale);
    ~ChartObject() override;

    // The character format that places the chart; register this object
    // for Type with the document's layout first.
    QTextCharFormat format() const;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

private:
    std::unique_ptr<QGraphicsScene> m_scene; // owns the chart
    QSizeF m_size;
    QSizeF m_chartSize;
};
