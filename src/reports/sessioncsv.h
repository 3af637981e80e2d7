#pragma once

#include "verification/session.h"

#include <QByteArray>

// The CSV of a session's points: the session's identity in the first lines,
// a header line, the decimal point, one line per point (struck points
// included, marked). A spreadsheet opens it as it stands.
//
// UTF-8 with a byte-order mark (so that a spreadsheet reads Cyrillic
// right), comma separated, CRLF line ends, fields quoted as RFC 4180 says
// (a tab too). In every column, text a spreadsheet would run as a formula
// gets a leading apostrophe; plain decimal numbers, negative ones included,
// never do, and the numbers written here are never in exponent form.
// Identity lines are "# <what>,<value>"; then the header line
// number,voltageV,nominalOhm,reading,unit,readingOhm,errorPercent,limitPercent,pass,struck,
// takenUtc,readingTyped,source,programSlot,programName,struckUtc,struckBy,struckReason
// and the points in the order they were taken. README.md describes each column.
QByteArray sessionCsv(const VerificationSession &session);
