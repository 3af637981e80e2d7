// The man page and the bash completion repeat by hand what the command table
// and the options say; they are held here against the tool's own help.
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// An option as a help text lists it: "--device", its value "PATH" (empty
// for a flag) and its description, lines joined.
struct HelpOption
{
    QString name;
    QString value;
    QString description;
};

// What the tool says: on standard output when it ends with status 0, on
// standard error otherwise, and nothing on the other; empty when it ends
// with another status.
QString runTool(const QStringList &args, int expectedStatus = 0)
{
    QProcess process;
    process.start(QStringLiteral(VRC_CLI_PATH), args);
    if (!process.waitForFinished(20000) || process.exitCode() != expectedStatus)
        return {};
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (!(expectedStatus == 0 ? err : out).isEmpty())
        return {};
    return QString::fromUtf8(expectedStatus == 0 ? out : err);
}

// The lines of one section ("Options:", "Commands:") of a help text.
QStringList section(const QString &help, const QString &title)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : help.split(u'\n')) {
        if (!line.isEmpty() && !line.front().isSpace())
            inside = line == title;
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// Qt's help options are the parser's, not kept by hand anywhere.
bool isHelpOption(const QString &name)
{
    return name == QLatin1String("--help") || name == QLatin1String("--help-all");
}

QList<HelpOption> helpOptions(const QString &help)
{
    static const QRegularExpression optionLine(
        QStringLiteral(R"(^  (?:-\S, )?(--[\w-]+)(?: <([^>]+)>)?(?:\s+(.*))?$)"));
    QList<HelpOption> options;
    for (const QString &line : section(help, QStringLiteral("Options:"))) {
        const QRegularExpressionMatch match = optionLine.match(line);
        if (match.hasMatch())
            options.append({match.captured(1), match.captured(2), match.captured(3)});
        else if (!options.isEmpty())
            options.last().description += u' ' + line.trimmed();
    }
    options.removeIf([](const HelpOption &o) { return isHelpOption(o.name); });
    return options;
}

QStringList names(const QList<HelpOption> &options)
{
    QStringList list;
    for (const HelpOption &option : options)
        list << option.name;
    return list;
}

// A command of the overview: its words ("program read"), what follows
// them ("N [FILE]") and its summary.
struct HelpCommand
{
    QStringList words;
    QString arguments;
    QString summary;
    QString name() const { return words.join(u' '); }
};

// The commands of the overview, or the subcommands of a group's help.
QList<HelpCommand> helpCommands(const QString &help,
                                const QString &title = QStringLiteral("Commands:"))
{
    static const QRegularExpression word(QStringLiteral("^[a-z]+$"));
    QList<HelpCommand> commands;
    for (const QString &line : section(help, title)) {
        const QString usage = line.trimmed().section(QStringLiteral("  "), 0, 0);
        HelpCommand command;
        command.summary = line.trimmed().section(QStringLiteral("  "), 1).trimmed();
        QStringList parts = usage.split(u' ');
        while (!parts.isEmpty() && word.match(parts.first()).hasMatch())
            command.words << parts.takeFirst();
        command.arguments = parts.join(u' ');
        commands << command;
    }
    return commands;
}

QStringList sorted(QStringList list)
{
    list.removeAll(QString());
    list.removeDuplicates();
    list.sort();
    return list;
}

// --- the man page ------------------------------------------------------------

// The words of a macro line, as roff splits them: by spaces, "quoted" words
// whole.
QStringList macroArguments(const QString &line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any)
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words << word;
    return words;
}

// The text a line shows: font macros (.B, .BI, .BR, ...) and escapes undone.
QString shownText(const QString &line)
{
    QString text = line;
    if (line.startsWith(u'.')) {
        const QString macro = line.section(u' ', 0, 0);
        const QStringList words = macroArguments(line.section(u' ', 1));
        // .B and .I set their words apart; the others alternate fonts, run together.
        text = words.join(macro.size() == 2 ? QStringLiteral(" ") : QString());
    }
    static const QRegularExpression font(QStringLiteral(R"(\\f[BIRP])"));
    return text.remove(font).replace(QStringLiteral("\\-"), QStringLiteral("-")).trimmed();
}

// The tag lines of one section's .TP entries, as shown.
QStringList manEntries(const QString &page, const QString &title)
{
    QStringList entries;
    bool inside = false;
    bool tagNext = false;
    for (const QString &line : page.split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH "))) {
            inside = shownText(line) == title;
        } else if (inside && line == QLatin1String(".TP")) {
            tagNext = true;
        } else if (tagNext) {
            entries << shownText(line);
            tagNext = false;
        }
    }
    return entries;
}

// --- the bash completion ---------------------------------------------------------

// What the completion offers when the line so far is "vrc-cli WORDS...", the
// last word being the one completed. bash-completion's helpers are stood in
// for: the words as typed, and no files.
QStringList completions(const QStringList &words)
{
    static const QString script = QStringLiteral(R"(
_init_completion() {
    words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
    cur=${COMP_WORDS[cword]}; prev=${COMP_WORDS[cword-1]}
}
_filedir() { :; }
source "$1" || exit 1
shift
COMP_WORDS=(vrc-cli "$@"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
_vrc_cli
printf '%s\n' "${COMPREPLY[@]}"
)");
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               QStringList {"-c", script, "bash", VRC_CLI_COMPLETION} + words);
    if (!bash.waitForFinished(20000) || bash.exitCode() != 0)
        return {QStringLiteral("(bash failed)")};
    return sorted(QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n'));
}

} // namespace

class TestCliDocs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_help = runTool({"--help"});
        QVERIFY(!m_help.isEmpty());
        m_options = helpOptions(m_help);
        m_commands = helpCommands(m_help);
        QVERIFY(m_options.size() >= 4);
        QVERIFY(m_commands.size() >= 8);
        QFile page(QStringLiteral(VRC_CLI_MAN));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_page = QString::fromUtf8(page.readAll());
    }

    void init()
    {
        // The completion ships with the Debian package; Windows has no bash.
        if (QByteArray(QTest::currentTestFunction()).startsWith("completion")
            && QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
            QSKIP("No bash here to run the completion.");
    }

    // Each option under OPTIONS, with its value, as --help has it.
    void manPageHasTheToolsOptions()
    {
        QStringList fromHelp;
        for (const HelpOption &option : std::as_const(m_options))
            fromHelp << (option.name + u' ' + option.value).trimmed();
        fromHelp << QStringLiteral("--help");
        QCOMPARE(sorted(manEntries(m_page, QStringLiteral("OPTIONS"))), sorted(fromHelp));
    }

    // Each command under COMMANDS as "words [--option]... ARGUMENTS", from the
    // overview and the command's own help.
    void manPageHasEveryCommand()
    {
        QStringList fromHelp;
        for (const HelpCommand &command : std::as_const(m_commands)) {
            const QString own = runTool(command.words + QStringList {"--help"});
            QVERIFY2(!own.isEmpty(), qPrintable(command.name()));
            QString usage = command.name();
            for (const QString &option : names(helpOptions(own)))
                usage += QStringLiteral(" [%1]").arg(option);
            fromHelp << (usage + u' ' + command.arguments).trimmed();
        }
        QCOMPARE(sorted(manEntries(m_page, QStringLiteral("COMMANDS"))), sorted(fromHelp));
    }

    // A group's word with --help lists its subcommands as the overview has
    // them, and says how to learn more; alone, it is a usage error that
    // lists the same.
    void groupHelpListsTheSubcommands()
    {
        QMap<QString, QStringList> groups;
        for (const HelpCommand &command : std::as_const(m_commands))
            if (command.words.size() > 1)
                groups[command.words.first()] << command.words.mid(1).join(u' ') + u'|'
                        + command.arguments + u'|' + command.summary;
        QVERIFY(!groups.isEmpty());
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const QString &group = it.key();
            const QString help = runTool({group, "--help"});
            QStringList listed;
            for (const HelpCommand &command : helpCommands(help, QStringLiteral("Subcommands:")))
                listed << command.name() + u'|' + command.arguments + u'|' + command.summary;
            QCOMPARE(listed, it.value());
            const QString first = it.value().first().section(u'|', 0, 0);
            QVERIFY2(help.contains(QStringLiteral("\"vrc-cli %1 %2 --help\"").arg(group, first)),
                     qPrintable(help));
            QCOMPARE(runTool({group, "-h"}), help);
            QCOMPARE(runTool({group}, 2),
                     QStringLiteral("vrc-cli: %1: give a subcommand.\n").arg(group) + help);
        }
    }

    // After "vrc-cli": the tool's options and the first word of each command;
    // after an option that takes a value and that value, the same again.
    void completionOffersTheToolsOptionsAndCommands()
    {
        QStringList expected = names(m_options) << QStringLiteral("--help");
        for (const HelpCommand &command : std::as_const(m_commands))
            expected << command.words.first();
        expected = sorted(expected);
        QCOMPARE(completions({""}), expected);
        for (const HelpOption &option : std::as_const(m_options)) {
            if (option.value.isEmpty())
                continue;
            const QStringList offered = completions({option.name, "x", ""});
            QVERIFY2(offered == expected,
                     qPrintable(option.name + QStringLiteral(" x: ") + offered.join(u' ')));
        }
    }

    void completionOffersEachCommandsOptions()
    {
        for (const HelpCommand &command : std::as_const(m_commands)) {
            const QString own = runTool(command.words + QStringList {"--help"});
            QStringList offered = completions(command.words + QStringList {"--"});
            offered.removeAll(QStringLiteral("--help"));
            QVERIFY2(offered == sorted(names(helpOptions(own))),
                     qPrintable(command.name() + QStringLiteral(": ") + offered.join(u' ')));
        }
    }

    void completionOffersSubcommandsKeysAndTypes()
    {
        QMap<QString, QStringList> subcommands;
        for (const HelpCommand &command : std::as_const(m_commands))
            if (command.words.size() > 1)
                subcommands[command.words.first()] << command.words[1];
        QVERIFY(!subcommands.isEmpty());
        for (auto it = subcommands.cbegin(); it != subcommands.cend(); ++it) {
            QCOMPARE(completions({it.key(), ""}), sorted(it.value()));
            QCOMPARE(completions({it.key(), "--"}), QStringList {"--help"});
        }

        // The tool names every key when none is given.
        const QString refusal = runTool({"keys"}, 2);
        const QString keys = refusal.section(u'(', 1).section(u')', 0, 0);
        QVERIFY2(!keys.isEmpty(), qPrintable(refusal));
        QCOMPARE(completions({"keys", ""}), sorted(keys.split(QStringLiteral(", "))));

        // The type codes that --sim-type's help lists, "(1, 4, ... or 11)".
        QStringList codes;
        for (const HelpOption &option : std::as_const(m_options))
            if (option.name == QLatin1String("--sim-type")) {
                static const QRegularExpression number(QStringLiteral(R"(\b\d+\b)"));
                const QString list = option.description.section(u'(', 1).section(u')', 0, 0);
                for (const QRegularExpressionMatch &m : number.globalMatch(list))
                    codes << m.captured();
            }
        QVERIFY(!codes.isEmpty());
        QCOMPARE(completions({"--sim-type", ""}), sorted(codes));
    }

private:
    QString m_help;
    QList<HelpOption> m_options;
    QList<HelpCommand> m_commands;
    QString m_page;
};

VRC_TEST(TestCliDocs)
#include "tst_clidocs.moc"
