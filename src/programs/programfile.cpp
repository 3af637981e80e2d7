#include "programs/programfile.h"

#include <limits>

namespace ProgramFile {
namespace {
constexpr int PieceBytes = 63;

void appendLine(QByteArray &out, char tag, const QByteArray &value)
{
    out += tag;
    out += value;
    out += "\r\n";
}
} // namespace

QByteArray write(const TestProgram &program)
{
    QByteArray out;
    appendLine(out, 'P', program.name.toLocal8Bit());
    for (const TestVoltage &step : program.voltages) {
        appendLine(out, 'U', QByteArray::number(step.voltage));
        for (std::int32_t r : step.resistances)
            appendLine(out, 'R', QByteArray::number(r));
    }
    return out;
}

int leadingInt(QByteArrayView text)
{
    int at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    qint64 value = 0;
    constexpr qint64 Limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = qMin(value * 10 + (text[at] - '0'), Limit);
    value = negative ? -value : qMin<qint64>(value, std::numeric_limits<int>::max());
    return int(value);
}

QList<Line> read(const QByteArray &raw)
{
    // Editors on Windows begin a file with the UTF-8 byte-order mark; it is no
    // part of the first line, which would otherwise lose its tag.
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    constexpr qsizetype MarkBytes = sizeof ByteOrderMark - 1;
    // CR LF counts as one line end before the pieces are cut, so that a CR
    // never lands at the end of a piece and stays in its line.
    QByteArray content = raw.startsWith(ByteOrderMark) ? raw.sliced(MarkBytes) : raw;
    content.replace("\r\n", "\n");
    QList<Line> lines;
    qsizetype at = 0;
    // One past the line feed that ends the current line; found once per line,
    // so reading stays linear however long the lines are.
    qsizetype lineEnd = 0;
    while (at < content.size()) {
        if (lineEnd <= at) {
            const qsizetype feed = content.indexOf('\n', at);
            lineEnd = feed < 0 ? content.size() : feed + 1;
        }
        // A piece ends after its line feed or after 63 bytes, whichever comes first.
        const qsizetype pieceEnd = qMin(lineEnd, at + PieceBytes);
        // Views, not copies: a file of short lines has a hundred thousand of them.
        QByteArrayView piece(content.constData() + at, pieceEnd - at);
        at = pieceEnd;
        if (piece.endsWith('\n'))
            piece.chop(1);
        if (piece.isEmpty())
            continue;
        const QByteArrayView rest = piece.sliced(1);
        switch (piece[0]) {
        case 'P':
        case 'p':
            lines.append({Line::Name, rest.toByteArray(), 0});
            break;
        case 'U':
        case 'u':
            lines.append({Line::Voltage, {}, leadingInt(rest)});
            break;
        case 'R':
        case 'r':
            lines.append({Line::Resistance, {}, leadingInt(rest)});
            break;
        default:
            break;
        }
    }
    return lines;
}

Contents parse(const QByteArray &content)
{
    Contents contents;
    QList<TestVoltage> &voltages = contents.program.voltages;
    for (const Line &line : read(content)) {
        switch (line.tag) {
        case Line::Name:
            contents.program.name = QString::fromLocal8Bit(line.name);
            contents.hasName = true;
            break;
        case Line::Voltage:
            voltages.append(TestVoltage {line.number, {}});
            break;
        case Line::Resistance:
            if (voltages.isEmpty())
                voltages.append(TestVoltage {});
            voltages.last().resistances.append(line.number);
            break;
        }
    }
    return contents;
}

} // namespace ProgramFile
