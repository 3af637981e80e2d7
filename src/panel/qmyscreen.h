#pragma once

#include "panel/screencontent.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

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
// Where the value and the unit are drawn, with room for tall glyphs.
inline QRect valueBand(int w, int h)
{
    return {0, valueBaseline(h).y() - 56, w, 74};
}
// Where the unit is drawn, beside the value.
inline QRect unitArea(int w, int h)
{
    const QRect band = valueBand(w, h);
    return {unitBaseline(h).x() - 6, band.top(), w - unitBaseline(h).x() + 6, band.height()};
}
// The scale that keeps a value `textWidth` wide inside the display, a
// margin short of its edge or of the unit: a long program name with its
// voltage is drawn smaller rather than over the frame.
inline qreal valueScale(qreal textWidth, int w, bool withUnit)
{
    constexpr int Margin = 12;
    const QRect display = displayRect(w, Height);
    const int right = withUnit ? unitBaseline(Height).x() : display.x() + display.width();
    const qreal room = right - Margin - valueBaseline(Height).x();
    return textWidth > room && textWidth > 0 ? room / textWidth : 1.0;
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
// feeds it repaints once a whole frame of the display has arrived, with
// update() or, cheaper, updateChanged().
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
    // Schedules a repaint of what the setters changed since the last call.
    void updateChanged();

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
    static constexpr int ValuePixelSize = 42;
    // What the frame picture depends on.
    struct FrameKey
    {
        bool alert = false;
        QRgb around = 0;
        QSize size;
        qreal ratio = 0;
        bool operator!=(const FrameKey &o) const
        {
            return alert != o.alert || around != o.around || size != o.size || ratio != o.ratio;
        }
    };

    enum TextSlot { UnitText, ValueText, Line1Text, Line2Text, Line3Text, CaptionText, TextSlots };

    struct ScreenFont
    {
        QFont font;
        qreal ascent;
    };

    const QPixmap &framePicture();
    // The advance of the value as it is laid out.
    qreal valueWidth() const;
    void markChanged(bool changed, const QRect &area);
    void drawText(QPainter &painter, TextSlot slot, QPoint baseline, const QString &text,
                  int pixelSize);
    const ScreenFont &screenFont(int pixelSize);

    QRect m_changed;
    FrameKey m_frameKey;
    QPixmap m_frame;
    QStaticText m_texts[TextSlots];
    QHash<int, ScreenFont> m_fonts; // by pixel size
    QRawFont m_valueFont;
    QString m_valueFontFamily; // the family m_valueFont was made for
    std::optional<QGlyphRun> m_valueGlyphs; // none: the value is laid out as a static text
    QString m_line1;
    QString m_line2;
    QString m_line3;
    QString m_valueText;
    int m_unit = 0;
    bool m_alert = false;
    int m_view = ViewBlank;
};
