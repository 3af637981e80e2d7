#pragma once

#include <QDialog>
#include <QPixmap>

namespace Ui {
class QVersionDialog;
}

// The version dialog: the program version, the connected instrument's
// firmware, serial number and type, under a header with the logo.
class QVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QVersionDialog(QWidget *parent);
    ~QVersionDialog() override;

    void setInfo(const QString &firmware, const QString &serial, const QString &type);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Room between the grey line and the first text.
    static constexpr int HeaderGap = 12;
    // The white band's height; the grey line is drawn on the row below it.
    int bandHeight() const { return m_logo.height() + 15; }

    Ui::QVersionDialog *ui;
    QPixmap m_logo; // at its own size, which sets the header's height
};
