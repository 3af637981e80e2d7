#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QMyButton;
class QMyTableView;

// The panel of recorded values: their list above the clear and export keys.
// It takes the place of the numeric keys while values are recorded.
class QMyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr QColor FrameColor {97, 191, 234};
    static constexpr int PenWidth = 5;
    static constexpr int MinimumHeight = 250;
    static constexpr int NumberColumnWidth = 30;
    static constexpr int ValueColumnWidth = 150;
    static constexpr int DeleteColumnWidth = 25;

    explicit QMyPanel(QWidget *parent = nullptr);

    QMyTableView *table() const { return m_table; }
    QMyButton *clearButton() const { return m_clearButton; }
    QMyButton *exportButton() const { return m_exportButton; }

    // Where the children go in a panel of size w x h.
    static QRect tableRect(int w, int h) { return {10, 10, w - 20, h - 75}; }
    static QRect clearButtonRect(int w, int h) { return {10, h - 55, w / 2 - 20, 50}; }
    static QRect exportButtonRect(int w, int h) { return {w / 2 + 10, h - 55, w / 2 - 20, 50}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setColumnWidths();

    QMyTableView *m_table;
    QMyButton *m_clearButton;
    QMyButton *m_exportButton;
};
