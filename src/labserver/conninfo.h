#pragma once

#include "labserver/labtimeouts.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The setting that names the lab's results server: a libpq connection
// string of keyword = value pairs ("service=vrclab", "host=lab-db dbname=vrc
// user=bench3 sslmode=verify-full"). Passwords stay out of it: libpq reads
// them from ~/.pgpass, and a service from pg_service.conf.
namespace ConnInfo {

// Longer settings are refused unread.
inline constexpr int MaxLength = 4096;

// The pairs in order, read as libpq reads them: keyword = value, space
// around the = allowed, a value bare or in single quotes, \ escaping the
// next character in either; none when the text does not read so.
std::optional<QList<std::pair<QString, QString>>> parse(const QString &text);

// Empty when `text` may be used; otherwise why not, in a sentence: empty,
// too long, a URI (it would carry its password inline), not keyword = value
// pairs, a password in it (the login's or the client key's), or a ';' (Qt's
// driver turns it into a space).
QString problem(const QString &text);

// What the driver is given for an acceptable `text`: the text, and where it
// sets none of them, the connection's time limits of `timeouts`
// (connect_timeout, TCP keepalives, tcp_user_timeout) and the program's name
// for the server's activity list.
QString forDriver(const QString &text, const LabTimeouts &timeouts = {});

// A short name of the server for the status bar: "vrc on lab-db", or the
// service's name; empty for a text parse() refuses.
QString describe(const QString &text);

} // namespace ConnInfo
