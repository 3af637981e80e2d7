// The settings image: kept in a backup file, and written back from one.
#include "cli/cli.h"
#include "cli/commands.h"

#include "common/applocations.h"
#include "common/consoleinput.h"
#include "common/savefile.h"
#include "device/qcalibrator.h"
#include "device/settingsbackup.h"
#include "service/servicepassword.h"
#include "service/settingsrestore.h"

#include <QDir>
#include <QSettings>

namespace {

// Both options live at file scope because the same objects are registered in settingsCommands()
// and looked up later with isSet(), so the names cannot drift apart.
const QCommandLineOption PasswordStdinOption(
    QStringLiteral("password-stdin"),
    QStringLiteral("Read the service password from the first line of standard input."));
// One flag lifts two separate refusals: the plausibility check in prepareRestore() and the serial
// number check in runRestore(). It does not skip the password.
const QCommandLineOption ForceOption(
    QStringLiteral("force"),
    QStringLiteral("Restore a backup taken from a VRC with another serial number, or one "
                   "that does not look like a VRC's settings."));

// Encodes the image held by the link and writes it to `path`. The success line is printed only
// once saveWholeFile() has reported success; otherwise its reason goes into the error message.
int runBackup(Cli &cli, const QString &path)
{
    QString reason;
    if (!saveWholeFile(path, SettingsBackup::encode(cli.link().settingsImage()), &reason))
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC settings could not be saved to %1: %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    cli.out() << "Backed up the settings of VRC " << cli.link().serialNumber() << " to "
              << QDir::toNativeSeparators(path) << '.' << Qt::endl;
    return ExitOk;
}

// Checks the arguments and returns either an exit status, which ends the command, or the work to
// be run later with the Cli.
Work prepareBackup(Cli &cli, const QCommandLineParser &, const QStringList &args)
{
    if (args.size() != 1)
        return cli.fail(ExitUsage, QStringLiteral("backup: give the file to write."));
    // The path is captured by value because the work can run after `args` has gone.
    return [path = args[0]](Cli &cli) {
        return runBackup(cli, path);
    };
}

// The service password, checked; ExitOk or the status to end with.
int checkPassword(Cli &cli, const QCommandLineParser &parser)
{
    // The same settings object serves both the test for a stored password and the comparison with
    // the entry.
    QSettings settings = AppLocations::settings();
    if (!ServicePassword::isSet(settings))
        return cli.fail(ExitFailed,
                        QStringLiteral("No service password is set on this computer. An "
                                       "administrator sets one with \"vrc-panel "
                                       "--set-service-password\"."));
    // Piped input has to be asked for: without the option and without a terminal the command ends
    // here, before it consumes anything from standard input.
    if (!parser.isSet(PasswordStdinOption) && !standardInputIsTerminal())
        return cli.fail(ExitUsage,
                        QStringLiteral("restore needs the service password: give "
                                       "--password-stdin, or run it on a terminal."));
    // No line at all and an empty line both become an empty string, so both end in the same
    // refusal and neither is compared with the stored password.
    const QString entry = readSecretLine(QStringLiteral("Service password: ")).value_or(QString());
    if (entry.isEmpty())
        return cli.fail(ExitFailed, QStringLiteral("No service password was given."));
    if (!ServicePassword::matches(settings, entry))
        return cli.fail(ExitFailed, QStringLiteral("The service password is incorrect."));
    return ExitOk;
}

// `path` as shown; `forced` to write a backup of another serial number.
int runRestore(Cli &cli, const QString &path, const CalibratorSettings &backup, bool forced)
{
    QCalibrator &link = cli.link();
    // The comparison comes first, so a backup equal to the current image ends with ExitOk: no
    // serial number check, no kept copy and no write.
    const QStringList changes = SettingsRestore::differences(link.settingsImage(), backup.data());
    if (changes.isEmpty()) {
        cli.out() << "The VRC already holds these settings; nothing was written." << Qt::endl;
        return ExitOk;
    }
    cli.out() << "Restoring " << path << " changes:\n";
    for (const QString &line : changes)
        cli.out() << "  " << line << '\n';
    // Flushed so that the list of changes is out before a refusal or the writing below, whichever
    // follows.
    cli.out().flush();
    // The serial number is read from the image as an unsigned word and turned into a signed one
    // for the comparison; 0xFFFFFFFF, for example, becomes -1.
    const int backupSerial = qint32(imageU32(backup.data(), ImageLayout::SerialNumber));
    // With a backup from 1200 and a connected VRC 1300, the command stops here after showing the
    // changes, unless --force was given.
    if (backupSerial != link.serialNumber() && !forced)
        return cli.fail(ExitFailed,
                        QStringLiteral("This backup was taken from VRC %1, not from the connected "
                                       "VRC %2; its calibration belongs to the other instrument. "
                                       "Give --force to restore it anyway.")
                            .arg(backupSerial)
                            .arg(link.serialNumber()));

    // What the instrument holds now is kept first, as before every service write.
    QString reason;
    // An empty path means that the copy was not saved. The restore then stops, since writing would
    // replace settings of which no copy had been kept.
    const QString kept = SettingsBackup::save(link.settingsImage(), &reason);
    if (kept.isEmpty())
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC settings could not be backed up, so "
                                       "nothing was written: %1")
                            .arg(reason));
    cli.out() << "The settings it held are kept in " << QDir::toNativeSeparators(kept) << '.'
              << Qt::endl;
    // Only Restored leads to ExitOk. The other two results end in ExitFailed, by which time the
    // user has already been told where the earlier settings are kept.
    switch (SettingsRestore::restore(link, backup)) {
    case SettingsRestore::Result::Restored:
        cli.out() << "Restored: the settings were written and read back unchanged." << Qt::endl;
        return ExitOk;
    case SettingsRestore::Result::WriteFailed:
        return cli.fail(ExitFailed,
                        QStringLiteral("An error occurred while writing the settings."));
    // Leaves the switch for the shared failure return below, which also gives the function a
    // return value on every path.
    case SettingsRestore::Result::ReadBackDiffers:
        break;
    }
    return cli.fail(ExitFailed,
                    QStringLiteral("The settings read back from the VRC differ from "
                                   "the backup; the restore failed."));
}

// The backup file and the service password are checked before the VRC is reached.
Work prepareRestore(Cli &cli, const QCommandLineParser &parser, const QStringList &args)
{
    if (args.size() != 1)
        return cli.fail(ExitUsage, QStringLiteral("restore: give the backup file."));
    // This form is for messages only; the file itself is opened through args[0]. On Windows,
    // C:/a.vrcimg is shown as C:\a.vrcimg.
    const QString path = QDir::toNativeSeparators(args[0]);
    CalibratorSettings backup {};
    QString reason;
    if (!SettingsBackup::read(args[0], backup, &reason))
        return cli.fail(ExitFailed, QStringLiteral("%1 cannot be restored: %2").arg(path, reason));
    const bool forced = parser.isSet(ForceOption);
    // The problems are collected even with --force, but then they neither stop the command nor get
    // printed.
    if (const QStringList problems = SettingsRestore::implausibilities(backup.data());
        !problems.isEmpty() && !forced)
        return cli.fail(ExitFailed,
                        QStringLiteral("%1 does not look like the settings of a VRC: %2 Give "
                                       "--force to restore it anyway.")
                            .arg(path, problems.join(u' ')));
    // Asked last, so nobody types a password for a file that would be refused anyway.
    if (const int status = checkPassword(cli, parser); status != ExitOk)
        return status;
    // The work carries its own copy of the decoded backup, so what gets written is the image
    // checked above, even if the file changes in the meantime.
    return [path, backup, forced](Cli &cli) {
        return runRestore(cli, path, backup, forced);
    };
}

} // namespace

// Each entry pairs the help texts with a prepare function that checks the arguments and returns
// the work. The empty braces in the backup entry mean that it adds no options of its own.
QList<Command> settingsCommands()
{
    return {
        {QStringLiteral("backup"),
         QStringLiteral("FILE"),
         QStringLiteral("save the settings image"),
         QStringLiteral("Saves the VRC's whole settings image to FILE in the backup format of the "
                        "panel (.vrcimg)."),
         NeedsInstrument::Yes,
         {},
         prepareBackup},
        {QStringLiteral("restore"), QStringLiteral("FILE"),
         QStringLiteral("write a backup into the VRC"),
         QStringLiteral("Writes a backup back into the VRC after the service password: shows "
                        "what changes, refuses a backup of another serial number, or one with "
                        "an unknown type or empty coefficients, without --force, keeps the current "
                        "settings in the backups folder, writes, "
                        "reads back and compares."),
         NeedsInstrument::Yes,
         [](QCommandLineParser &parser) {
             // Both must be added here: QCommandLineParser::isSet() returns false, with a warning,
             // for an option the parser does not know.
             parser.addOption(PasswordStdinOption);
             parser.addOption(ForceOption);
         },
         prepareRestore},
    };
}
