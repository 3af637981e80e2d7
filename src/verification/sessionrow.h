#pragma once

#include "verification/session.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

class QSqlError;
class QSqlQuery;

// How a session and its points are written to and read from a row, the same
// for the bench's database and the lab's server: times as ISO text in UTC
// with milliseconds, ids as UUID text without braces, texts never NULL.
namespace SessionRow {

QString timeText(const QDateTime &t);
// The time's text, or a NULL text for an invalid time.
QVariant timeValue(const QDateTime &t);
QDateTime timeFrom(const QVariant &v);
// Qt SQL binds a null QString as NULL; the text columns hold empty ones.
QVariant textValue(const QString &text);
QString idText(const QUuid &id);
// The database's own words where it gave them.
QString reasonOf(const QSqlError &e);
// "?, ?, ..." for `count` values.
QString placeholders(int count);

// The session's id, then its values in the order of ResultsSchema::SessionColumns.
QList<QVariant> sessionValues(const VerificationSession &s);
// The values of ResultsSchema::PointColumns for a point of the session `sessionId`.
QList<QVariant> pointValues(const QString &sessionId, const VerificationPoint &p);
// The values of ResultsSchema::EventColumns.
QList<QVariant> eventValues(const QString &sessionId, const SessionEvent &e);

// A row whose columns, from `first`, are the id and then SessionColumns.
VerificationSession sessionFrom(const QSqlQuery &q, int first = 0);
// A row whose columns are PointColumns.
VerificationPoint pointFrom(const QSqlQuery &q);
// A row whose columns are EventColumns.
SessionEvent eventFrom(const QSqlQuery &q);
// 'pass', 'fail' or anything else (NULL): the verdict column of a list.
SessionVerdict verdictFrom(const QVariant &v);

} // namespace SessionRow
