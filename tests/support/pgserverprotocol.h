#pragma once

#include <QByteArray>

// pgserver-host and the Windows side of PgServer: one request line per
// connection ("start", "stop", "kill", "root-certificate", "pause PID",
// "resume PID"), one answer line, "ok " or "error " and a percent-encoded
// payload (the port, the certificate's PEM, the error).
namespace PgServerProtocol {

constexpr qsizetype LongestRequest = 64;
constexpr qsizetype LongestAnswer = 64 * 1024;

inline QByteArray answer(bool ok, const QByteArray &payload)
{
    return (ok ? QByteArrayLiteral("ok ") : QByteArrayLiteral("error "))
        + payload.toPercentEncoding() + '\n';
}

// False for an error, or for an answer that is not one.
inline bool readAnswer(const QByteArray &line, QByteArray *payload)
{
    const QByteArray text = line.trimmed();
    const qsizetype space = text.indexOf(' ');
    const QByteArray word = space < 0 ? text : text.left(space);
    *payload = space < 0 ? QByteArray() : QByteArray::fromPercentEncoding(text.mid(space + 1));
    if (word != "ok" && word != "error")
        *payload = QByteArrayLiteral("no answer of the host: ") + text.left(80);
    return word == "ok";
}

} // namespace PgServerProtocol
