#include "reports/reportbody.h"

#include "reports/reportnumber.h"
#include "verification/tolerance.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <QMap>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// The pass and fail colours serve both the point rows and the overall verdict, so a change here
// alters both together.
const QColor Rule(170, 170, 170);
const QColor Shade(236, 236, 236);
const QColor GroupShade(218, 226, 238);
const QColor Muted(95, 95, 95);
const QColor FailColour(0xc0, 0x1c, 0x1c);
const QColor FailShade(253, 232, 232);
const QColor PassColour(0x1b, 0x7a, 0x2e);
const QColor StruckColour(140, 140, 140);

// At most this many failing point numbers are listed in the statement.
constexpr int ListedFailures = 20;
// Sorts after every voltage an int can hold.
constexpr qint64 NoVoltageKey = qint64(std::numeric_limits<int>::max()) + 1;

// Sets only what is asked for: a size of 0 or an invalid colour leaves that property out, and the
// document's defaults apply instead.
QTextCharFormat textFormat(qreal pointSize = 0, bool bold = false, const QColor &colour = {})
{
    QTextCharFormat format;
    if (pointSize > 0)
        format.setFontPointSize(pointSize);
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (colour.isValid())
        format.setForeground(colour);
    return format;
}

QTextBlockFormat blockFormat(qreal top, qreal bottom, Qt::Alignment align = Qt::AlignLeft)
{
    QTextBlockFormat format;
    format.setTopMargin(top);
    format.setBottomMargin(bottom);
    format.setAlignment(align);
    return format;
}

// A heading stays on the page of what follows it.
void heading(QTextCursor &cursor, const QString &text, QList<ReportBody::KeepTogether> &keeps)
{
    cursor.insertBlock(blockFormat(12, 4), textFormat(11, true));
    cursor.insertText(text);
    // The start of the heading's block is the first position to keep; -1 stands for the end
    // because what follows has not been written yet.
    keeps.append({cursor.block().position(), -1});
}

void paragraph(QTextCursor &cursor, const QString &text)
{
    // The empty character format is needed: insertBlock without one carries on the current format,
    // and text after a heading would come out large and bold.
    cursor.insertBlock(blockFormat(3, 3), QTextCharFormat());
    cursor.insertText(ReportWords::keptWhole(text));
}

// A table with a thin rule under every row and no other lines.
QTextTable *insertTable(QTextCursor &cursor, int rows, const QList<qreal> &widths, int headerRows)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2.5);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(6);
    // Qt repeats this many top rows on every page the table reaches.
    format.setHeaderRowCount(headerRows);
    QList<QTextLength> constraints;
    for (qreal w : widths)
        constraints.append(QTextLength(QTextLength::PercentageLength, w));
    format.setColumnWidthConstraints(constraints);
    // The table gets one column for each width, so callers must pass as many widths as they fill
    // columns. Qt leaves the cursor inside the first cell, and a caller has to move it to the
    // document's end before writing anything after the table.
    QTextTable *table = cursor.insertTable(rows, int(widths.size()), format);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            // Taken from the cell and changed, not built afresh, so that whatever else the cell's
            // format holds survives.
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBottomBorder(0.6);
            cellFormat.setBottomBorderBrush(Rule);
            cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell.setFormat(cellFormat);
        }
    return table;
}

// `whole`: a number of ours, never broken across lines: its column widens
// instead.
void setCell(QTextTable *table, int row, int column, const QString &text,
             const QTextCharFormat &format, Qt::Alignment align = Qt::AlignLeft, bool whole = false)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    // Only the alignment and the line breaking change; the rest of the block's format is kept. The
    // text goes in at the cell's start, so each cell is meant to be filled once.
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(align);
    block.setNonBreakableLines(whole);
    cursor.setBlockFormat(block);
    cursor.insertText(ReportWords::keptWhole(text), format);
}

void shadeRow(QTextTable *table, int row, const QColor &colour)
{
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        // Starts from the cell's present format, otherwise the bottom rule drawn by insertTable
        // would be lost. In a merged row each column leads to the same cell, and setting its
        // colour again changes nothing.
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setBackground(colour);
        cell.setFormat(format);
    }
}

} // namespace

ReportBody::ReportBody(const VerificationSession &session, const ReportContext &context)
    : m_session(session)
    , m_context(context)
    , m_words(context.russian)
    , m_previous(context.previous ? PreviousErrors(session.points, context.previous->points)
                                  : PreviousErrors())
{
}

QString ReportBody::title() const
{
    return tr("Verification report");
}

QString ReportBody::labName() const
{
    return m_session.labName.trimmed();
}

QString ReportBody::uutLine() const
{
    return tr("UUT: %1, serial number %2")
        .arg(orNotStated(m_session.uutModel), orNotStated(m_session.uutSerial));
}

QString ReportBody::pageLine(int page, int count) const
{
    return tr("Report %1, page %2 of %3").arg(reportNumber(m_session.id)).arg(page).arg(count);
}

QString ReportBody::withdrawalLine() const
{
    // An empty string tells the caller that the session is not withdrawn and there is no line to
    // print.
    if (m_session.state != SessionState::Withdrawn)
        return {};
    return tr("WITHDRAWN %1: %2")
        .arg(m_words.date(m_session.withdrawnUtc), orNotStated(m_session.withdrawalReason));
}

QString ReportBody::withdrawnWord()
{
    return tr("WITHDRAWN");
}

std::optional<double> ReportBody::previousError(const VerificationPoint &point) const
{
    return m_previous.of(point);
}

QString ReportBody::orNotStated(const QString &text) const
{
    // Text of nothing but spaces counts as missing, so "  " gives "not stated", while " AB 1 "
    // gives "AB 1".
    return text.trimmed().isEmpty() ? tr("not stated") : text.trimmed();
}

QString ReportBody::toleranceText() const
{
    return tr("±(%1 % of reading + %2 digits)")
        .arg(m_words.typed(m_session.tolerancePercent), QString::number(m_session.toleranceDigits));
}

namespace {
// "1–4, 7, 9–10": point numbers in order, runs joined.
QString numberRuns(const QList<int> &numbers)
{
    QStringList runs;
    // Each round takes one run: j moves on while the next number is exactly one higher, then i
    // jumps past it. For 1, 2, 3, 4, 7, 9, 10 the rounds start at index 0, 4 and 5 and give "1–4",
    // "7" and "9–10". The numbers must come in ascending order, since nothing is sorted here; a
    // repeated number starts a run of its own.
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        runs.append(j == i ? QString::number(numbers[i])
                           : QStringLiteral("%1–%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}
} // namespace

QString ReportBody::pointNumbers(const QString &numbers, qsizetype count)
{
    // The count comes separately because the text cannot tell it: "1–4" is one run but four
    // points, and a list of failures may have been cut short.
    return count == 1 ? tr("point %1").arg(numbers) : tr("points %1").arg(numbers);
}

QString ReportBody::sourcesText() const
{
    const QList<PointSourceGroup> groups = pointSources(m_session);
    // Recorded before each point named its source: the session's method.
    const bool unknown = std::all_of(groups.cbegin(), groups.cend(), [](const PointSourceGroup &g) {
        return g.source == PointSource::Unknown;
    });
    // This also holds for a session without points, since all_of is true for an empty list; the
    // method text then falls back on the session's own method too.
    if (unknown)
        return m_session.isManual()
            ? tr("resistances applied by hand on the reference (no program)")
            : tr("program P%1 \"%2\" of the reference")
                  .arg(QString::number(m_session.programSlot), m_session.programName.trimmed());
    QStringList parts;
    for (const PointSourceGroup &g : groups) {
        const bool one = g.numbers.size() == 1;
        const QString points = pointNumbers(numberRuns(g.numbers), g.numbers.size());
        // A group of unknown source still counts as a program when it names a slot: slot 3 reads
        // as "program P3", slot 0 as applied by hand. This matters when a session mixes such
        // points with points that do name their source.
        const bool program = g.source == PointSource::Program
            || (g.source == PointSource::Unknown && g.programSlot != 0);
        if (!program) {
            // Russian makes the verb agree with one point or several.
            const QString text = g.source == PointSource::Entry
                ? (one ? tr("%1 applied by hand on the reference's resistance entry page",
                            "one point")
                       : tr("%1 applied by hand on the reference's resistance entry page"))
                : (one ? tr("%1 applied by hand on the reference (no program)", "one point")
                       : tr("%1 applied by hand on the reference (no program)"));
            parts.append(text.arg(points));
            continue;
        }
        // A program without a name is given by its slot alone, which avoids a pair of empty
        // quotes.
        const QString name = g.programName.trimmed();
        parts.append(name.isEmpty() ? tr("%1 from program P%2 of the reference")
                                          .arg(points, QString::number(g.programSlot))
                                    : tr("%1 from program P%2 \"%3\" of the reference")
                                          .arg(points, QString::number(g.programSlot), name));
    }
    return parts.join(QStringLiteral("; "));
}

QString ReportBody::methodText() const
{
    return tr("Direct measurement: the UUT measures the resistance the reference presents and its "
              "reading is compared with the nominal; %1.")
        .arg(sourcesText());
}

QString ReportBody::resumedText() const
{
    // Collects the moments of resumption in the order of the events, each followed by its detail
    // in brackets if it has one. With none the result is empty, and particulars then leaves the
    // whole row out.
    QStringList times;
    for (const SessionEvent &e : m_session.events) {
        if (e.kind == SessionEvent::Kind::Resumed)
            times.append(
                e.detail.trimmed().isEmpty()
                    ? m_words.dateTime(e.atUtc)
                    : QStringLiteral("%1 (%2)").arg(m_words.dateTime(e.atUtc), e.detail.trimmed()));
    }
    if (times.isEmpty())
        return {};
    return tr("interrupted, and taken up again with every point recorded before: %1")
        .arg(times.join(QStringLiteral("; ")));
}

QString ReportBody::referenceText() const
{
    // One arg() for all: a typed text holding "%2" stays as it is.
    return tr("%1, serial number %2, firmware %3, settings byte sum %4")
        .arg(orNotStated(m_session.vrcDesignation), QString::number(m_session.vrcSerial),
             orNotStated(m_session.vrcFirmware), QString::number(m_session.vrcImageSum));
}

QString ReportBody::conditionsText() const
{
    const QString t = m_words.typed(m_session.temperatureC);
    const QString h = m_words.typed(m_session.humidityPercent);
    // With both values missing one short phrase is enough. With only one missing, the text names
    // it, as in "temperature 23 °C, relative humidity not recorded".
    if (t.isEmpty() && h.isEmpty())
        return tr("not recorded");
    QStringList parts;
    parts.append(t.isEmpty() ? tr("temperature not recorded") : tr("temperature %1 °C").arg(t));
    parts.append(h.isEmpty() ? tr("relative humidity not recorded")
                             : tr("relative humidity %1 %").arg(h));
    return parts.join(QStringLiteral(", "));
}

QList<ReportBody::KeepTogether> ReportBody::write(QTextDocument &doc,
                                                  const QTextCharFormat &chart) const
{
    // The entries hold character positions in the document, so they stay right only as long as no
    // text is inserted or removed ahead of them.
    Keeps keeps;
    QTextCursor cursor(&doc);
    // One change for the layout to take in, not one per cell.
    cursor.beginEditBlock();
    // The order of these calls is the order of the report. The title must come first, because it
    // fills the block an empty document already has.
    titleBlock(cursor);
    particulars(cursor, keeps);
    results(cursor, chart, keeps);
    conformity(cursor, keeps);
    closing(cursor, keeps);
    cursor.endEditBlock();
    return keeps;
}

void ReportBody::titleBlock(QTextCursor &cursor) const
{
    // Formats the existing first block instead of inserting one, which would leave an empty line
    // above the title.
    cursor.setBlockFormat(blockFormat(0, 2, Qt::AlignHCenter));
    cursor.setBlockCharFormat(textFormat(17, true));
    cursor.insertText(title().toUpper());
    cursor.insertBlock(blockFormat(0, 8, Qt::AlignHCenter), textFormat(12, true));
    cursor.insertText(tr("No. %1").arg(reportNumber(m_session.id)));
    if (!labName().isEmpty()) {
        cursor.insertBlock(blockFormat(0, 0, Qt::AlignHCenter), textFormat(10.5, true));
        cursor.insertText(labName());
    }
    // A session recorded before the address was kept says so rather than
    // print today's.
    const QString address = m_session.labAddress
        ? m_session.labAddress->trimmed()
        : tr("(the laboratory's address was not recorded with this verification)");
    // An address that was recorded but is blank prints nothing; only one that was never recorded
    // gets the remark above.
    if (!address.isEmpty()) {
        cursor.insertBlock(blockFormat(0, 0, Qt::AlignHCenter), textFormat(9, false, Muted));
        cursor.insertText(address);
    }
    if (m_session.state == SessionState::Withdrawn) {
        cursor.insertBlock(blockFormat(10, 2, Qt::AlignHCenter), textFormat(13, true, FailColour));
        cursor.insertText(withdrawnWord());
        cursor.insertBlock(blockFormat(0, 4, Qt::AlignHCenter), textFormat(9.5, false, FailColour));
        cursor.insertText(tr("This report was withdrawn on %1 and no longer attests the item's "
                             "conformity. Reason: %2")
                              .arg(m_words.dateTime(m_session.withdrawnUtc),
                                   orNotStated(m_session.withdrawalReason)));
    }
}

void ReportBody::particulars(QTextCursor &cursor, Keeps &keeps) const
{
    // The rows are gathered first because the table needs their number when it is created. The
    // issue date is the moment of writing, not part of the session, so the same session written on
    // another day carries another date.
    QList<std::pair<QString, QString>> rows = {
        {tr("Customer"), orNotStated(m_session.customer)},
        {tr("Item verified (UUT)"),
         tr("%1, serial number %2")
             .arg(orNotStated(m_session.uutModel), orNotStated(m_session.uutSerial))},
        {tr("UUT tolerance"), toleranceText()},
        {tr("Method"), methodText()},
        {tr("Reference (traceability)"),
         tr("VRC programmable resistance calibrator %1").arg(referenceText())},
        {tr("Expanded uncertainty of the reference"),
         m_session.uncertaintyPercent.trimmed().isEmpty()
             ? tr("not stated")
             : tr("%1 % (k = 2)").arg(m_words.typed(m_session.uncertaintyPercent))},
        {tr("Conditions"), conditionsText()},
        {tr("Verification started"), m_words.dateTime(m_session.startedUtc)},
        {tr("Verification finished"), m_words.dateTime(m_session.finishedUtc)},
        {tr("Operator"), orNotStated(m_session.operatorName)},
        {tr("Report issued"), m_words.date(QDateTime::currentDateTimeUtc())},
    };
    // Two from the end is the place between "Verification finished" and "Operator": with eleven
    // rows the new one goes in at index 9. This has to happen before the previous verification is
    // appended, or the row would land one place too low.
    if (const QString resumed = resumedText(); !resumed.isEmpty())
        rows.insert(rows.size() - 2, {tr("Interruptions"), resumed});
    if (m_context.previous)
        rows.append({tr("Previous verification"),
                     tr("report %1 of %2")
                         .arg(reportNumber(m_context.previous->id),
                              m_words.date(m_context.previous->finishedUtc))});

    heading(cursor, tr("Particulars"), keeps);
    QTextTable *table = insertTable(cursor, int(rows.size()), {34, 66}, 0);
    for (int i = 0; i < rows.size(); ++i) {
        setCell(table, i, 0, rows[i].first, textFormat(0, false, Muted));
        setCell(table, i, 1, rows[i].second, QTextCharFormat());
    }
    // Leaves the table; without this the next heading would be written into its first cell.
    cursor.movePosition(QTextCursor::End);
}

void ReportBody::results(QTextCursor &cursor, const QTextCharFormat &chart, Keeps &keeps) const
{
    // By voltage, ascending; points with none after every voltage.
    QMap<qint64, QList<const VerificationPoint *>> groups;
    int struck = 0;
    int outside = 0;
    // The groups point into the session's own list and keep its order within a voltage. A struck
    // point goes into its table like the others but counts only as struck, even if it lies outside
    // the limit.
    for (const VerificationPoint &p : m_session.points) {
        groups[p.voltageV ? qint64(*p.voltageV) : NoVoltageKey].append(&p);
        if (p.struck)
            ++struck;
        else if (!p.pass)
            ++outside;
    }

    heading(cursor, tr("Results"), keeps);
    paragraph(cursor,
              tr("Points taken: %1; struck out (shown struck through, not counted): %2; outside "
                 "the limit: %3. Error = (reading − nominal) / nominal × 100 %; the limit is the "
                 "UUT's tolerance at the reading, in % of the nominal.")
                  .arg(m_session.points.size())
                  .arg(struck)
                  .arg(outside));
    if (m_context.previous)
        paragraph(cursor,
                  tr("\"Previous\" is the error at the same voltage and nominal in report %1.")
                      .arg(reportNumber(m_context.previous->id)));

    cursor.insertBlock(blockFormat(6, 6, Qt::AlignHCenter));
    // The chart is a single character in the text; the format given to write decides what is drawn
    // in its place.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chart);

    // The map runs through its keys in ascending order, which gives the order of the tables. Apart
    // from the key for no voltage, each key came from an int, so casting it back loses nothing.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        pointsTable(cursor,
                    it.key() == NoVoltageKey ? std::nullopt : std::optional<int>(int(it.key())),
                    it.value(), keeps);
    struckPoints(cursor, keeps);
}

// Who struck each point out, when and why: the trail of every change.
void ReportBody::struckPoints(QTextCursor &cursor, Keeps &keeps) const
{
    bool first = true;
    for (const VerificationPoint &p : m_session.points) {
        if (!p.struck)
            continue;
        // True for the first struck point only, so the heading appears once, and not at all when
        // no point was struck out.
        if (std::exchange(first, false))
            heading(cursor, tr("Points struck out"), keeps);
        // Points struck out before the trail was kept have none.
        const QString text = p.struckUtc.isValid()
            // A name with initials ends in its own full stop: no sentence ends after it.
            ? tr("Point %1 was struck out on %2 by %3; reason: %4")
                  .arg(QString::number(p.number), m_words.dateTime(p.struckUtc),
                       orNotStated(p.struckBy), orNotStated(p.struckReason))
            : tr("Point %1 was struck out; who struck it out, when and why was not recorded.")
                  .arg(p.number);
        cursor.insertBlock(blockFormat(2, 2), textFormat(9, false, Muted));
        cursor.insertText(text);
    }
}

void ReportBody::pointsTable(QTextCursor &cursor, std::optional<int> voltage,
                             const QList<const VerificationPoint *> &points, Keeps &keeps) const
{
    const bool drift = m_context.previous.has_value();
    QStringList headings
        = {tr("No."), tr("Nominal"), tr("Reading"), tr("Error, %"), tr("Limit, %")};
    QList<qreal> widths = {8, 19, 21, 15, 15};
    if (drift) {
        headings.append(tr("Previous, %"));
        widths = {7, 17, 19, 14, 14, 14};
    }
    headings.append(tr("Result"));
    // The result column takes what is left of 100 %: 8 + 19 + 21 + 15 + 15 = 78 leaves 22, and
    // with the previous errors 7 + 17 + 19 + 14 + 14 + 14 = 85 leaves 15. The widths must match
    // the headings one for one.
    widths.append(100 - std::accumulate(widths.cbegin(), widths.cend(), 0.0));

    cursor.insertBlock(blockFormat(0, 0));
    // The empty block ahead of the table gives a fixed position from which the table's first rows
    // can be kept together.
    const int anchor = cursor.block().position();
    // Two rows more than there are points: the group's title and the column headings, both
    // declared as header rows.
    QTextTable *table = insertTable(cursor, int(points.size()) + 2, widths, 2);
    const int columns = table->columns();
    // The group's title and the column headings start every page it reaches.
    table->mergeCells(0, 0, 1, columns);
    shadeRow(table, 0, GroupShade);
    setCell(table, 0, 0, tr("Test voltage: %1").arg(ReportWords::voltage(voltage)),
            textFormat(0, true));
    shadeRow(table, 1, Shade);
    for (int c = 0; c < columns; ++c)
        setCell(table, 1, c, headings[c], textFormat(0, true),
                c == 0                 ? Qt::AlignLeft
                    : c == columns - 1 ? Qt::AlignHCenter
                                       : Qt::AlignRight);

    for (int i = 0; i < points.size(); ++i) {
        const VerificationPoint &p = *points[i];
        // The first two rows are headers, so the point at index 0 goes into row 2.
        const int row = i + 2;
        QTextCharFormat plain;
        if (p.struck) {
            plain.setFontStrikeOut(true);
            plain.setForeground(StruckColour);
        }
        const bool failing = !p.struck && !p.pass;
        if (failing)
            shadeRow(table, row, FailShade);
        // A struck point keeps the grey, struck-through look. A passing one gets a green result
        // with its error left plain; a failing one gets both error and result in bold red on a
        // shaded row.
        QTextCharFormat judged = plain;
        if (!p.struck) {
            judged.setForeground(p.pass ? PassColour : FailColour);
            judged.setFontWeight(failing ? QFont::Bold : QFont::Normal);
        }
        // The cells must follow the order of the headings. Counting up rather than using fixed
        // numbers puts the result in column 5 without the previous errors and in column 6 with
        // them.
        int c = 0;
        setCell(table, row, c++, QString::number(p.number), plain);
        setCell(table, row, c++, m_words.nominal(p.nominal10k), plain, Qt::AlignRight, true);
        // Text that is no reading of a tester may be of any length: it wraps.
        setCell(table, row, c++, m_words.reading(p), plain, Qt::AlignRight,
                p.readingText.size() <= Tolerance::MaxReadingLength);
        setCell(table, row, c++, m_words.percent(p.errorPercent, true), failing ? judged : plain,
                Qt::AlignRight, true);
        setCell(table, row, c++, QStringLiteral("±") + m_words.percent(p.limitPercent, false),
                plain, Qt::AlignRight, true);
        if (drift) {
            // No value here means that the previous session has no error to compare with this
            // point, and a dash is printed.
            const std::optional<double> before = previousError(p);
            setCell(table, row, c++, before ? m_words.percent(*before, true) : QStringLiteral("—"),
                    plain, Qt::AlignRight, true);
        }
        // The strike-through alone would be lost in a copy; the word says it.
        QTextCharFormat result = judged;
        result.setFontStrikeOut(false);
        setCell(table, row, c, ReportWords::pointResult(p), result, Qt::AlignHCenter);
    }
    // The headings of a table never stand alone at the foot of a page.
    if (!points.isEmpty())
        keeps.append({anchor, table->cellAt(2, 0).firstPosition()});
    cursor.movePosition(QTextCursor::End);
}

void ReportBody::conformity(QTextCursor &cursor, Keeps &keeps) const
{
    heading(cursor, tr("Statement of conformity"), keeps);
    // Only the known rule is spelt out in the report's language; any other is printed just as the
    // session holds it.
    const QString rule = m_session.decisionRule == VerificationSession::SimpleAcceptance
        ? tr("simple acceptance: a point passes when |error| ≤ limit; the UUT conforms when "
             "every point counted passes. The reference's uncertainty is stated above and is "
             "not deducted from the limit.")
        : m_session.decisionRule;
    paragraph(cursor, tr("Decision rule: %1").arg(rule));

    // Struck points are skipped before anything is counted, so both the total and the list of
    // failures cover only the points that count.
    QStringList failing;
    int counted = 0;
    for (const VerificationPoint &p : m_session.points) {
        if (p.struck)
            continue;
        ++counted;
        if (!p.pass)
            failing.append(QString::number(p.number));
    }
    QString verdict;
    QString statement;
    QColor colour;
    // The leading colons are needed: the local string of the same name hides the function.
    switch (::verdict(m_session.points)) {
    case Verdict::Pass:
        verdict = tr("PASS");
        statement = tr("The UUT conforms to its tolerance %1 at all %n point(s) counted.", nullptr,
                       counted)
                        .arg(toleranceText());
        colour = PassColour;
        break;
    case Verdict::Fail: {
        // The list is cut but the count is not: with 23 failing points the statement names the
        // first 20, then ", …", and still says 23. Up to 20 are all listed.
        QString list = failing.mid(0, ListedFailures).join(QStringLiteral(", "));
        if (failing.size() > ListedFailures)
            list += QStringLiteral(", …");
        verdict = tr("FAIL");
        // Qt fills in %n from the counted points and picks the plural form by it; the numbered
        // places are left for arg.
        statement = tr("The UUT does not conform to its tolerance %1: outside the limit, %2 of the "
                       "%n point(s) counted (%3).",
                       nullptr, counted)
                        .arg(toleranceText(), QString::number(failing.size()),
                             pointNumbers(list, failing.size()));
        colour = FailColour;
        break;
    }
    case Verdict::NoPoints:
        verdict = tr("NO VERDICT");
        statement = tr("No point counts: no statement of conformity can be made.");
        colour = Muted;
        break;
    }
    cursor.insertBlock(blockFormat(6, 2), textFormat(12, true));
    cursor.insertText(tr("Overall verdict: "));
    // The verdict has its own format so that only the word takes the colour, not the label before
    // it.
    cursor.insertText(verdict, textFormat(12, true, colour));
    paragraph(cursor, statement);
}

void ReportBody::closing(QTextCursor &cursor, Keeps &keeps) const
{
    heading(cursor, tr("Remarks"), keeps);
    paragraph(cursor, tr("The results relate only to the item verified."));
    paragraph(cursor,
              tr("This report shall not be reproduced except in full without the written "
                 "approval of the laboratory."));

    heading(cursor, tr("Signatures"), keeps);
    // Read straight after the heading, while its entry is still the last in the list; this is
    // where the stretch ending at the end mark begins.
    const int signatures = keeps.last().first;
    QTextTable *table = insertTable(cursor, 3, {34, 36, 30}, 0);
    // Changes the padding from 2.5 to 5 on the table's own format, so that the column widths set
    // by insertTable remain.
    QTextTableFormat format = table->format();
    format.setCellPadding(5);
    table->setFormat(format);
    const QString line = QStringLiteral("______________________");
    const QTextCharFormat muted = textFormat(0, false, Muted);
    setCell(table, 0, 1, tr("Name and position"), muted);
    setCell(table, 0, 2, tr("Signature and date"), muted);
    setCell(table, 1, 0, tr("Verified by (operator)"), muted);
    // The operator's name is filled in from the session, while the person authorising the report
    // gets a blank line.
    setCell(table, 1, 1, orNotStated(m_session.operatorName), QTextCharFormat());
    setCell(table, 1, 2, line, QTextCharFormat());
    setCell(table, 2, 0, tr("Authorised by"), muted);
    setCell(table, 2, 1, line, QTextCharFormat());
    setCell(table, 2, 2, line, QTextCharFormat());
    cursor.movePosition(QTextCursor::End);

    // Belongs to the same stretch as the signatures: the entry added below runs from their heading
    // to this block, table included.
    cursor.insertBlock(blockFormat(18, 0, Qt::AlignHCenter), textFormat(10, true));
    cursor.insertText(tr("End of report"));
    // The end mark never stands alone on the last page.
    keeps.append({signatures, cursor.block().position()});
}
