/*
 * Holds the chart computed from the last session given and redraws it on each paint, or a white
 * ground when there is none.
 */
#include "reports/errorchartview.h"

#include "reports/errorchartpainter.h"

#include <QPainter>

ErrorChartView::ErrorChartView(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
}

void ErrorChartView::setSession(const std::optional<VerificationSession> &session)
{
    if (session)
        m_chart = errorChart(*session);
    else
        m_chart.reset();
    update();
}

void ErrorChartView::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QFrame opens its own to draw the frame: a
        // widget takes one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = contentsRect();
        if (m_chart)
            paintErrorChart(painter, area, *m_chart, font());
        else
            painter.fillRect(area, Qt::white);
    }
    QFrame::paintEvent(event);
}
