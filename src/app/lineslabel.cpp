/*
 * Keeps a label at a fixed height and breaks its text to fit that room. The full text stays in
 * m_text, while QLabel holds only the fitted form. A new text, line count, width or font ends in
 * fit(), which starts again from m_text, so widening the label brings hidden words back.
 */
#include "app/lineslabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

LinesLabel::LinesLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(false); // the lines are broken here, once
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setLines(1);
}

QSize LinesLabel::minimumSizeHint() const
{
    return {0, height()};
}

QSize LinesLabel::sizeHint() const
{
    return {20 * fontMetrics().averageCharWidth(), height()};
}

void LinesLabel::setLines(int lines)
{
    m_lines = qMax(1, lines);
    const QMargins m = contentsMargins();
    // With 3 lines, a line spacing of 15 and no margins the height is 45.
    setFixedHeight(m_lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin());
    fit();
}

void LinesLabel::setText(const QString &text)
{
    m_text = text;
    fit();
}

QString LinesLabel::fitted(const QString &text, const QFont &font, int width, int lines)
{
    if (text.isEmpty() || width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        // With `lines` at 3, two wrapped parts are stored first and the third pass takes all the
        // remaining text. With 1, the first pass takes everything.
        if (shown.size() == lines - 1) {
            // The last line takes the rest, elided to the width.
            shown << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(),
                                                   Qt::ElideRight, width);
            break;
        }
        shown << part;
    }
    layout.endLayout();
    return shown.join(u'\n');
}

void LinesLabel::fit()
{
    const int width = contentsRect().width() - 2 * margin();
    const QString shown = fitted(m_text, font(), width, m_lines);
    // The qualified call matters: the class's own setText() would replace m_text by the fitted
    // text and call fit() again without end.
    QLabel::setText(shown);
    const bool cut = shown.endsWith(QChar(0x2026)) && !m_text.endsWith(QChar(0x2026));
    setToolTip(cut ? m_text : QString());
}

void LinesLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void LinesLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Line spacing depends on the font, so the height is computed anew before the text is
    // refitted.
    if (event->type() == QEvent::FontChange)
        setLines(m_lines);
}
