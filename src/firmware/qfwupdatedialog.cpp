#include "firmware/qfwupdatedialog.h"

#include "common/prompts.h"
#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "firmware/firmwaretransfer.h"
#include "ui_fwupdate.h"

#include <QCoreApplication>
#include <QDir>

QFWUpdateDialog::QFWUpdateDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::fwupdate)
{
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->browseBtn, &QPushButton::clicked, this, &QFWUpdateDialog::onBrowseClicked);
    connect(ui->applyBtn, &QPushButton::clicked, this, &QFWUpdateDialog::onApplyClicked);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QFWUpdateDialog::onCancelClicked);
}

QFWUpdateDialog::~QFWUpdateDialog()
{
    delete ui;
}

void QFWUpdateDialog::setCalibrator(QCalibrator *calibrator)
{
    m_calibrator = calibrator;
    connect(calibrator, &QCalibrator::connected, this, &QFWUpdateDialog::onCalibratorConnected);
    connect(calibrator, &QCalibrator::disconnected, this,
            &QFWUpdateDialog::onCalibratorDisconnected);
}

void QFWUpdateDialog::retranslate()
{
    ui->retranslateUi(this);
}

std::optional<std::uint32_t> QFWUpdateDialog::takeVersionToVerify()
{
    return std::exchange(m_versionToVerify, std::nullopt);
}

// The file is read and checked once; what passed is kept and is what the
// transfer sends, whatever happens to the file afterwards.
bool QFWUpdateDialog::checkFirmwareFile(std::uint32_t &version)
{
    m_firmware = FirmwareFile::read(ui->lineEdit->text());
    if (!m_firmware)
        return false;
    version = m_firmware->version;
    return true;
}

void QFWUpdateDialog::onBrowseClicked()
{
    const QString name
        = prompts().openFileName(this, tr("Select update file"), tr("Firmware file (*.vfw)"));
    if (name.isEmpty())
        return;
    ui->lineEdit->setText(QDir::toNativeSeparators(name));
    std::uint32_t version = 0;
    if (checkFirmwareFile(version)) {
        ui->applyBtn->setEnabled(true);
        ui->label_4->setText(versionText(version));
        ui->hint->setText(tr("Ready for updating."));
    } else {
        ui->applyBtn->setEnabled(false);
        ui->hint->setText(tr("Firmware file damaged."));
        ui->label_4->setText(QStringLiteral("-"));
    }
    ui->label_5->setText(versionText(m_calibrator ? m_calibrator->firmwareVersion() : 0));
}

void QFWUpdateDialog::onApplyClicked()
{
    ui->applyBtn->setEnabled(false);
    if (!m_calibrator || !m_firmware)
        return;
    if (m_calibrator->isUpdateMode()) {
        runFirmwareTransfer();
        return;
    }
    ui->hint->setText(tr("Disconnect the VRC"));
    m_calibrator->enterFirmwareUpdate();
    waitingForDevice = true;
}

void QFWUpdateDialog::onCancelClicked()
{
    close();
}

void QFWUpdateDialog::reject()
{
    if (m_transferring)
        return;
    if (waitingForDevice) {
        // The checked file is still held: the user may press Apply again.
        waitingForDevice = false;
        ui->applyBtn->setEnabled(m_firmware.has_value());
        ui->hint->setText(tr("Ready for updating."));
    }
    QDialog::reject();
}

void QFWUpdateDialog::onCalibratorConnected()
{
    if (waitingForDevice) {
        if (!m_calibrator->isUpdateMode()) {
            // Back without its update mode: firmware sent now would reach the
            // running instrument, so ask for the key again and keep waiting.
            ui->hint->setText(tr("Disconnect the VRC"));
            return;
        }
        // Cleared first: a reconnection during the transfer must not start another.
        waitingForDevice = false;
        runFirmwareTransfer();
        return;
    }
    if (m_calibrator->isUpdateMode()) {
        // An instrument still waiting for its firmware after a failed or
        // rejected transfer: the checked file is held and may be sent again.
        if (m_firmware && !m_transferring) {
            ui->applyBtn->setEnabled(true);
            ui->hint->setText(tr("Ready for updating."));
        }
        show();
        raise();
        activateWindow();
    }
}

void QFWUpdateDialog::onCalibratorDisconnected()
{
    if (waitingForDevice)
        ui->hint->setText(tr("Connect the VRC back."));
}

void QFWUpdateDialog::runFirmwareTransfer()
{
    if (!m_firmware) {
        ui->hint->setText(tr("Firmware file damaged."));
        return;
    }
    // A copy, so that nothing chosen while events run can change what is sent.
    const FirmwareFile::Firmware firmware = *m_firmware;
    m_transferring = true;
    m_stopRequested = false;
    ui->browseBtn->setEnabled(false);
    ui->cancelBtn->setEnabled(false);
    const FirmwareTransfer::Result result
        = FirmwareTransfer::send(*m_calibrator, firmware.payload, [this](int percent) {
              QCoreApplication::processEvents();
              if (m_stopRequested)
                  return false;
              ui->hint->setText(tr("Updating... %1%").arg(percent));
              return true;
          });
    m_transferring = false;
    ui->browseBtn->setEnabled(true);
    ui->cancelBtn->setEnabled(true);

    switch (result) {
    case FirmwareTransfer::Result::ChunkFailed: {
        const QString text = tr("Update error. Please check connection and retry.");
        ui->hint->setText(text);
        prompts().information(nullptr, tr("Error."), text);
        break;
    }
    case FirmwareTransfer::Result::Stopped:
        ui->hint->setText(tr("Update error. Please check connection and retry."));
        break;
    case FirmwareTransfer::Result::Sent:
        ui->hint->setText(tr("Update finished."));
        m_versionToVerify = firmware.version;
        prompts().information(nullptr, tr("Update."),
                              tr("Update finished. Please disconnect and power off the VRC."));
        // Unless the instrument came back still in its update mode while the
        // box was open, and the dialog offers the file again.
        if (!m_calibrator->isConnected() || !m_calibrator->isUpdateMode())
            close();
        break;
    }
}
