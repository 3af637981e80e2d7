#pragma once

#include "firmware/firmwarefile.h"

#include <QDialog>

#include <chrono>
#include <cstdint>
#include <initializer_list>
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
    bool isWaitingForDevice() const { return m_state == State::WaitingForDevice; }
    bool isTransferring() const;
    // Ends a running transfer after its current chunk, without the end report
    // (the instrument stays in its update mode and can be updated again once
    // it has restarted). Does nothing while no transfer runs.
    void stopTransfer();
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
    // Where the update stands. Changed only by the transitions below, each of
    // which checks the state it starts from: the dialog is re-entered from the
    // events a transfer lets run and from the message boxes' own event loops.
    enum class State {
        Ready, // nothing under way
        WaitingForDevice, // Apply asked for the instrument's return in its update mode
        Transferring,
        StopWanted, // Cancel during the transfer: ask once the current chunk is through
        AskingToStop, // the question is open; the transfer waits for the answer
        Stopping, // ends after the current chunk, without the end report
    };
    bool moveTo(State to, std::initializer_list<State> from);
    bool waitForDevice(); // Ready, WaitingForDevice
    bool stopWaiting(); // WaitingForDevice
    bool beginTransfer(); // Ready, WaitingForDevice
    bool wantStop(); // Transferring
    bool askToStop(); // StopWanted
    bool answerStop(bool stop); // AskingToStop
    bool endTransfer(); // any of the transfer's states

    bool checkFirmwareFile(std::uint32_t &version);
    void runFirmwareTransfer();
    // Between two chunks: asks whether to stop when the user wanted to, adding
    // the time the question stood open to `askedFor`; true to go on.
    bool continueTransfer(std::chrono::milliseconds &askedFor);
    std::chrono::milliseconds now() const;

    Ui::fwupdate *ui;
    QCalibrator *m_calibrator = nullptr;
    State m_state = State::Ready;
    std::optional<FirmwareFile::Firmware> m_firmware; // the checked file's contents
    FirmwareFile::Problem m_problem = FirmwareFile::Problem::None; // why it was refused
    // Data reports went out without their end report: the instrument counts
    // them into the next transfer's sum until it restarts (leaves the bus).
    // A fact about the instrument, in whichever state the dialog is.
    bool m_unfinishedSent = false;
    std::optional<std::uint32_t> m_versionToVerify;
};
