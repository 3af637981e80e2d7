// The whole firmware update, waiting for the instrument's restarts.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/progress.h"

#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "firmware/firmwarefile.h"
#include "firmware/firmwaretransfer.h"

#include <QDir>

#include <unistd.h>

namespace {

// Long enough for a user to unplug the instrument, press its key and plug it in.
constexpr std::chrono::seconds RestartTimeout {60};

// `path` as shown; `firmware` as checked, the bytes that are sent.
int runFirmware(Cli &cli, const QString &path, const FirmwareFile::Firmware &firmware)
{
    // The same link object is used across the restarts. The predicates given to tickUntil()
    // capture it by reference, so each call sees its present state.
    QCalibrator &link = cli.link();
    const QString newVersion = versionText(firmware.version);

    // An instrument already in its update mode goes straight to the transfer, which is how running
    // the command again after a failed transfer picks up.
    if (!link.isUpdateMode()) {
        cli.out() << "VRC " << link.serialNumber() << " runs firmware "
                  << versionText(link.firmwareVersion()) << "; the file holds " << newVersion << '.'
                  << Qt::endl;
        if (!link.enterFirmwareUpdate())
            return cli.fail(ExitFailed,
                            QStringLiteral("The VRC did not take the request to enter "
                                           "its update mode."));
        cli.out() << "Waiting for the VRC to restart in its update mode. If it does not, "
                     "disconnect it, press its key 5 and connect it again."
                  << Qt::endl;
        // The departure has to be seen before the return is awaited. Otherwise the instrument,
        // still connected in normal mode, would at once set off the message that it came back
        // without key 5.
        if (!cli.tickUntil([&] { return !link.isConnected(); }, RestartTimeout))
            return cli.fail(ExitFailed,
                            QStringLiteral("The VRC did not leave the bus within "
                                           "%1 s; nothing was sent.")
                                .arg(RestartTimeout.count()));
        // Back in normal mode (no key 5): firmware is not for a running instrument.
        bool askedAgain = false;
        // The predicate may be called many times during the wait; `askedAgain` keeps the request
        // to press key 5 to a single appearance. The request does not extend the wait, so one 60 s
        // limit covers both attempts.
        const auto inUpdateMode = [&] {
            if (link.isConnected() && !link.isUpdateMode() && !askedAgain) {
                askedAgain = true;
                cli.out() << "The VRC came back in normal mode. Disconnect it, press its key 5 "
                             "and connect it again."
                          << Qt::endl;
            }
            return link.isConnected() && link.isUpdateMode();
        };
        // A fresh 60 s, counted apart from the wait for the instrument to leave. Nothing has been
        // sent up to here, as the failure message says.
        if (!cli.tickUntil(inUpdateMode, RestartTimeout))
            return cli.fail(ExitFailed,
                            QStringLiteral("The VRC did not come back in its update "
                                           "mode within %1 s; nothing was sent.")
                                .arg(RestartTimeout.count()));
    }

    cli.out() << "Sending " << path << " (" << firmware.payload.size() << " bytes)." << Qt::endl;
    // Progress goes to standard error, apart from the messages on standard output, and is told
    // whether standard error is a terminal.
    Progress progress(cli.err(), ::isatty(STDERR_FILENO) != 0);
    // Holds the last percentage reported, for the failure message. It stays 0 if the transfer
    // fails before its first report.
    int reached = 0;
    const FirmwareTransfer::Result result
        = FirmwareTransfer::send(link, firmware.payload, [&](int percent) {
              reached = percent;
              progress.show(percent);
              return true;
          });
    // Called for success and failure alike, before either message is printed, so the progress
    // display is closed first.
    progress.finish();
    if (result != FirmwareTransfer::Result::Sent)
        return cli.fail(ExitFailed,
                        QStringLiteral("The transfer failed at %1 %; the VRC stays in "
                                       "its update mode. Check the connection and "
                                       "run the command again.")
                            .arg(reached));

    cli.out() << "Sent. Waiting for the VRC to restart." << Qt::endl;
    if (!cli.tickUntil([&] { return link.isConnected(); }, RestartTimeout))
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC did not come back within %1 s; its "
                                       "firmware could not be checked.")
                            .arg(RestartTimeout.count()));
    // Tested before the version, so that an instrument still in its update mode gets a message of
    // its own instead of a version mismatch.
    if (link.isUpdateMode())
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC came back still in its update mode: "
                                       "it did not accept the firmware."));
    // The link's version is cast to unsigned 32 bits before it is compared with the file's, so
    // that sign plays no part.
    if (std::uint32_t(link.firmwareVersion()) != firmware.version)
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC is running firmware %1, not %2 from "
                                       "the update file: it may have rejected the "
                                       "update.")
                            .arg(versionText(link.firmwareVersion()), newVersion));
    cli.out() << "Firmware " << newVersion << " is running." << Qt::endl;
    return ExitOk;
}

Work prepareFirmware(Cli &cli, const QCommandLineParser &, const QStringList &args)
{
    if (args.size() != 1)
        return cli.fail(ExitUsage, QStringLiteral("firmware: give the firmware file (.vfw)."));
    // For messages only; the file is opened by the argument as given.
    const QString path = QDir::toNativeSeparators(args[0]);
    // Checked before anything reaches the instrument; these bytes are what is sent.
    FirmwareFile::Problem problem = FirmwareFile::Problem::None;
    // The file is read once, here. On failure the optional is empty and `problem` holds the cause
    // that the message spells out.
    std::optional<FirmwareFile::Firmware> firmware = FirmwareFile::read(args[0], &problem);
    if (!firmware)
        return cli.fail(ExitFailed,
                        QStringLiteral("%1 is not a sound firmware file; nothing was "
                                       "sent: %2")
                            .arg(path, FirmwareFile::problemText(problem)));
    // The checked bytes are moved into the Work, which owns them from then on. A change to the
    // file on disk after this point does not alter what is sent.
    return [path, firmware = std::move(*firmware)](Cli &cli) {
        return runFirmware(cli, path, firmware);
    };
}

} // namespace

QList<Command> firmwareCommands()
{
    // InUpdateModeToo lets the command start with an instrument that is already in its update
    // mode, the case in which runFirmware() skips the restart.
    return {
        {QStringLiteral("firmware"),
         QStringLiteral("FILE"),
         QStringLiteral("update the firmware"),
         QStringLiteral("Checks a firmware file (.vfw), brings the VRC into its update mode, sends "
                        "the firmware with a progress display, waits for the VRC to restart "
                        "(60 s each time) and checks that it runs the file's version."),
         NeedsInstrument::InUpdateModeToo,
         {},
         prepareFirmware},
    };
}
