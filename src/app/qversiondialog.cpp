#include "app/qversiondialog.h"
#include "ui_qversiondialog.h"

#include "panel/cachedpicture.h"

#include <QPainter>

namespace {
const QString LogoPicture = QStringLiteral(":/images/logo.png");
const QString SharpLogoPicture = QStringLiteral(":/images/logo@2x.png");
} // namespace

QVersionDialog::QVersionDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::QVersionDialog)
    , m_logo(LogoPicture)
{
    ui->setupUi(this);
    // The form's own top margin assumes the logo's height; follow the picture
    // actually loaded so the texts never run into the header.
    QMargins margins = layout()->contentsMargins();
    margins.setTop(bandHeight() + 1 + HeaderGap);
    layout()->setContentsMargins(margins);
    connect(ui->closeDialog, &QPushButton::clicked, this, &QDialog::close);
}

QVersionDialog::~QVersionDialog()
{
    delete ui;
}

void QVersionDialog::setInfo(const QString &firmware, const QString &serial, const QString &type)
{
    ui->fwVersion->setText(firmware);
    ui->sn->setText(serial);
    ui->type->setText(type);
}

void QVersionDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void QVersionDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(0, 0, width(), bandHeight(), Qt::white);
    // The same logical size on a dense screen, from the sharp twin.
    painter.drawPixmap(10, 0,
                       devicePixelRatioF() > 1
                           ? pictureForRatio(LogoPicture, SharpLogoPicture, devicePixelRatioF())
                           : m_logo);
    painter.setPen(Qt::gray);
    painter.drawLine(0, bandHeight(), width() - 1, bandHeight());
}
