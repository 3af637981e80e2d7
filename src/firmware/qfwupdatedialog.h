#pragma once

#include "firmware/firmwarefile.h"

#include <QDialog>

#include <chrono>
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
    // (the instrument stays in its update mode and can be updated again once
    // it has restarted).
    void stopTransfer() { m_stopRequested = true; }
    // The version a finished transfer installed, handed out once, so that the
    // instrument's next normal connection can confirm it.
    std::optional<std::uint32_t> takeVersionToVerify();

    // Cancel, the close button and Escape end the wait for the instrument.
    // During a transfer they ask whether to stop it, and a stopped transfer
    // leaves the dialog ready to send the held file again.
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
    // Between two chunks: asks whether to stop when the user wanted to; true
    // to go on.
    bool continueTransfer();
    std::chrono::milliseconds now() const;

    Ui::fwupdate *ui;
    QCalibrator *m_calibrator = nullptr;
    bool waitingForDevice = false;
    std::optional<FirmwareFile::Firmware> m_firmware; // the checked file's contents
    FirmwareFile::Problem m_problem = FirmwareFile::Problem::None; // why it was refused
    bool m_transferring = false;
    bool m_stopWanted = false; // Cancel during the transfer: ask after this chunk
    bool m_stopRequested = false;
    // Data reports went out without their end report: the instrument counts
    // them into the next transfer's sum until it restarts (leaves the bus).
    bool m_unfinishedSent = false;
    std::chrono::milliseconds m_askedFor {0}; // time the question took, not the transfer's
    std::optional<std::uint32_t> m_versionToVerify;
};
