#pragma once

#include "reports/errorchart.h"

#include <QFrame>

#include <optional>

// The error chart of a session on screen, drawn as the report draws it, in
// the widget's font; without a session an empty white ground.
class ErrorChartView : public QFrame
{
    Q_OBJECT

public:
    explicit ErrorChartView(QWidget *parent = nullptr);

    void setSession(const std::optional<VerificationSession> &session);
    const std::optional<ErrorChart> &chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<ErrorChart> m_chart;
};
