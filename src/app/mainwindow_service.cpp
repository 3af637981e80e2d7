// The Service page: the password gate, the instrument's identity, the
// calibration coefficients and the self-test; and the settings backups that
// keep the image as it stood before every service write.
#include "app/mainwindow.h"

#include "common/prompts.h"
#include "common/savefile.h"
#include "device/calibratorsettings.h"
#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "device/settingsbackup.h"
#include "programs/qreditor.h"
#include "service/coefficienttables.h"
#include "service/serialnumber.h"
#include "service/servicepassword.h"
#include "service/settingsrestore.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>

// Being static, the flag is shared by each window of the process, so one correct password serves
// them all. unlockService() sets it, and nothing on this page clears it again.
bool MainWindow::serviceUnlocked = false;

namespace {
// Coefficient i sits in row i % 10 and column i / 10, so the columns fill from top to bottom: i =
// 13 lands in row 3 of column 1.
constexpr int CoefficientGridRows = 10;

QString backupFilter()
{
    return MainWindow::tr("VRC settings backups (*.vrcimg)");
}
} // namespace

const QList<QREditor *> &MainWindow::coefficientRows() const
{
    // Const for its callers; the window itself is never const.
    const_cast<MainWindow *>(this)->createCoefficientRows();
    return m_coefficientRows;
}

// Every use of the rows comes through coefficientRows(), which builds them
// the first time: at the first connection or when the page is chosen.
void MainWindow::createCoefficientRows()
{
    // The rows must be built once only. A second pass would append duplicates, breaking the match
    // between list index and coefficient index, and Qt refuses a second layout on a widget that
    // already has one.
    if (!m_coefficientRows.isEmpty())
        return;
    auto *grid = new QGridLayout(ui->rconst_widget);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < Coefficients::Count; ++i) {
        // The editor is given i + 1, the same one-based number that coefficientValues() names in
        // its warning, while the list index stays zero-based.
        auto *row = new QREditor(this, i + 1, false);
        grid->addWidget(row, i % CoefficientGridRows, i / CoefficientGridRows);
        m_coefficientRows.append(row);
    }
}

// Access

bool MainWindow::unlockService()
{
    // Once unlocked, the password is not asked for again. The remaining steps run from the missing
    // password to the wrong one, and each refusal leaves the flag and the page as they were.
    if (serviceUnlocked)
        return true;
    if (!ServicePassword::isSet(m_settings)) {
        prompts().warning(
            this, tr("Error"),
            // The command on a line of its own, so that no wrap splits it at a hyphen.
            tr("No service password is set on this computer. An administrator sets one with "
               "the command\n\nvrc-panel --set-service-password\n\n(see \"Service password\" "
               "in the README)."));
        return false;
    }
    // Cancelling the prompt is not an error, so it returns false without a message.
    QString entry;
    if (!prompts().password(this, tr("Enter password"),
                            tr("Please enter service engineer's password"), &entry))
        return false;
    if (!ServicePassword::matches(m_settings, entry)) {
        prompts().warning(nullptr, tr("Error"), tr("Password is incorrect"));
        return false;
    }
    // The flag must be set before updateRestoreAction() runs, since that method reads it to decide
    // whether restoring is offered.
    serviceUnlocked = true;
    ui->service_widget->show();
    updateRestoreAction();
    return true;
}

// Derives the restore action's state afresh from three conditions, so it has to be called again
// whenever one of them changes. The connection is tested before the update mode, so the calibrator
// is not asked while disconnected.
void MainWindow::updateRestoreAction()
{
    ui->action_restoreSettings->setEnabled(serviceUnlocked && m_calibratorConnected
                                           && !m_calibrator->isUpdateMode());
}

// Filling from the image

void MainWindow::showServiceFields()
{
    const unsigned char *image = m_calibrator->settingsImage();
    const int type = m_calibrator->deviceType();
    const QList<QREditor *> &rows = coefficientRows();
    for (int i = 0; i < Coefficients::Count; ++i) {
        QREditor *row = rows[i];
        // A row the type does not use is closed to input but still gets its stored value below.
        // coefficientValues() collects all the rows, so a save then writes back what the
        // instrument held there.
        row->setInputEnabled(Coefficients::isRowUsed(type, i));
        row->setValueKOhm(imageU32(image, ImageLayout::coefficientOffset(i)));
    }
    // The box works with list positions, not type codes. saveDeviceType() makes the opposite
    // conversion with deviceTypeCode().
    ui->devType_cb->setCurrentIndex(deviceTypeListPosition(type));
    ui->snLineEdit->setText(QString::number(m_calibrator->serialNumber()));
}

// Changes only the editors; nothing reaches the instrument until a save handler collects and
// writes them. A type without a table leaves all the rows as they are.
void MainWindow::applyDefaultCoefficients(int typeCode)
{
    const std::optional<Coefficients::Defaults> table = Coefficients::defaults(typeCode);
    if (!table)
        return;
    // A default of 0 marks a row the type does not have: like a row that is
    // not set, it keeps its whole value, range included, so that a save
    // writes back what the instrument held there.
    for (int i = 0; i < Coefficients::Count; ++i)
        if (const std::optional<qint32> value = (*table)[i]; value && *value != 0)
            coefficientRows()[i]->setValue10k(*value);
}

// Gives either a value for each coefficient, in index order, or nothing at all. The user has
// already been told the reason when it gives nothing, so callers simply return. A row at 0 passes
// here; on_saveCoeffs_clicked() has its own check for that.
std::optional<QList<quint32>> MainWindow::coefficientValues()
{
    QList<quint32> values;
    for (int i = 0; i < Coefficients::Count; ++i) {
        // Kept in 64 bits until the limit is checked. The largest value that fits is 4294967295
        // kOhm, which is 4.294967295 TOhm; one kOhm more would become 0 when cut to 32 bits.
        const quint64 kOhm = coefficientRows()[i]->valueKOhm();
        // The image holds 32 bits; cutting the rest would store another resistance.
        if (kOhm > Coefficients::MaxKOhm) {
            prompts().warning(
                this, tr("Error"),
                tr("R%1: the value is too large for the instrument (at most 4.294967295 TOhm).")
                    .arg(i + 1));
            return std::nullopt;
        }
        values.append(quint32(kOhm));
    }
    return values;
}

// Identity

void MainWindow::on_saveSNbtn_clicked()
{
    if (!prompts().question(this, tr("Save"), tr("Save new serial number?")))
        return;
    // The text is checked before the backup and the write, so an unusable entry leaves the
    // instrument alone.
    const std::optional<qint32> serial = SerialNumber::fromText(ui->snLineEdit->text());
    if (!serial) {
        prompts().warning(this, tr("Error"),
                          tr("The serial number must lie between -2147483648 and 2147483647."));
        return;
    }
    // The backup has to come before the setter, or it would no longer show the settings as they
    // stood before this change.
    if (!backUpBeforeServiceWrite())
        return;
    // Setting the value and writing the settings can fail separately, and success is reported only
    // if both worked.
    const bool stored = m_calibrator->setSerialNumber(*serial);
    const bool written = m_calibrator->writeSettings();
    if (stored && written)
        prompts().information(this, tr("Save"), tr("Saving completed."));
    else
        prompts().warning(this, tr("Save"), tr("An error while saving serial number occured!"));
}

void MainWindow::on_saveType_btn_clicked()
{
    // saveDeviceType() reports its own outcome and returns nothing, so the refresh below follows
    // even when it gave up halfway. Defaults that were put into the rows but not saved do not stay
    // on show.
    if (prompts().question(this, tr("Save"), tr("Save new device type?")))
        saveDeviceType();
    // The window shows the image as it now stands, whatever was answered;
    // unless the instrument left meanwhile, when the controls stay disabled.
    if (m_calibrator->isConnected())
        onCalibratorConnected();
}

void MainWindow::saveDeviceType()
{
    const int code = deviceTypeCode(ui->devType_cb->currentIndex());
    // Stays empty if the user declines the defaults, and then only the type is changed.
    std::optional<QList<quint32>> coefficients;
    if (prompts().question(this, tr("New VRC type"),
                           tr("Do you want to reset R values to defaults for this type of VRC?"))) {
        // The defaults pass through the editors and are read back from there. That way rows
        // without a default contribute the value they already show, and the list is complete.
        applyDefaultCoefficients(code);
        coefficients = coefficientValues();
        if (!coefficients)
            return; // neither the coefficients nor the type
    }
    if (!backUpBeforeServiceWrite())
        return;
    // The coefficients and the type are both set before the single writeSettings() below, so they
    // go to the instrument together.
    if (coefficients)
        for (int i = 0; i < Coefficients::Count; ++i)
            m_calibrator->setCoefficient(i, coefficients->at(i));
    const bool stored = m_calibrator->setDeviceType(code);
    const bool written = m_calibrator->writeSettings();
    if (stored && written)
        prompts().information(this, tr("Save"), tr("Saving completed."));
    else
        prompts().warning(this, tr("Save"), tr("An error while saving device type occured!"));
}

// Coefficients and self-test

void MainWindow::on_saveCoeffs_clicked()
{
    const QList<QREditor *> &rows = coefficientRows();
    // A row that reads 0 counts as empty, and a single one stops the whole save.
    const bool anyEmpty = std::any_of(rows.cbegin(), rows.cend(),
                                      [](const QREditor *row) { return row->valueKOhm() == 0; });
    if (anyEmpty) {
        prompts().warning(nullptr, tr("Error"), tr("Please fill empty resistance fields!"));
        return;
    }
    // Collected before the question, so the user is not asked to confirm values that cannot be
    // stored.
    const std::optional<QList<quint32>> values = coefficientValues();
    if (!values)
        return;
    if (!prompts().question(this, tr("Save"), tr("Save new coefficients to VRC?")))
        return;
    if (!backUpBeforeServiceWrite())
        return;
    bool stored = true;
    // The call stands left of && on purpose: with the operands swapped, the first failure would
    // short-circuit the expression and the remaining coefficients would not be set.
    for (int i = 0; i < Coefficients::Count; ++i)
        stored = m_calibrator->setCoefficient(i, values->at(i)) && stored;
    const bool written = m_calibrator->writeSettings();
    if (stored && written)
        prompts().information(this, tr("Save"), tr("Saving completed"));
    else
        prompts().warning(this, tr("Save"), tr("An error while saving new coefficients occured!"));
}

void MainWindow::on_resetCoeffs_clicked()
{
    // Only the editors are reset; the instrument keeps its coefficients until they are saved.
    if (!prompts().question(this, tr("Reset"),
                            tr("This will reset all values to defaults. Continue?")))
        return;
    // Without a calibrator object, type 0 is looked up, and the rows stay unchanged if there is no
    // table for it.
    applyDefaultCoefficients(m_calibrator ? m_calibrator->deviceType() : 0);
}

void MainWindow::on_doCalibrate_clicked()
{
    if (prompts().question(this, tr("Calibrate"), tr("Start self-test programm?")))
        m_calibrator->startSelfTest();
}

// Backups

bool MainWindow::backUpBeforeServiceWrite()
{
    QString reason;
    // An empty result from save() means failure, with the cause in reason. Callers must not write
    // after false; they need no message of their own, because the warning here already tells the
    // user that nothing was written.
    if (!SettingsBackup::save(m_calibrator->settingsImage(), &reason).isEmpty())
        return true;
    prompts().warning(this, tr("Error"),
                      tr("The VRC settings could not be backed up, so nothing was written to the "
                         "VRC.\n%1")
                          .arg(reason));
    return false;
}

void MainWindow::on_action_backupSettings_triggered()
{
    // Saving a backup needs a connection but not the service password, unlike restoring one.
    if (!m_calibratorConnected)
        return;
    QString path = prompts().saveFileName(this, tr("Back up VRC settings"), backupFilter());
    if (path.isEmpty())
        return;
    // This is the suffix that backupFilter() lists, so the file can be found again in the restore
    // dialog.
    path = withDefaultSuffix(path, QStringLiteral("vrcimg"));
    QString reason;
    if (saveWholeFile(path, SettingsBackup::encode(m_calibrator->settingsImage()), &reason))
        prompts().information(
            this, tr("Back up VRC settings"),
            tr("The VRC settings were saved to %1.").arg(QDir::toNativeSeparators(path)));
    else
        prompts().warning(
            this, tr("Error"),
            tr("The VRC settings could not be saved to %1.").arg(QDir::toNativeSeparators(path))
                + u'\n' + reason);
}

QString MainWindow::identityText(const unsigned char *image)
{
    // The image holds the serial number as an unsigned 32-bit word. The cast to int brings
    // negative numbers back: 4294967295 is shown as -1.
    return tr("serial number %1, type %2")
        .arg(int(imageU32(image, ImageLayout::SerialNumber)))
        .arg(deviceTypeText(int(imageU32(image, ImageLayout::DeviceType))));
}

void MainWindow::on_action_restoreSettings_triggered()
{
    // The action is normally disabled in these cases, but the handler checks for itself and does
    // not rely on updateRestoreAction() having run.
    if (!serviceUnlocked || !m_calibratorConnected)
        return;
    const QString path = prompts().openFileName(this, tr("Restore VRC settings"), backupFilter());
    if (path.isEmpty())
        return;
    CalibratorSettings backup {};
    QString reason;
    // A file that cannot be read as a backup ends the restore here, before anything is compared or
    // written.
    if (!SettingsBackup::read(path, backup, &reason)) {
        prompts().warning(
            this, tr("Restore"),
            tr("%1 cannot be restored: %2").arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    // Damaged in a way no checksum shows (an erased or zeroed image saved as
    // a backup): only on the user's explicit word.
    if (const QStringList problems = SettingsRestore::implausibilities(backup.data());
        !problems.isEmpty()
        && !prompts().confirm(
            this, tr("Restore"),
            tr("%1 does not look like the settings of a VRC:\n%2\n\nRestore "
               "it anyway?")
                .arg(QDir::toNativeSeparators(path), problems.join(QLatin1Char('\n')))))
        return;
    // Used for the confirmation below, where the user sees the identity of the connected
    // instrument beside that of the backup.
    const unsigned char *held = m_calibrator->settingsImage();
    const int backupSerial = int(imageU32(backup.data(), ImageLayout::SerialNumber));
    // Another instrument's backup is not refused, only warned about; the confirmation that follows
    // still lets the user stop.
    if (backupSerial != m_calibrator->serialNumber())
        prompts().warning(this, tr("Restore"),
                          tr("This backup was taken from another VRC (serial number %1); the "
                             "connected VRC has serial number %2. Its calibration coefficients "
                             "belong to the other instrument.")
                              .arg(backupSerial)
                              .arg(m_calibrator->serialNumber()));
    const QString when = QLocale().toString(SettingsBackup::takenAt(path), QLocale::ShortFormat);
    if (!prompts().confirm(this, tr("Restore"),
                           tr("Backup of %1, %2.\nConnected VRC: %3.\n\nWrite the backup into "
                              "the VRC? Everything it stores is replaced.")
                               .arg(identityText(backup.data()), when, identityText(held))))
        return;
    // The settings about to be replaced are backed up first, so a restore of the wrong file can
    // itself be undone from that backup.
    if (!backUpBeforeServiceWrite())
        return;

    // Writing without an error is not enough for success: the settings read back must also match
    // the backup, and a mismatch is reported separately from a failed write.
    const SettingsRestore::Result result = SettingsRestore::restore(*m_calibrator, backup);
    if (result == SettingsRestore::Result::Restored)
        prompts().information(this, tr("Restore"),
                              tr("The settings were written and read back unchanged."));
    else if (result == SettingsRestore::Result::WriteFailed)
        prompts().warning(this, tr("Restore"), tr("An error occurred while writing the settings."));
    else
        prompts().warning(this, tr("Restore"),
                          tr("The settings read back from the VRC differ from the backup; the "
                             "restore failed."));
    // The page is refreshed after a failed restore too, since the fields may no longer match the
    // image.
    if (m_calibrator->isConnected())
        onCalibratorConnected();
}
