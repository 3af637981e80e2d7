// results report and results export: one session's PDF report and the CSV
// of its points, written whole or not at all.

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/resultslookup.h"

#include "common/savefile.h"
#include "reports/sessioncsv.h"
#include "reports/sessionreport.h"
#include "verification/resultsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace {

// The name the user gave, with the suffix when it is a new plain name, or the
// lab's habit in the current folder.
QString targetPath(const QStringList &args, const QString &suggested, const QString &suffix)
{
    // args[0] is the session's ID, so a file name can only be the second argument. The suggested
    // name is used as it stands and, having no folder, lands in the current one.
    if (args.size() < 2)
        return suggested;
    return withDefaultSuffix(args[1], suffix);
}

int runReport(Cli &cli, const QString &id, const QStringList &args)
{
    // loadSession() fills both. The source must stay alive after that, because reportContext()
    // still reads from its history.
    ResultsSource source;
    VerificationSession session;
    // A status other than ExitOk is passed on as it is, with no message added here.
    if (const int status = ResultsLookup::loadSession(cli, source, id, session); status != ExitOk)
        return status;
    // The report speaks the language the user chose for the window.
    // The previous verification from the lab's record when there is one: the
    // UUT may have been verified on another bench.
    const ReportContext context = reportContext(*source.history, session);
    // English too: its catalogue holds the plural forms.
    QTranslator catalogue;
    // The translator is a local that has to live until the report is written; its destructor
    // removes it from the application. If the catalogue does not load, none is installed and the
    // report is written all the same.
    if (catalogue.load(context.russian ? QStringLiteral(":/Lang/QX_Panel_ru.qm")
                                       : QStringLiteral(":/Lang/QX_Panel_en.qm")))
        QCoreApplication::installTranslator(&catalogue);
    const QString path = targetPath(args, reportFileName(session), QStringLiteral("pdf"));
    QString error;
    // Called after the translator is installed, so that texts translated while the report is built
    // can come from the catalogue.
    if (!writeSessionReport(session, context, path, &error))
        return cli.fail(ExitFailed, QStringLiteral("results report: %1").arg(error));
    cli.out() << "Report written to " << QDir::toNativeSeparators(path) << Qt::endl;
    return ExitOk;
}

int runExport(Cli &cli, const QString &id, const QStringList &args)
{
    ResultsSource source;
    VerificationSession session;
    if (const int status = ResultsLookup::loadSession(cli, source, id, session); status != ExitOk)
        return status;
    QString name = reportFileName(session);
    // Swaps the last four characters, which relies on the suggested name ending in a suffix of
    // that length: "123_report.pdf" becomes "123_report.csv".
    name.replace(name.size() - 4, 4, QStringLiteral(".csv"));
    const QString path = targetPath(args, name, QStringLiteral("csv"));
    QString error;
    // The CSV is built whole in memory first, then handed over in a single call.
    if (!saveWholeFile(path, sessionCsv(session), &error))
        return cli.fail(ExitFailed,
                        QStringLiteral("results export: %1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(path), error));
    cli.out() << "Points written to " << QDir::toNativeSeparators(path) << Qt::endl;
    return ExitOk;
}

// The function to run is a template argument, so both commands share these checks and the closure
// needs to carry only the arguments. `command` serves the messages alone.
template<int (*Run)(Cli &, const QString &, const QStringList &)>
Work prepareOne(const QString &command, Cli &cli, const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return cli.fail(ExitUsage,
                        QStringLiteral("%1: give a session's report number or the "
                                       "first hex digits of its UUID, and at most "
                                       "one file.")
                            .arg(command));
    // Only the form of the ID is judged here. Whether a session has it is found out in Run, when
    // the results are opened.
    if (!ResultsLookup::idDigits(args[0]))
        return cli.fail(ExitUsage, ResultsLookup::notAnId(command, args[0]));
    // A name given as "" passes the count above, and targetPath() would take it as a name instead
    // of falling back to the suggested one.
    if (args.size() == 2 && args[1].isEmpty())
        return cli.fail(ExitUsage, QStringLiteral("%1: the file name is empty.").arg(command));
    // A copy, so the Work does not refer to the caller's list after this function has returned.
    return [args](Cli &cli) {
        return Run(cli, args[0], args);
    };
}

} // namespace

QList<Command> reportCommands()
{
    // Neither command has options, so the hooks do nothing, and neither needs an instrument. The
    // outer lambdas fit prepareOne() to the signature of a prepare function by leaving out the
    // parser.
    return {
        {QStringLiteral("results report"), QStringLiteral("ID [FILE]"),
         QStringLiteral("a session's PDF report"),
         QStringLiteral("Writes the PDF report of a finished or withdrawn session to FILE, by "
                        "default <UUT serial>_<date>_<report number>.pdf in the current folder, "
                        "in the language chosen for the window. Needs no display."),
         NeedsInstrument::No, [](QCommandLineParser &) {},
         [](Cli &cli, const QCommandLineParser &, const QStringList &args) {
             return prepareOne<runReport>(QStringLiteral("results report"), cli, args);
         }},
        {QStringLiteral("results export"), QStringLiteral("ID [FILE]"),
         QStringLiteral("a session's points as CSV"),
         QStringLiteral("Writes the points of a session as CSV to FILE, by default "
                        "<UUT serial>_<date>_<report number>.csv in the current folder: the "
                        "session's identity in the first lines, then a header line and one "
                        "line per point, with a decimal point."),
         NeedsInstrument::No, [](QCommandLineParser &) {},
         [](Cli &cli, const QCommandLineParser &, const QStringList &args) {
             return prepareOne<runExport>(QStringLiteral("results export"), cli, args);
         }},
    };
}
