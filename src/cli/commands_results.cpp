// The verification results recorded on this computer: the sessions, and one
// session whole. Reads the results database only; no instrument.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/resultslookup.h"

#include "labsync/outboxpusher.h"
#include "verification/pointtext.h"
#include "verification/resultsstore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Sessions read from the database at a time: the list never holds them all.
constexpr int PageSize = 500;

// The last argument names a value, which makes the option take one; prepareList() refuses an empty
// one.
const QCommandLineOption UutOption(QStringLiteral("uut"),
                                   QStringLiteral("Only the sessions of the UUT with this "
                                                  "serial number."),
                                   QStringLiteral("SERIAL"));
// The value is plain text to the parser; sinceTime() gives it its meaning and rejects what it
// cannot read.
const QCommandLineOption SinceOption(
    QStringLiteral("since"),
    QStringLiteral("Only the sessions started at or after DATE: yyyy-MM-dd (from the start of "
                   "that day, local time) or an ISO 8601 date and time."),
    QStringLiteral("DATE"));
const QCommandLineOption JsonOption(QStringLiteral("json"),
                                    QStringLiteral("Print one JSON object instead of text."));

// "VR-" and the first 10 hex digits of the UUID, upper case: what the
// report prints and what ResultsLookup::idDigits() reads back.
QString reportNumberText(const QUuid &id)
{
    // Id128 is the UUID as 32 hex digits without braces or hyphens, so the ten digits run across
    // the first hyphen: 12345678-9abc-... gives VR-123456789A.
    return QStringLiteral("VR-")
        + QString::fromLatin1(id.toByteArray(QUuid::Id128)).left(10).toUpper();
}

// A yyyy-MM-dd date from the start of that day in local time, or a date and
// time in ISO 8601 (local time unless it names its offset); none otherwise.
std::optional<QDateTime> sinceTime(const QString &text)
{
    // The pattern checks the shape only, and QDate checks the calendar: 2024-02-30 matches here
    // but is not a valid date, so the function returns none.
    static const QRegularExpression dateOnly(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (dateOnly.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // startOfDay() finds the first moment that exists on that day, which is not 00:00 where a
        // clock change skips midnight.
        if (date.isValid())
            return date.startOfDay();
        return std::nullopt;
    }
    // A time must be joined to its date by "T", so "2024-05-01 10:00" with a space is refused
    // before it reaches Qt's parser.
    if (!text.contains(u'T'))
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (time.isValid())
        return time;
    return std::nullopt;
}

// --- JSON -------------------------------------------------------------------

QJsonValue timeJson(const QDateTime &t)
{
    // Times leave as UTC, and one that was never set becomes null: 14:00 at offset +02:00 is
    // written as 12:00 with a closing Z.
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

// Lower-case words for programs to read, with null when there is no verdict. verdictText() is the
// counterpart for people.
QJsonValue verdictJson(SessionVerdict v)
{
    switch (v) {
    case SessionVerdict::Pass:
        return QStringLiteral("pass");
    case SessionVerdict::Fail:
        return QStringLiteral("fail");
    case SessionVerdict::None:
        break;
    }
    return QJsonValue();
}

// A number the operator typed ("21,5", "-3"), or null when none was.
QJsonValue typedNumber(const QString &text)
{
    // typedDecimal() gives an empty string for text that is no number, which becomes null instead
    // of 0. The C locale reads a decimal point whatever the system's language, so "21,5" ends up
    // as 21.5.
    const QString number = PointText::typedDecimal(text);
    return number.isEmpty() ? QJsonValue() : QJsonValue(QLocale::c().toDouble(number));
}

// A percentage as decided: the double nearest to its decimal, which JSON
// writes in the fewest digits that read back as it.
QJsonValue percentJson(double percent)
{
    // The value goes through its decimal text and back. If percentDecimal() gives "0.3" for a
    // computed 0.30000000000000004, the JSON shows 0.3.
    return QLocale::c().toDouble(PointText::percentDecimal(percent));
}

// Shared by the list and the single session. The verdict is a parameter because the list takes it
// from its summary row, while wholeSessionJson() works it out with sessionVerdict().
QJsonObject sessionJson(const VerificationSession &s, SessionVerdict verdict)
{
    return {{"id", s.id.toString(QUuid::WithoutBraces)},
            {"reportNumber", reportNumberText(s.id)},
            {"state", stateName(s.state)},
            {"verdict", verdictJson(verdict)},
            {"uutModel", s.uutModel},
            {"uutSerial", s.uutSerial},
            {"customer", s.customer},
            {"startedUtc", timeJson(s.startedUtc)},
            {"finishedUtc", timeJson(s.finishedUtc)}};
}

QJsonObject pointJson(const VerificationPoint &p)
{
    // The slot and name have a meaning only for a point taken from a program; for other sources
    // both are null.
    const bool program = p.source == PointSource::Program;
    // The reading appears twice, as recorded text and as a number, which is null if the text is
    // not one. Who struck a point and why are given only when it is struck and the time is known;
    // otherwise they are null, not empty strings.
    return {{"number", p.number},
            {"voltageV", p.voltageV ? QJsonValue(*p.voltageV) : QJsonValue()},
            {"nominal10k", p.nominal10k},
            {"reading", p.readingText},
            {"readingValue", typedNumber(p.readingText)},
            {"unitPower", p.readingUnitPower},
            {"errorPercent", percentJson(p.errorPercent)},
            {"limitPercent", percentJson(p.limitPercent)},
            {"pass", p.pass},
            {"source", p.source == PointSource::Unknown ? QJsonValue() : sourceName(p.source)},
            {"programSlot", program ? QJsonValue(p.programSlot) : QJsonValue()},
            {"programName", program ? QJsonValue(p.programName) : QJsonValue()},
            {"struck", p.struck},
            {"struckUtc", timeJson(p.struckUtc)},
            {"struckBy", p.struck && p.struckUtc.isValid() ? QJsonValue(p.struckBy) : QJsonValue()},
            {"struckReason",
             p.struck && p.struckUtc.isValid() ? QJsonValue(p.struckReason) : QJsonValue()},
            {"takenUtc", timeJson(p.takenUtc)}};
}

QJsonObject wholeSessionJson(const VerificationSession &s)
{
    // Starts from the fields the list also prints, so both outputs describe a session with the
    // same keys, and adds the rest to them.
    QJsonObject o = sessionJson(s, sessionVerdict(s));
    o.insert(QStringLiteral("operator"), s.operatorName);
    o.insert(QStringLiteral("lab"), s.labName);
    // Null means that no address was recorded, an empty string that one was recorded as empty.
    o.insert(QStringLiteral("labAddress"), s.labAddress ? QJsonValue(*s.labAddress) : QJsonValue());
    // This and the other typed conditions are converted to numbers, null when they cannot be. The
    // raw text stays available under "typed".
    o.insert(QStringLiteral("temperatureC"), typedNumber(s.temperatureC));
    o.insert(QStringLiteral("humidityPercent"), typedNumber(s.humidityPercent));
    o.insert(QStringLiteral("tolerancePercent"), typedNumber(s.tolerancePercent));
    o.insert(QStringLiteral("toleranceDigits"), s.toleranceDigits);
    o.insert(QStringLiteral("uncertaintyPercent"), typedNumber(s.uncertaintyPercent));
    // The numbers exactly as typed, each in a field of its own.
    o.insert(QStringLiteral("typed"),
             QJsonObject {{"temperatureC", s.temperatureC},
                          {"humidityPercent", s.humidityPercent},
                          {"tolerancePercent", s.tolerancePercent},
                          {"uncertaintyPercent", s.uncertaintyPercent}});
    o.insert(QStringLiteral("decisionRule"), s.decisionRule);
    // A manual session has no program of its own, so slot and name are null here.
    o.insert(QStringLiteral("programSlot"),
             s.isManual() ? QJsonValue() : QJsonValue(s.programSlot));
    o.insert(QStringLiteral("programName"),
             s.isManual() ? QJsonValue() : QJsonValue(s.programName));
    // The time depends on being valid, the reason on the state, so an empty reason of a withdrawn
    // session stays an empty string.
    o.insert(QStringLiteral("withdrawnUtc"), timeJson(s.withdrawnUtc));
    o.insert(QStringLiteral("withdrawalReason"),
             s.state == SessionState::Withdrawn ? QJsonValue(s.withdrawalReason) : QJsonValue());
    // The serial number and the sum are widened to qint64, which holds every unsigned 32-bit value
    // where an int would not.
    o.insert(QStringLiteral("reference"),
             QJsonObject {{"serialNumber", qint64(s.vrcSerial)},
                          {"typeCode", s.vrcType},
                          {"type", s.vrcDesignation},
                          {"firmware", s.vrcFirmware},
                          {"imageSum", qint64(s.vrcImageSum)}});
    // Events and points are inserted even when there are none, so a reader finds both arrays in
    // every session.
    QJsonArray events;
    for (const SessionEvent &e : s.events)
        events.append(QJsonObject {{"number", e.number},
                                   {"kind", eventKindName(e.kind)},
                                   {"atUtc", timeJson(e.atUtc)},
                                   {"detail", e.detail}});
    o.insert(QStringLiteral("events"), events);
    QJsonArray points;
    for (const VerificationPoint &p : s.points)
        points.append(pointJson(p));
    o.insert(QStringLiteral("points"), points);
    return o;
}

// --- text -------------------------------------------------------------------

// What the database holds, typed by whoever recorded it: no control or
// format character reaches the terminal, and no line end, tab or line
// separator breaks a row in two.
QString shown(const QString &text)
{
    // Each such character is replaced by one space, not removed, so words on either side stay
    // apart: "A", tab, "B" becomes "A B", and a CR LF pair becomes two spaces.
    QString out = text;
    for (QChar &c : out) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return out;
}

// The terminal columns a character takes: none for a combining mark, two
// for East Asian wide and fullwidth characters and the emoji blocks, one for
// the rest (Latin, Cyrillic, Greek and the like).
int columnsOf(char32_t c)
{
    // Characters that take no column are settled before the table is searched.
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
        || (c >= 0x1160 && c <= 0x11FF)) // Hangul vowels and finals join the syllable
        return 0;
    // Both ends of a range are included. A character found in none of them counts as one column,
    // so a missing range could only misalign a row, not lose text.
    static constexpr std::pair<char32_t, char32_t> Wide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD},
    };
    for (const auto &[first, last] : Wide) {
        if (c >= first && c <= last)
            return 2;
    }
    return 1;
}

// Calls `f(position, length, columns)` for each character of `text`, a
// surrogate pair as one; stops where `f` returns false.
template<typename F> void forEachCharacter(const QString &text, F f)
{
    // The step is the length of the character just handled, one or two code units, so the second
    // half of a pair is never visited alone.
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        // The bounds test precedes the look at the next unit. A surrogate without its partner is
        // passed on as a single unit.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // The early exit is what cut() uses to stop at the first character without room.
        if (!f(i, length, columnsOf(c)))
            return;
        i += length;
    }
}

// Counts columns, not code units: two Chinese characters give 4, and a letter followed by a
// combining accent gives 1.
int columns(const QString &text)
{
    int total = 0;
    forEachCharacter(text, [&total](qsizetype, qsizetype, int n) {
        total += n;
        return true;
    });
    return total;
}

// `text` cut to `width` columns, its end marked by "…" where it was cut.
QString cut(const QString &text, int width)
{
    // Text that just fits is returned whole, so the mark appears only where something was really
    // left out.
    if (columns(text) <= width)
        return text;
    // Room for the mark; a combining mark stays with the letter it sits on.
    qsizetype end = 0;
    int used = 0;
    forEachCharacter(text, [&](qsizetype at, qsizetype length, int n) {
        // One column is kept for the mark. Cutting "abcdefg" to 5 keeps "abcd" and adds the mark.
        // With three wide characters and a width of 4, the second would need 4 of the 3 columns
        // left, so one stays and the result takes 3.
        if (used + n > width - 1)
            return false;
        used += n;
        // `end` counts code units and `used` counts columns. Moving `end` by whole characters
        // keeps left() from splitting a surrogate pair.
        end = at + length;
        return true;
    });
    QString kept = text.left(end);
    // Spaces before the mark are dropped, so the result may be narrower than `width`; tableLine()
    // measures it again and pads the difference.
    while (kept.endsWith(u' '))
        kept.chop(1);
    return kept + u'…';
}

// Times are shown in the computer's own zone, unlike the JSON, which gives UTC. An invalid time
// becomes a dash, so "Ended" still has a value for a session without an end.
QString localTime(const QDateTime &t, const QString &format)
{
    return t.isValid() ? t.toLocalTime().toString(format) : QStringLiteral("-");
}

QString verdictText(SessionVerdict v)
{
    switch (v) {
    case SessionVerdict::Pass:
        return QStringLiteral("pass");
    case SessionVerdict::Fail:
        return QStringLiteral("FAIL");
    case SessionVerdict::None:
        break;
    }
    return QStringLiteral("-");
}

// Cells padded to their widths in terminal columns, two spaces apart:
// left-justified for a positive width, right-justified for a negative one.
// The last cell is not padded, nor are cells past the widths; with `cutToFit`
// a cell longer than its width is cut to it.
QString tableLine(const QStringList &cells, std::initializer_list<int> widths,
                  bool cutToFit = false)
{
    QString line;
    auto width = widths.begin();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QStringLiteral("  ");
        // A cell past the given widths is added whole, neither cut nor padded. In the session list
        // that is the bench, the eighth cell against seven widths.
        if (width == widths.end()) {
            line += cells[i];
            continue;
        }
        // The sign only chooses the side; the width is the absolute value.
        const int room = std::abs(*width);
        const QString cell = cutToFit ? cut(cells[i], room) : cells[i];
        // A cell wider than its column would give a negative count, so the padding stops at zero
        // and the rest of the row moves right. For width -8, "500 V" gets three spaces in front.
        const QString padding(std::max(0, room - columns(cell)), u' ');
        // A last cell that is left-justified gets no padding, so rows do not end in spaces.
        if (*width < 0)
            line += padding + cell;
        else if (i + 1 < cells.size())
            line += cell + padding;
        else
            line += cell;
        // Reached only when a width was used, which keeps the iterator from moving past the end of
        // the list.
        ++width;
    }
    return line;
}

// What the operator typed is cut to its column, so that a long model or
// customer keeps the rows aligned; the bench, last, is shown whole.
QString listLine(const QStringList &cells)
{
    // The first two widths are exact fits: "VR-" with ten digits takes 13 columns, and "yyyy-MM-dd
    // HH:mm" takes 16. A wider format there would be cut.
    return tableLine(cells, {13, 16, 9, 7, 12, 16, 20}, true);
}

// Numbers to the right, the nominal and the reading to the left.
QString pointLine(const QStringList &cells)
{
    // Six widths for seven cells, so the result comes last at its full length. Nothing is cut
    // here: an overlong number pushes its row to the right but keeps its digits.
    return tableLine(cells, {-5, -8, 12, 16, -9, -9});
}

// With the lab's server, each row also names its bench, starred while it
// is not yet on the server.
void printListRow(QTextStream &out, const SessionSummary &row, bool lab)
{
    const VerificationSession &s = row.session;
    // shown() is applied to the text recorded by people. The report number, time, state and
    // verdict are produced by the program and need none.
    QStringList cells {
        reportNumberText(s.id), localTime(s.startedUtc, QStringLiteral("yyyy-MM-dd HH:mm")),
        stateName(s.state),     verdictText(row.verdict),
        shown(s.uutSerial),     shown(s.uutModel),
        shown(s.customer)};
    // The bench lies past the widths of listLine(), so neither its name nor the star after it can
    // be cut off.
    if (lab)
        cells << shown(row.bench) + (row.pending ? QStringLiteral(" *") : QString());
    out << listLine(cells) << '\n';
}

// The program (or the entry page) each run of points came from.
QString methodText(const VerificationSession &s)
{
    QStringList parts;
    // Each group becomes one part, for example: program P2 "Test" (points 1,2,3); manual (points
    // 4).
    for (const PointSourceGroup &g : pointSources(s)) {
        QStringList numbers;
        for (int n : g.numbers)
            numbers << QString::number(n);
        // The entry page is tested first, whatever the slot number says; after that, slot 0 stands
        // for a manual point.
        const QString which = g.source == PointSource::Entry ? QStringLiteral("entry page")
            : g.programSlot == 0
            ? QStringLiteral("manual")
            : QStringLiteral("program P%1 \"%2\"").arg(g.programSlot).arg(shown(g.programName));
        parts << QStringLiteral("%1 (points %2)").arg(which, numbers.join(u','));
    }
    // Without points there are no groups, so the method comes from the session's own fields.
    if (parts.isEmpty())
        return s.isManual()
            ? QStringLiteral("manual")
            : QStringLiteral("program P%1 \"%2\"").arg(s.programSlot).arg(shown(s.programName));
    return parts.join(QStringLiteral("; "));
}

void printSession(QTextStream &out, const VerificationSession &s)
{
    const QString time = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The labels are padded to 16 characters so the values line up. A longer label would not be
    // shortened but would shift its value.
    const auto field = [&out](const char *name, const QString &value) {
        out << QString::fromLatin1(name).leftJustified(16) << value << '\n';
    };
    // Gives empty text a dash and passes the rest through shown(), so recorded text takes this way
    // or calls shown() directly.
    const auto orNone = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("-") : shown(text);
    };
    field("Report number", reportNumberText(s.id));
    field("Session", s.id.toString(QUuid::WithoutBraces));
    field("State", stateName(s.state));
    field("Verdict", verdictText(sessionVerdict(s)));
    field("UUT",
          QStringLiteral("%1, serial number %2").arg(orNone(s.uutModel), orNone(s.uutSerial)));
    field("Customer", orNone(s.customer));
    field("Laboratory", orNone(s.labName));
    // Three cases: no address recorded, one recorded as empty, shown as a dash, and the address
    // itself.
    field("Address", s.labAddress ? orNone(*s.labAddress) : QStringLiteral("not recorded"));
    field("Operator", orNone(s.operatorName));
    field("Started", localTime(s.startedUtc, time));
    field("Ended", localTime(s.finishedUtc, time));
    if (s.state == SessionState::Withdrawn)
        field("Withdrawn",
              localTime(s.withdrawnUtc, time) + QStringLiteral(": ") + shown(s.withdrawalReason));
    field("Temperature",
          s.temperatureC.isEmpty() ? QStringLiteral("-")
                                   : shown(s.temperatureC) + QStringLiteral(" °C"));
    field("Humidity",
          s.humidityPercent.isEmpty() ? QStringLiteral("-")
                                      : shown(s.humidityPercent) + QStringLiteral(" %"));
    field("Method", methodText(s));
    for (const SessionEvent &e : s.events)
        field("Taken up again",
              localTime(e.atUtc, time) + QStringLiteral(" (") + shown(e.detail) + u')');
    field("Tolerance",
          QStringLiteral("±(%1 % of reading + %2 digits)")
              .arg(shown(s.tolerancePercent))
              .arg(s.toleranceDigits));
    field("Decision rule", orNone(s.decisionRule));
    field("Uncertainty",
          s.uncertaintyPercent.isEmpty()
              ? QStringLiteral("-")
              : shown(s.uncertaintyPercent) + QStringLiteral(" % (k = 2)"));
    field("Reference",
          QStringLiteral("%1, serial number %2, firmware %3, settings sum %4")
              .arg(orNone(s.vrcDesignation))
              .arg(s.vrcSerial)
              .arg(orNone(s.vrcFirmware))
              .arg(s.vrcImageSum));
    // Returns before the table, so there is no heading without rows, and the notes on struck
    // points have nothing to add.
    if (s.points.isEmpty()) {
        out << "\nNo points.\n";
        return;
    }
    out << '\n';
    // The heading goes through pointLine() like the rows, so a changed width moves both together.
    out << pointLine({QStringLiteral("No."), QStringLiteral("Voltage"), QStringLiteral("Nominal"),
                      QStringLiteral("Reading"), QStringLiteral("Error %"),
                      QStringLiteral("Limit %"), QStringLiteral("Result")})
        << '\n';
    // A struck point keeps its row and its own result, for example "struck out (FAIL)", so the
    // table accounts for every recorded point.
    for (const VerificationPoint &p : s.points) {
        const QString result = p.pass ? QStringLiteral("pass") : QStringLiteral("FAIL");
        out << pointLine(
            {QString::number(p.number),
             p.voltageV ? QStringLiteral("%1 V").arg(*p.voltageV) : QStringLiteral("-"),
             PointText::nominalText(p.nominal10k),
             shown(PointText::readingNumber(p.readingText, p.readingUnitPower)) + u' '
                 + PointText::unitSymbol(PointText::readingUnitPower(p.readingUnitPower)),
             PointText::percentText(p.errorPercent, true),
             QStringLiteral("±") + PointText::percentText(p.limitPercent, false),
             p.struck ? QStringLiteral("struck out (%1)").arg(result) : result})
            << '\n';
    }
    // A second pass keeps these longer notes out of the table. A struck point without a recorded
    // time is marked in its row only, as in the JSON, where its striker and reason are null.
    for (const VerificationPoint &p : s.points) {
        if (p.struck && p.struckUtc.isValid())
            out << QStringLiteral("Point %1 struck out %2 by %3: %4\n")
                       .arg(QString::number(p.number), localTime(p.struckUtc, time),
                            orNone(p.struckBy), orNone(p.struckReason));
    }
}

// --- the subcommands ----------------------------------------------------------

// Page by page, so that a long history is never held whole.
int runList(Cli &cli, const SessionFilter &filter, bool json)
{
    // Kept for the whole function, since every page is read through its history.
    ResultsSource source;
    if (const int status = ResultsLookup::openSource(cli, source); status != ExitOk)
        return status;
    LabHistory &history = *source.history;
    // An open server connection decides whether rows carry a bench and a mark for what is not yet
    // there.
    const bool lab = source.server.isOpen();
    QTextStream &out = cli.out();
    // The outer object is written by hand because QJsonDocument would need all sessions in memory
    // at once. Each session is then added as a compact object of its own.
    if (json)
        out << "{\"sessions\": [";
    qsizetype listed = 0;
    bool starred = false;
    std::optional<SessionKey> after;
    QList<SessionSummary> page;
    // A page shorter than PageSize is the last. 1200 sessions are read as 500, 500 and 200; 1000
    // as 500, 500 and then an empty page that ends the loop.
    do {
        if (!history.listSessions(filter, after, PageSize, page))
            return cli.fail(ExitFailed, history.lastError());
        for (const SessionSummary &row : std::as_const(page)) {
            if (json) {
                QJsonObject o = sessionJson(row.session, row.verdict);
                if (lab) {
                    o.insert(QStringLiteral("bench"), row.bench);
                    o.insert(QStringLiteral("onServer"), !row.pending);
                }
                // The comma is written before every object but the first, so the end of the list
                // need not be known in advance.
                out << (listed > 0 ? ",\n" : "\n")
                    << QJsonDocument(o).toJson(QJsonDocument::Compact);
            } else {
                // The heading waits for the first row, so an empty list prints "No sessions." and
                // nothing above it.
                if (listed == 0) {
                    QStringList head {QStringLiteral("REPORT"),     QStringLiteral("STARTED"),
                                      QStringLiteral("STATE"),      QStringLiteral("VERDICT"),
                                      QStringLiteral("UUT SERIAL"), QStringLiteral("UUT MODEL"),
                                      QStringLiteral("CUSTOMER")};
                    if (lab)
                        head << QStringLiteral("BENCH");
                    out << listLine(head) << '\n';
                }
                printListRow(out, row, lab);
                // Remembers over all pages that a star was printed, so the line explaining it
                // appears once at the end, and only if needed.
                starred = starred || (lab && row.pending);
            }
            ++listed;
        }
        // The next page continues after the last row of this one. The key holds the ID beside the
        // start time, which tells apart sessions that started at the same moment. The test keeps
        // last() from being called on an empty page.
        if (!page.isEmpty())
            after = SessionKey {page.last().session.startedUtc, page.last().session.id};
    } while (page.size() == PageSize);
    if (json)
        out << (listed > 0 ? "\n]}\n" : "]}\n");
    else if (listed == 0)
        out << "No sessions.\n";
    else if (starred)
        out << "* not yet on the results server\n";
    out.flush();
    return ExitOk;
}

Work prepareList(Cli &cli, const QCommandLineParser &parser, const QStringList &)
{
    SessionFilter filter;
    // Without --uut this is empty and sets no restriction. An empty value that was given
    // explicitly is therefore refused below; otherwise it would list every session.
    filter.uutSerial = parser.value(UutOption);
    if (parser.isSet(UutOption) && filter.uutSerial.isEmpty())
        return cli.fail(ExitUsage, QStringLiteral("results list: --uut takes a serial number."));
    if (parser.isSet(SinceOption)) {
        const QString text = parser.value(SinceOption);
        const std::optional<QDateTime> since = sinceTime(text);
        // Checked while preparing, so a mistyped date is a usage error and the results are not
        // opened for it.
        if (!since)
            return cli.fail(ExitUsage,
                            QStringLiteral("results list: --since takes a date (yyyy-MM-dd) or "
                                           "an ISO 8601 date and time, not \"%1\".")
                                .arg(text));
        filter.startedFrom = *since;
    }
    // The filter is copied into the Work, which then no longer needs the parser.
    return [filter, json = parser.isSet(JsonOption)](Cli &cli) {
        return runList(cli, filter, json);
    };
}

int runShow(Cli &cli, const QString &id, bool json)
{
    ResultsSource source;
    VerificationSession session;
    // Any status other than ExitOk ends the command before output begins, so a failed lookup
    // prints no part of a session.
    if (const int status = ResultsLookup::loadSession(cli, source, id, session); status != ExitOk)
        return status;
    if (json)
        cli.out() << QJsonDocument(wholeSessionJson(session)).toJson(QJsonDocument::Indented);
    else
        printSession(cli.out(), session);
    cli.out().flush();
    return ExitOk;
}

Work prepareShow(Cli &cli, const QCommandLineParser &parser, const QStringList &args)
{
    if (args.size() != 1)
        return cli.fail(ExitUsage,
                        QStringLiteral("results show: give a session's report number or the "
                                       "first hex digits of its UUID."));
    // Tests the form only; the lookup itself waits for runShow(), which gets the ID as it was
    // typed.
    if (!ResultsLookup::idDigits(args[0]))
        return cli.fail(ExitUsage, ResultsLookup::notAnId(QStringLiteral("results show"), args[0]));
    return [id = args[0], json = parser.isSet(JsonOption)](Cli &cli) {
        return runShow(cli, id, json);
    };
}

// Pushes this bench's outbox now, in this process: for a bench without a
// window, or a script at the end of the day.
int runPush(Cli &cli)
{
    const QString server = cli.resultsServer();
    // Reading creates no database: without one there is nothing to send.
    if (!QFileInfo::exists(ResultsStore::defaultPath())) {
        // An empty outbox is a success, so a script that pushes every day does not fail on a
        // computer that has recorded nothing.
        cli.out() << "Nothing to send: nothing is recorded on this computer yet.\n";
        return ExitOk;
    }
    OutboxPusher pusher(ResultsStore::defaultPath(), server);
    // Set before pushNow(), so the clock is in place for the calls that the push makes.
    pusher.setCallClock(cli.serverClock());
    const bool empty = pusher.pushNow();
    const LabSyncStatus &status = pusher.status();
    // Refused entries are still among the unpushed, so they are taken off here: 5 unpushed with 2
    // refused leaves 3 waiting.
    const int waiting = status.unpushed - status.refused;
    // Written straight to standard error instead of through cli.fail(), because the function goes
    // on: entries may be waiting as well, and that has a message of its own.
    if (status.refused > 0)
        cli.err() << "vrc-cli: " << status.refused
                  << (status.refused == 1 ? " entry was" : " entries were")
                  << " refused by the results server: " << status.error << Qt::endl;
    if (!empty)
        return cli.fail(
            ExitFailed,
            QStringLiteral("results push: %1 not sent: %2").arg(waiting).arg(status.error));
    cli.out() << "All sent to the results server." << Qt::endl;
    // A refused entry makes the command end with ExitFailed even when nothing is left waiting, so
    // a script learns of it from the status.
    return status.refused > 0 ? ExitFailed : ExitOk;
}

} // namespace

QList<Command> resultsCommands()
{
    // Each command adds only the options its prepare function reads: three for the list, --json
    // for a single session and none for the push.
    return {
        {QStringLiteral("results list"), QString(),
         QStringLiteral("the recorded verification sessions"),
         QStringLiteral("Lists the verification sessions recorded on this computer, newest "
                        "first: report number, start (local time), state, verdict, UUT serial "
                        "number and model, customer."),
         NeedsInstrument::No,
         [](QCommandLineParser &parser) {
             parser.addOption(UutOption);
             parser.addOption(SinceOption);
             parser.addOption(JsonOption);
         },
         prepareList},
        {QStringLiteral("results show"), QStringLiteral("ID"),
         QStringLiteral("one session with its points"),
         QStringLiteral("Shows one verification session with its conditions, reference and "
                        "points. ID is its report number (VR- and 10 hex digits) or the first "
                        "hex digits of its UUID, at least 4, that no other session shares."),
         NeedsInstrument::No, [](QCommandLineParser &parser) { parser.addOption(JsonOption); },
         prepareShow},
        {QStringLiteral("results push"), QString(),
         QStringLiteral("send what waits to the results server"),
         QStringLiteral("Sends the sessions and withdrawals recorded on this computer that are "
                        "not yet on the lab's results server, oldest first, and waits until "
                        "they are there. Status 1 when the server cannot be reached or refuses "
                        "an entry; what was not sent waits for the next push."),
         NeedsInstrument::No, nullptr,
         [](Cli &cli, const QCommandLineParser &, const QStringList &) -> Work {
             // Checked while preparing, so a missing server is a usage error and runPush() starts
             // with a server name that is not empty.
             if (cli.resultsServer().isEmpty())
                 return cli.fail(ExitUsage,
                                 QStringLiteral("results push: no results server is set; give "
                                                "--results-server or set it in the window."));
             // The lambda declares Work as its return type because its two returns differ: a
             // status above, a function here.
             return runPush;
         }},
    };
}
