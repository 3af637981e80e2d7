#pragma once

#include <QLabel>

// A label that keeps room for a fixed number of wrapped lines whatever its
// text, so that what is laid out below it never moves: text beyond the last
// line ends in "…", and the whole text is then its tooltip.
class LinesLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int lines READ lines WRITE setLines)

public:
    explicit LinesLabel(QWidget *parent = nullptr);

    int lines() const { return m_lines; }
    void setLines(int lines);
    // Hides QLabel::setText: the text is fitted to the lines.
    void setText(const QString &text);
    void clear() { setText(QString()); }
    QString fullText() const { return m_text; }

    // `text` wrapped at `width` into at most `lines` lines joined by "\n",
    // the last ending in "…" where more would follow.
    static QString fitted(const QString &text, const QFont &font, int width, int lines);

    // The width is the layout's to give: the text is fitted to it, never
    // the other way round.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_text;
    int m_lines = 1;
};
