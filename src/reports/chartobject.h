#pragma once

#include "reports/errorchart.h"

#include <QFont>
#include <QObject>
#include <QTextObjectInterface>

// The error chart as one object in the flow of a QTextDocument: the layout
// keeps it whole on a page, and drawing the document paints the chart onto
// the painter, so a PDF receives vector paths and text rather than a
// picture.
class ChartObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int Type = QTextFormat::UserObject + 1;

    // `size` is what the object occupies in the document, in the units of
    // its layout's paint device; `scale` is that device's pixels per chart
    // pixel, the unit of the chart's drawing and of `font` (a pixel size).
    ChartObject(ErrorChart chart, QSizeF size, qreal scale, const QFont &font);

    // The character format that places the chart; register this object
    // for Type with the document's layout first.
    QTextCharFormat format() const;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

private:
    ErrorChart m_chart;
    QSizeF m_size;
    qreal m_scale;
    QFont m_font;
};
