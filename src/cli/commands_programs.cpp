// The ten program slots: read into a program file, written from one, erased.
#include "cli/cli.h"
#include "cli/commands.h"

#include "common/readfile.h"
#include "common/savefile.h"
#include "device/calibratorsettings.h"
#include "device/programrecord.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "programs/programcheck.h"
#include "programs/programfile.h"
#include "programs/programlimits.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// Slot words "1".."10" as an index 0..9, or -1.
int slotIndex(const QString &word)
{
    // toInt() clears `ok` for text that is no number or does not fit an int. So "3" gives 2, while
    // "0", "11" and "x" give -1.
    bool ok = false;
    const int n = word.toInt(&ok);
    return ok && n >= 1 && n <= ImageLayout::ProgramSlots ? n - 1 : -1;
}

// The way back from slotIndex(): index 0 is shown as P1, index 9 as P10.
QString slotName(int index)
{
    return QStringLiteral("P%1").arg(index + 1);
}

// Nothing is written while the instrument runs a program, nor blind.
int refuseWhileRunning(Cli &cli)
{
    // runWrite() and runErase() call this first. ExitOk means go on; any other value has already
    // been reported through cli.fail() and is handed back by the caller as its own status.
    unsigned char report[Protocol::StatusLength] = {};
    if (!cli.link().readStatus(report))
        return cli.fail(ExitFailed,
                        QStringLiteral("The VRC's status could not be read; nothing "
                                       "was written."));
    if (Protocol::Status::programRunning(report))
        return cli.fail(ExitFailed,
                        QStringLiteral("Cannot execute the action while VRC executes "
                                       "the program."));
    return ExitOk;
}

QString problemText(ProgramCheck::Problem problem)
{
    // With no default label, a compiler can point out an enumerator added later. None yields an
    // empty string, but prepareWrite() asks for a text only when there is a problem.
    switch (problem) {
    case ProgramCheck::Problem::NoName:
        return QStringLiteral("the program has no device name");
    case ProgramCheck::Problem::EmptyVoltage:
        return QStringLiteral("one of its voltages is empty");
    case ProgramCheck::Problem::InvalidResistance:
        return QStringLiteral("a resistance is empty or not one the VRC can set (below 1 MOhm "
                              "on a 50 kOhm grid, below 1 GOhm on a 0.05 MOhm grid)");
    case ProgramCheck::Problem::None:
        break;
    }
    return {};
}

QString fitText(const ProgramLimits::FitNotes &notes)
{
    // Each kind of change adds one phrase, whatever its count, and the phrases are joined with ";
    // ". The result completes the sentence "it holds ..." in prepareWrite(), so each must read as
    // something a file can hold.
    QStringList parts;
    if (notes.droppedVoltages > 0)
        parts << QStringLiteral("more than %1 voltages").arg(ProgramLimits::MaxVoltages);
    if (notes.droppedResistances > 0)
        parts << QStringLiteral("more than %1 resistances for a voltage, or resistances before "
                                "any voltage")
                     .arg(ProgramLimits::MaxResistances);
    if (notes.emptiedVoltages > 0)
        parts << QStringLiteral("a voltage outside 0..%1 V").arg(ProgramLimits::MaxVoltage);
    if (notes.nameChanged)
        parts << QStringLiteral("a name other than up to %1 Latin letters, digits, spaces and "
                                "hyphens")
                     .arg(ProgramLimits::MaxNameLength);
    return parts.join(QStringLiteral("; "));
}

// To standard output without a path.
int runRead(Cli &cli, int slot, const std::optional<QString> &path)
{
    // The slot is decoded from the settings image the link holds and turned into file bytes.
    // Nothing is written to the instrument, so this path does not call refuseWhileRunning().
    const QByteArray file
        = ProgramFile::write(decodeProgram(programRecord(cli.link().settingsImage(), slot)));
    if (!path) {
        // A QFile on stdout passes the bytes through as they are, with no text stream in between.
        // Its destructor flushes but leaves stdout itself open.
        QFile out;
        // A short write or a failed flush counts as failure. Without the flush, bytes still
        // buffered could be lost after success was reported, for example on a full disk.
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(file) != file.size()
            || !out.flush())
            return cli.fail(ExitFailed,
                            QStringLiteral("The program could not be written to "
                                           "standard output."));
        // No confirmation is printed on success, since standard output holds the program file
        // itself.
        return ExitOk;
    }
    QString reason;
    if (!saveWholeFile(*path, file, &reason))
        return cli.fail(ExitFailed,
                        QStringLiteral("The program could not be saved to %1: %2")
                            .arg(QDir::toNativeSeparators(*path), reason));
    return ExitOk;
}

Work prepareRead(Cli &cli, const QCommandLineParser &, const QStringList &args)
{
    // The emptiness test must come first: it keeps args[0] from being read when there are no
    // arguments.
    if (args.isEmpty() || args.size() > 2 || slotIndex(args[0]) < 0)
        return cli.fail(ExitUsage,
                        QStringLiteral("program read: give a slot 1..10 and "
                                       "optionally a file."));
    // No value means standard output, which differs from a path that is present but empty.
    std::optional<QString> path;
    if (args.size() == 2)
        path = args[1];
    return [slot = slotIndex(args[0]), path](Cli &cli) {
        return runRead(cli, slot, path);
    };
}

int runWrite(Cli &cli, int slot, const TestProgram &program)
{
    // Whether a program is running is asked here, just before the store, because it can change
    // after the file was checked in prepareWrite().
    if (const int status = refuseWhileRunning(cli); status != ExitOk)
        return status;
    if (!ProgramCheck::store(cli.link(), slot, program))
        return cli.fail(ExitFailed,
                        QStringLiteral("An error occurred while writing %1 to %2; "
                                       "read the slot back before relying on it.")
                            .arg(program.name, slotName(slot)));
    cli.out() << "Wrote " << program.name << " to " << slotName(slot) << '.' << Qt::endl;
    return ExitOk;
}

Work prepareWrite(Cli &cli, const QCommandLineParser &, const QStringList &args)
{
    if (args.size() != 2 || slotIndex(args[0]) < 0)
        return cli.fail(ExitUsage, QStringLiteral("program write: give a slot 1..10 and a file."));
    // Already known to be in range from the test above, so this is an index 0 to 9.
    const int slot = slotIndex(args[0]);
    // For messages only; the file is opened by args[1].
    const QString path = QDir::toNativeSeparators(args[1]);

    QByteArray content;
    // Each outcome but Ok returns, so the code after the switch can rely on `content`. MaxFileSize
    // bounds what is accepted before any parsing.
    switch (const FileRead outcome = readWholeFile(args[1], ProgramFile::MaxFileSize, &content)) {
    case FileRead::TooLarge:
        return cli.fail(ExitFailed,
                        QStringLiteral("The file %1 is too large to be a program.").arg(path));
    case FileRead::NotFound:
    case FileRead::NotRegular:
    case FileRead::CannotRead:
        return cli.fail(ExitFailed,
                        QStringLiteral("%1 cannot be read: %2").arg(path, fileReadCause(outcome)));
    case FileRead::Ok:
        break;
    }
    // The window would show a file cut to its limits; a script gets a refusal.
    ProgramFile::Contents contents = ProgramFile::parse(content);
    // fit() works on the program in place and notes what it had to change. Any note leads to
    // refusal, so a program that gets past this point is stored as parsed, never in a trimmed
    // form.
    const ProgramLimits::FitNotes notes = ProgramLimits::fit(contents.program);
    if (!notes.isEmpty())
        return cli.fail(
            ExitFailed,
            QStringLiteral("%1 is not written: it holds %2.").arg(path, fitText(notes)));
    // The second test, for a program that is within the limits but still lacks something, such as
    // a name or a voltage. It runs after fit(), and its message names one problem.
    if (const ProgramCheck::Problem problem = ProgramCheck::check(contents.program);
        problem != ProgramCheck::Problem::None)
        return cli.fail(ExitFailed,
                        QStringLiteral("%1 is not written: %2.").arg(path, problemText(problem)));
    // The program is copied into the Work, so the file is not read again when the slot is written.
    return [slot, program = contents.program](Cli &cli) {
        return runWrite(cli, slot, program);
    };
}

int runErase(Cli &cli, int slot)
{
    if (const int status = refuseWhileRunning(cli); status != ExitOk)
        return status;
    // Erasing stores a default-constructed program through the same call as writing.
    // ProgramCheck::check() is not applied here; it is the gate for programs that come from files.
    if (!ProgramCheck::store(cli.link(), slot, TestProgram {}))
        return cli.fail(ExitFailed,
                        QStringLiteral("An error occurred while erasing %1.").arg(slotName(slot)));
    cli.out() << "Erased " << slotName(slot) << '.' << Qt::endl;
    return ExitOk;
}

Work prepareErase(Cli &cli, const QCommandLineParser &, const QStringList &args)
{
    if (args.size() != 1 || slotIndex(args[0]) < 0)
        return cli.fail(ExitUsage, QStringLiteral("program erase: give a slot 1..10."));
    // The slot is turned into its index before the closure is stored, so runErase() never sees the
    // typed word.
    return [slot = slotIndex(args[0])](Cli &cli) {
        return runErase(cli, slot);
    };
}

} // namespace

QList<Command> programCommands()
{
    // The names have two words, and the prepare functions repeat them in their usage messages, so
    // a renamed command needs both places changed. None of the three adds options, hence the empty
    // hooks.
    return {
        {QStringLiteral("program read"),
         QStringLiteral("N [FILE]"),
         QStringLiteral("a slot as a .qx file"),
         QStringLiteral("Writes the program in slot N (1..10) as a .qx program file, to standard "
                        "output when no FILE is given."),
         NeedsInstrument::Yes,
         {},
         prepareRead},
        {QStringLiteral("program write"),
         QStringLiteral("N FILE"),
         QStringLiteral("a .qx file into a slot"),
         QStringLiteral("Stores the program of a .qx file in slot N (1..10). A file that holds "
                        "more than a program may, or a program the VRC cannot run, is refused, "
                        "and so is any write while the VRC runs a program."),
         NeedsInstrument::Yes,
         {},
         prepareWrite},
        {QStringLiteral("program erase"),
         QStringLiteral("N"),
         QStringLiteral("empty a slot"),
         QStringLiteral("Empties slot N (1..10), unless the VRC runs a program."),
         NeedsInstrument::Yes,
         {},
         prepareErase},
    };
}
