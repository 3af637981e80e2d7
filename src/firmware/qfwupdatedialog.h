#pragma once

#include "firmware/firmwarefile.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QCalibrator;

namespace Ui {
class fwupdate;
}

// The firmware update dialog: checks the chosen file, brings the instrument
// into its update mode and sends it the firmware. It sends exactly the bytes
// it checked, and only to an instrument that announced its update mode.
class QFWUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QFWUpdateDialog(QWidget *parent);
    ~QFWUpdateDialog() override;

    void setCalibrator(QCalibrator *calibrator);
    // Applies the form's texts again in the current language.
    void retranslate();

    Ui::fwupdate *form() const { return ui; }
    bool isWaitingForDevice() const { return waitingForDevice; }
    bool isTransferring() const { return m_transferring; }
    // Ends a running transfer after its current chunk, without the end report
    // (the instrument stays in its update mode and can be updated again).
    void stopTransfer() { m_stopRequested = true; }
    // The version a finished transfer installed, handed out once, so that the
    // instrument's next normal connection can confirm it.
    std::optional<std::uint32_t> takeVersionToVerify();

    // Cancel, the close button and Escape end the wait for the instrument;
    // nothing closes the dialog while a transfer runs.
    void reject() override;

public slots:
    void onBrowseClicked();
    void onApplyClicked();
    void onCancelClicked();
    void onCalibratorConnected();
    void onCalibratorDisconnected();

private:
    bool checkFirmwareFile(std::uint32_t &version);
    void runFirmwareTransfer();

    Ui::fwupdate *ui;
    QCalibrator *m_calibrator = nullptr;
    bool waitingForDevice = false;
    std::optional<FirmwareFile::Firmware> m_firmware; // the checked file's contents
    bool m_transferring = false;
    bool m_stopRequested = false;
    std::optional<std::uint32_t> m_versionToVerify;
};
