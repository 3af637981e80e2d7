#include "firmware/qfwupdatedialog.h"

#include "common/prompts.h"
#include "device/devicetype.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "firmware/firmwaretransfer.h"
#include "ui_fwupdate.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

QFWUpdateDialog::QFWUpdateDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::fwupdate)
{
    ui->setupUi(this);
    setFixedSize(size());
    // Two lines are kept for the hint whatever it says, so that a refusal with
    // its cause fits and nothing else in the form moves or shrinks.
    ui->hint->setFixedHeight(2 * ui->hint->fontMetrics().lineSpacing());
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

bool QFWUpdateDialog::moveTo(State to, std::initializer_list<State> from)
{
    if (std::find(from.begin(), from.end(), m_state) == from.end())
        return false;
    m_state = to;
    return true;
}

bool QFWUpdateDialog::waitForDevice()
{
    return moveTo(State::WaitingForDevice, {State::Ready, State::WaitingForDevice});
}

bool QFWUpdateDialog::stopWaiting()
{
    return moveTo(State::Ready, {State::WaitingForDevice});
}

bool QFWUpdateDialog::beginTransfer()
{
    return moveTo(State::Transferring, {State::Ready, State::WaitingForDevice});
}

bool QFWUpdateDialog::wantStop()
{
    return moveTo(State::StopWanted, {State::Transferring});
}

bool QFWUpdateDialog::askToStop()
{
    return moveTo(State::AskingToStop, {State::StopWanted});
}

// A stop requested while the question was open stands whatever the answer.
bool QFWUpdateDialog::answerStop(bool stop)
{
    return moveTo(stop ? State::Stopping : State::Transferring, {State::AskingToStop});
}

void QFWUpdateDialog::stopTransfer()
{
    moveTo(State::Stopping, {State::Transferring, State::StopWanted, State::AskingToStop});
}

bool QFWUpdateDialog::endTransfer()
{
    return moveTo(State::Ready,
                  {State::Transferring, State::StopWanted, State::AskingToStop, State::Stopping});
}

bool QFWUpdateDialog::isTransferring() const
{
    return m_state != State::Ready && m_state != State::WaitingForDevice;
}

std::optional<std::uint32_t> QFWUpdateDialog::takeVersionToVerify()
{
    return std::exchange(m_versionToVerify, std::nullopt);
}

// The file is read and checked once; what passed is kept and is what the
// transfer sends, whatever happens to the file afterwards.
bool QFWUpdateDialog::checkFirmwareFile(std::uint32_t &version)
{
    m_firmware = FirmwareFile::read(ui->lineEdit->text(), &m_problem);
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
        ui->hint->setText(tr("Firmware file damaged.") + QLatin1Char('\n')
                          + FirmwareFile::problemText(m_problem));
        ui->label_4->setText(QStringLiteral("-"));
    }
    ui->label_5->setText(versionText(m_calibrator ? m_calibrator->firmwareVersion() : 0));
}

// Also pressed again while waiting, once another file was chosen: the
// instrument is asked again.
void QFWUpdateDialog::onApplyClicked()
{
    if (isTransferring())
        return;
    ui->applyBtn->setEnabled(false);
    if (!m_calibrator || !m_firmware)
        return;
    if (m_calibrator->isUpdateMode() && !m_unfinishedSent) {
        runFirmwareTransfer();
        return;
    }
    // Command 1 brings a running instrument into its update mode. One that is
    // in it already but holds a stopped or failed transfer takes no command:
    // the user restarts it, and the transfer begins afresh when it is back.
    ui->hint->setText(tr("Disconnect the VRC"));
    if (!m_calibrator->isUpdateMode())
        m_calibrator->enterFirmwareUpdate();
    waitForDevice();
}

void QFWUpdateDialog::onCancelClicked()
{
    close();
}

void QFWUpdateDialog::reject()
{
    if (isTransferring()) {
        // Asked by the transfer itself once the chunk on its way is through:
        // never from inside the event processing nested in it. Pressed again
        // while asked or stopping, it is the same wish.
        wantStop();
        return;
    }
    if (stopWaiting()) {
        // The checked file is still held: the user may press Apply again.
        ui->applyBtn->setEnabled(m_firmware.has_value());
        ui->hint->setText(tr("Ready for updating."));
    }
    QDialog::reject();
}

void QFWUpdateDialog::onCalibratorConnected()
{
    if (isWaitingForDevice()) {
        if (!m_calibrator->isUpdateMode()) {
            // Back without its update mode: firmware sent now would reach the
            // running instrument, so ask for the key again and keep waiting.
            ui->hint->setText(tr("Disconnect the VRC"));
            return;
        }
        // The wait ends as the transfer begins: a reconnection during the
        // transfer finds it running and starts no other.
        runFirmwareTransfer();
        return;
    }
    if (m_calibrator->isUpdateMode()) {
        // An instrument still waiting for its firmware after a failed or
        // rejected transfer: the checked file is held and may be sent again.
        if (m_firmware && !isTransferring()) {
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
    m_unfinishedSent = false;
    if (isWaitingForDevice())
        ui->hint->setText(tr("Connect the VRC back."));
}

std::chrono::milliseconds QFWUpdateDialog::now() const
{
    // The link's clock where tests drive it, else the steady one.
    if (m_calibrator && m_calibrator->pauses().now)
        return m_calibrator->pauses().now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

bool QFWUpdateDialog::continueTransfer(std::chrono::milliseconds &askedFor)
{
    if (askToStop()) {
        // The question's own event loop may run anything, but not the next
        // chunk: the transfer waits right here for the answer.
        const std::chrono::milliseconds askedAt = now();
        answerStop(prompts().question(this, tr("Firmware update"),
                                      tr("Stop the firmware update? The VRC stays in its update "
                                         "mode until it is updated again.")));
        askedFor += now() - askedAt;
    }
    return m_state != State::Stopping;
}

void QFWUpdateDialog::runFirmwareTransfer()
{
    // Started from a click or a connection: never a second one inside the first.
    if (isTransferring())
        return;
    if (!m_firmware) {
        // Another file, damaged, was chosen while waiting.
        stopWaiting();
        ui->hint->setText(tr("Firmware file damaged."));
        return;
    }
    // A copy, so that nothing chosen while events run can change what is sent.
    const FirmwareFile::Firmware firmware = *m_firmware;
    const qint64 total = firmware.payload.size();
    beginTransfer();
    std::chrono::milliseconds askedFor {0}; // time the question took, not the transfer's
    m_unfinishedSent = true;
    ui->browseBtn->setEnabled(false);
    const std::chrono::milliseconds started = now();
    int chunks = 0;
    const FirmwareTransfer::Result result
        = FirmwareTransfer::send(*m_calibrator, firmware.payload, [&](int percent) {
              ++chunks;
              QCoreApplication::processEvents();
              if (!continueTransfer(askedFor))
                  return false;
              const qint64 sent
                  = std::min<qint64>(qint64(chunks) * Protocol::FirmwareChunkSize, total);
              const std::optional<int> minutes
                  = FirmwareTransfer::minutesLeft(sent, total, now() - started - askedFor);
              ui->hint->setText(
                  minutes ? tr("Updating... %1% (about %2 min left)").arg(percent).arg(*minutes)
                          : tr("Updating... %1%").arg(percent));
              return true;
          });
    endTransfer();
    ui->browseBtn->setEnabled(true);

    switch (result) {
    case FirmwareTransfer::Result::ChunkFailed: {
        const QString text = tr("Update error. Please check connection and retry.");
        ui->hint->setText(text);
        prompts().information(nullptr, tr("Error."), text);
        break;
    }
    case FirmwareTransfer::Result::Stopped:
        // No end report went out: the instrument waits in its update mode, and
        // the file checked before is still held for another try (after the
        // instrument's restart, which Apply asks for).
        ui->applyBtn->setEnabled(true);
        ui->hint->setText(tr("Ready for updating."));
        break;
    case FirmwareTransfer::Result::Sent:
        m_unfinishedSent = false;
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
