/*
 * Turns what the user typed as a session ID into one loaded session. The text is first reduced to
 * lower-case hex digits, then the source is opened, the digits are matched as a prefix and the
 * single match is loaded. A step that fails reports through cli.fail() and its status is returned
 * at once, so a caller must go on only after ExitOk.
 */
#include "cli/resultslookup.h"

#include "cli/cli.h"

#include <QDir>

namespace {
constexpr int ReportNumberDigits = 10;
constexpr int FewestDigits = 4;
constexpr int UuidDigits = 32;

// ASCII only: QChar::isDigit() takes the digits of every script.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool allHex(QStringView text)
{
    // True for empty text too, so callers check the length as well.
    return std::all_of(text.begin(), text.end(), isHexDigit);
}

QString shownPath(const ResultsStore &store)
{
    return QDir::toNativeSeparators(store.path().isEmpty() ? ResultsStore::defaultPath()
                                                           : store.path());
}

QString shownPath(const ResultsSource &source)
{
    return source.server.isOpen() ? QStringLiteral("the results server") : shownPath(source.local);
}
} // namespace

namespace ResultsLookup {

std::optional<QString> idDigits(const QString &id)
{
    const QString text = id.trimmed();
    // The longest form: a whole UUID with its braces and dashes.
    if (text.size() > UuidDigits + 6)
        return std::nullopt;
    if (text.startsWith(QLatin1String("VR-"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(text).mid(3);
        // Exactly 10 digits: "VR-12AB34CD5" has 9 and is refused.
        if (digits.size() != ReportNumberDigits || !allHex(digits))
            return std::nullopt;
        return digits.toString().toLower();
    }
    QString digits = text;
    if (digits.startsWith(u'{'))
        digits.remove(0, 1);
    if (digits.endsWith(u'}'))
        digits.chop(1);
    // Dashes go wherever they stand, and the limits count what is left: "{12-34" becomes 1234 and
    // passes, "12-3" leaves three digits and fails.
    digits.remove(u'-');
    if (digits.size() < FewestDigits || digits.size() > UuidDigits || !allHex(digits))
        return std::nullopt;
    return digits.toLower();
}

QString notAnId(const QString &command, const QString &id)
{
    return QStringLiteral("%1: \"%2\" is neither a report number (VR- and 10 hex digits) nor "
                          "4 or more hex digits of a session's UUID.")
        .arg(command, id);
}

int openSource(Cli &cli, ResultsSource &source)
{
    const QString server = cli.resultsServer();
    // The clock goes in before source.open(), the first call here that may reach the server.
    if (!server.isEmpty())
        source.server.setCallClock(cli.serverClock());
    QString error;
    if (!source.open(ResultsStore::defaultPath(), server, &error))
        return cli.fail(ExitFailed, error);
    // An outage is no failure: the run goes on with the local sessions and still returns ExitOk.
    if (!source.outage.isEmpty())
        cli.setNote(QStringLiteral("Only this bench's sessions were read: %1").arg(source.outage));
    return ExitOk;
}

int loadSession(Cli &cli, ResultsSource &source, const QString &id, VerificationSession &session)
{
    // Checked before opening, so a mistyped ID touches neither the database nor the server.
    const std::optional<QString> digits = idDigits(id);
    if (!digits)
        return cli.fail(ExitFailed, notAnId(QStringLiteral("results"), id));
    if (const int status = openSource(cli, source); status != ExitOk)
        return status;
    const ResultsStore &store = source.local;
    LabHistory &history = *source.history;
    const QString typed = id.trimmed();
    if (!store.isOpen() && !source.server.isOpen())
        return cli.fail(ExitFailed,
                        QStringLiteral("No session matches \"%1\": nothing is recorded yet (%2 "
                                       "does not exist).")
                            .arg(typed, shownPath(store)));
    QList<QUuid> ids;
    // False means the search itself failed; finding no match succeeds with an empty list.
    if (!history.findSessionsByIdPrefix(*digits, ids))
        return cli.fail(ExitFailed, history.lastError());
    if (ids.isEmpty())
        return cli.fail(
            ExitFailed,
            QStringLiteral("No session in %1 matches \"%2\".").arg(shownPath(source), typed));
    if (ids.size() > 1)
        return cli.fail(ExitFailed,
                        QStringLiteral("\"%1\" matches %2 sessions; give more hex digits of the "
                                       "UUID (\"vrc-cli results list --json\" shows them).")
                            .arg(typed)
                            .arg(ids.size()));
    std::optional<VerificationSession> found;
    if (!history.loadSession(ids.first(), found))
        return cli.fail(ExitFailed, history.lastError());
    // A load can succeed and still leave `found` empty, so this is tested apart from a failed one.
    if (!found)
        return cli.fail(
            ExitFailed,
            QStringLiteral("No session in %1 matches \"%2\".").arg(shownPath(source), typed));
    // Assigned last, so after any failure the caller's session is as it was.
    session = *found;
    return ExitOk;
}

} // namespace ResultsLookup
