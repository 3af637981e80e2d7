#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// A key of the virtual front panel: a picture in a rounded frame whose border
// colour follows the mouse. Pressing it reports the key's code.
class QMyButton : public QWidget
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    static constexpr QColor HoverColor {5, 111, 190};
    static constexpr QColor NormalColor {30, 136, 215};
    static constexpr QColor PressedColor {61, 222, 69};
    static constexpr QColor VeilColor {200, 200, 200, 100};
    static constexpr int PenWidth = 5;
    static constexpr int MaxPathLength = 63;

    explicit QMyButton(QWidget *parent = nullptr);

    // Paths longer than MaxPathLength are cut. The key is repainted only when
    // its picture changed.
    void setFace(int code, const char *imagePath);

    int code() const { return m_code; }
    QString imagePath() const { return QString::fromUtf8(m_imagePath); }
    State state() const { return m_state; }

signals:
    void buttonClicked(int code);

public slots:
    void simulateButtonPress();
    void simulateButtonRelease();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);
    void repaintIfFaceChanged();
    const QImage &image(bool sharp);

    State m_state = Normal;
    char m_imagePath[MaxPathLength + 1] = ":/images/m.png";
    int m_code = 8;
    QImage m_image;
    QSize m_imageSize; // where it is drawn, in the widget's pixels
    QString m_imageLoadedFrom;
    bool m_imageSharp = false;
    bool m_faceCheckPending = false;
};
