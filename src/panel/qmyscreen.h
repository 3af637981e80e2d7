#pragma once

#include "panel/screencontent.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// Where the virtual LCD draws, for a screen of size w x h; positions of texts
// are baselines.
namespace ScreenGeometry {
inline constexpr int Width = 480;
inline constexpr int Height = 185;
inline constexpr int PenWidth = 5;

inline QRect frameRect(int w, int h)
{
    return {3, 3, w - 6, h - 6};
}
inline QRect displayRect(int w, int h)
{
    return {15, 30, w - 30, h - 60};
}
// line is 1..3
inline QPoint lineBaseline(int line, int h)
{
    return {30, (line + 1) * (h / 6) + 5};
}
inline QPoint valueBaseline(int h)
{
    return {30, h / 2 + 18};
}
inline QPoint unitBaseline(int h)
{
    return {330, h / 2 + 18};
}
inline QPoint captionBaseline(int h)
{
    return {250, int((h / 6) * 4.5)};
}
inline constexpr QPoint PicturePos {80, 27};
inline constexpr QPoint NotConnectedBaseline {30, 50};
} // namespace ScreenGeometry

namespace ScreenColors {
inline constexpr QColor Frame {0, 137, 224};
inline constexpr QColor Face {97, 191, 234};
inline constexpr QColor Alert {255, 50, 50};
inline constexpr QColor Veil {200, 200, 200, 100};
} // namespace ScreenColors

// The virtual copy of the instrument's LCD. Its setters only store: whoever
// feeds it repaints once a whole frame of the display has arrived.
class QMyScreen : public QWidget
{
    Q_OBJECT
public:
    // The values live in screencontent.h, which tools without widgets share.
    enum View {
        ViewBlank = ScreenView::ViewBlank,
        ViewLines = ScreenView::ViewLines,
        ViewValue = ScreenView::ViewValue,
        ViewValueUnit = ScreenView::ViewValueUnit,
        ViewLinesUnit = ScreenView::ViewLinesUnit,
        ViewLogo = ScreenView::ViewLogo,
        ViewSleep = ScreenView::ViewSleep,
        ViewDirectLock = ScreenView::ViewDirectLock,
        ViewLogoAlt = ScreenView::ViewLogoAlt
    };

    explicit QMyScreen(QWidget *parent = nullptr);

    void setLines(const QString &line1, const QString &line2, const QString &line3);
    void setValueText(const QString &text);
    // 0 MOhm, 1 GOhm, 2 TOhm, 3 kOhm
    void setUnit(int unit);
    void setAlert(bool on);
    void setView(int view);

    QString line1() const { return m_line1; }
    QString line2() const { return m_line2; }
    QString line3() const { return m_line3; }
    QString valueText() const { return m_valueText; }
    int unit() const { return m_unit; }
    bool alert() const { return m_alert; }
    int view() const { return m_view; }

    // The unit sign drawn for a unit code, e.g. "G" + Omega; empty for an unknown code.
    static QString unitText(int unit);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_line1;
    QString m_line2;
    QString m_line3;
    QString m_valueText;
    int m_unit = 0;
    bool m_alert = false;
    int m_view = ViewBlank;
};
