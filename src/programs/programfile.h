#pragma once

#include "programs/testprogram.h"

#include <QByteArray>
#include <QList>

// Program files (".qx"): one line per item, a tag letter and its value, CR LF
// line ends. "P" names the device, "U" starts a test voltage, "R" adds a
// resistance in units of 10 kOhm to it.
namespace ProgramFile {

// A real program is a few kilobytes; anything larger is not read at all.
constexpr qint64 MaxFileSize = 1024 * 1024;

QByteArray write(const TestProgram &program);

struct Line
{
    enum Tag { Name, Voltage, Resistance };
    Tag tag;
    QByteArray name; // the rest of a name line
    int number = 0; // the value of a voltage or resistance line
};

} // namespace ProgramFile

// A file of short lines gives a hundred thousand of them: the list grows by
// moving their bytes, not by copying each.
Q_DECLARE_TYPEINFO(ProgramFile::Line, Q_RELOCATABLE_TYPE);

namespace ProgramFile {

// The tagged lines of a file in order; other lines are left out. Tags may be
// in either case, line ends CR LF or LF; a UTF-8 byte-order mark at the start
// is skipped; lines are taken in pieces of at most 63 bytes, a longer line
// going on as a further one.
QList<Line> read(const QByteArray &content);

// A file's program as its lines give it, before any limit of the editor: a
// resistance before any voltage opens a group without voltage, a voltage
// without resistances has none. `hasName` tells whether a name line was seen
// (the last one counts).
struct Contents
{
    TestProgram program;
    bool hasName = false;
};
Contents parse(const QByteArray &content);

// A decimal integer as the lines carry it: leading blanks, an optional sign,
// the digits up to the first other character; 0 without digits. Values beyond
// an int are held at its limits.
int leadingInt(QByteArrayView text);

} // namespace ProgramFile
