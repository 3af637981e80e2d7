#pragma once

#include "verification/session.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A session with its points and events as one canonical byte sequence: the
// same content gives the same bytes on every platform and in every locale,
// so that its SHA-256 names the record. Bytes once written keep their
// meaning: a change of them is a new version, and a decoder reads every
// version it knows.
//
// Version 1, byte by byte:
//
//     record  = "vrc-record/1\n" session-fields points events
//     points  = count (point-fields)*     one per point, in the list's order
//     events  = count (event-fields)*     one per event, in the list's order
//     count   = a field whose value is the number of entries
//     field   = ( "-" | length ":" value ) "\n"
//
// "-" is an absent value: a std::optional without one, an invalid time, a
// point of unknown source. `length` is the value's byte count in decimal
// ASCII, no sign and no leading zero ("0:" is an empty value, distinct from
// "-"); the value's bytes follow as they are, so no content (separators,
// newlines, "-") can be mistaken for the structure. The fields of each part
// are RecordFields::recorded() of it, in that order. Values:
//   texts     UTF-8 exactly as typed
//   integers  decimal ASCII, "-" sign only for a negative one, no leading zero
//   doubles   the shortest text that reads back to the same double
//             (QString::number(v, 'g', QLocale::FloatingPointShortest))
//   booleans  "0" or "1"
//   times     UTC, ISO 8601 with milliseconds: 2026-12-18T13:09:21.000Z
//   id        the UUID in lower case without braces
//   names     the store's words: state "open", "finished", "abandoned",
//             "withdrawn"; point source "program", "entry"; event kind
//             "resumed"
// A value that means nothing in its session's state is absent, as the
// stores keep it, so that a session read back from either store gives the
// bytes it was stored with: a manual session's program slot and name, a
// point's slot and name unless it came from a program, a point's strike
// details unless it is struck with a time, the withdrawal's time and reason
// unless the session is withdrawn.
// Nothing follows the last event.
namespace RecordCodec {

constexpr int Version = 1;
// More than any real session's record; a decoder refuses longer input.
constexpr qsizetype MaxBytes = 16 * 1024 * 1024;

QByteArray encode(const VerificationSession &session);
// SHA-256 of the bytes encode() gives.
QByteArray sha256(const QByteArray &record);

// The session of a record from anywhere: refused, with the reason in
// `error`, when it is longer than MaxBytes, of another version, cut short,
// malformed, or not in the one canonical form of its content. Linear in
// the input's length.
std::optional<VerificationSession> decode(const QByteArray &record, QString *error = nullptr);

} // namespace RecordCodec
