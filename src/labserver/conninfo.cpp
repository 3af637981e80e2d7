/*
 * Reads, judges and completes the libpq connection string that names the results server. parse()
 * is the one reader: problem() uses it to accept or refuse a setting, forDriver() to see which
 * options are set already, and describe() to pick a name to show. forDriver() reports no error of
 * its own, so LabStore::open() asks problem() first and goes on only when that returns an empty
 * string. Nothing is kept between calls.
 */
#include "labserver/conninfo.h"

#include <QCoreApplication>

#include <algorithm>

namespace ConnInfo {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ConnInfo", text);
}

// libpq's isspace() of the C locale.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Lower-case ASCII only, so "Host" is refused, and so is the empty keyword that parse() lets
// through for "=x".
bool isKeyword(const QString &word)
{
    if (word.isEmpty())
        return false;
    for (QChar c : word) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    }
    return true;
}

// Empty both for a missing keyword and for one set to nothing; sets() tells the two apart.
QString valueOf(const QList<std::pair<QString, QString>> &pairs, const QString &keyword)
{
    QString value; // the last one counts, as in libpq
    for (const auto &[k, v] : pairs) {
        if (k == keyword)
            value = v;
    }
    return value;
}

bool sets(const QList<std::pair<QString, QString>> &pairs, const QString &keyword)
{
    return std::any_of(pairs.cbegin(), pairs.cend(),
                       [&](const auto &pair) { return pair.first == keyword; });
}

} // namespace

std::optional<QList<std::pair<QString, QString>>> parse(const QString &text)
{
    if (text.size() > MaxLength)
        return std::nullopt;
    QList<std::pair<QString, QString>> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && isSpace(text.at(i)))
            ++i;
    };
    for (;;) {
        skipSpace();
        if (i == n)
            return pairs;
        const qsizetype keyStart = i;
        // The keyword ends at a space or an =, so "host = a" gives "host", while "host a" fails at
        // the test for the = below.
        while (i < n && text.at(i) != u'=' && !isSpace(text.at(i)))
            ++i;
        QString keyword = text.mid(keyStart, i - keyStart);
        skipSpace();
        if (i == n || text.at(i) != u'=')
            return std::nullopt;
        ++i;
        // As libpq does, an empty value takes the next word: "host= port=5" is host "port=5".
        skipSpace();
        QString value;
        if (i < n && text.at(i) == u'\'') {
            ++i;
            // The closing quote ends the value even with no space after it: "host='a'port=5" reads
            // as two pairs.
            for (;;) {
                if (i == n)
                    return std::nullopt; // an unterminated quoted value
                const QChar c = text.at(i++);
                if (c == u'\'')
                    break;
                if (c == u'\\' && i < n)
                    value += text.at(i++);
                else if (c != u'\\')
                    value += c;
            }
        } else {
            while (i < n && !isSpace(text.at(i))) {
                const QChar c = text.at(i++);
                if (c == u'\\' && i < n)
                    value += text.at(i++);
                else if (c != u'\\')
                    value += c;
            }
        }
        pairs.append({std::move(keyword), std::move(value)});
    }
}

QString problem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return tr("No results server is set.");
    // The untrimmed size, as parse() measures it, so that a failure of parse() below can only mean
    // bad syntax.
    if (text.size() > MaxLength)
        return tr("The results server's setting is longer than %1 characters.").arg(MaxLength);
    // Before parse(), which can take a URI with an = in its query for a pair; the keyword message
    // below would then show the URI, password included.
    if (trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return tr("The results server is set as keyword=value pairs (\"host=lab-db dbname=vrc\") "
                  "or a service (\"service=vrclab\"), not as a URI, which carries its password "
                  "inline.");
    if (text.contains(u';'))
        return tr("The results server's setting may not hold a ';'.");
    const auto pairs = parse(text);
    if (!pairs)
        return tr("The results server's setting is not keyword=value pairs, such as "
                  "\"host=lab-db dbname=vrc user=bench3\" or \"service=vrclab\".");
    for (const auto &[keyword, value] : *pairs) {
        if (keyword == QLatin1String("password"))
            return tr("Passwords are not stored by the program: put it in ~/.pgpass, as for every "
                      "PostgreSQL client.");
        if (keyword == QLatin1String("sslpassword"))
            return tr("The client key's password is not stored by the program either: use a key "
                      "file without one, readable by this user alone.");
        if (!isKeyword(keyword))
            return tr("\"%1\" is not a connection keyword.").arg(keyword);
    }
    return QString();
}

QString forDriver(const QString &text, const LabTimeouts &timeouts)
{
    const auto pairs = parse(text).value_or(QList<std::pair<QString, QString>>());
    QString out = text.trimmed();
    const auto add = [&](const char *keyword, long long value) {
        // Presence decides, not the value: "host=lab-db keepalives=0" keeps its 0 and still gets
        // the other options.
        if (!sets(pairs, QLatin1String(keyword)))
            out += QStringLiteral(" %1=%2").arg(QLatin1String(keyword)).arg(value);
    };
    add("connect_timeout", timeouts.connect().count());
    add("keepalives", 1);
    add("keepalives_idle", timeouts.keepaliveIdle().count());
    add("keepalives_interval", timeouts.keepaliveInterval().count());
    add("keepalives_count", LabTimeouts::KeepaliveCount);
    add("tcp_user_timeout", timeouts.tcpUserTimeout().count());
    // libpq uses the fallback only where no application_name is set, so a name the user chose
    // still wins.
    if (!sets(pairs, QStringLiteral("fallback_application_name")))
        out += QLatin1String(" fallback_application_name=vrc-panel");
    return out;
}

QString describe(const QString &text)
{
    const auto pairs = parse(text);
    if (!pairs)
        return QString();
    QString host = valueOf(*pairs, QStringLiteral("host"));
    if (host.isEmpty())
        host = valueOf(*pairs, QStringLiteral("hostaddr"));
    const QString db = valueOf(*pairs, QStringLiteral("dbname"));
    const QString service = valueOf(*pairs, QStringLiteral("service"));
    if (!db.isEmpty() && !host.isEmpty())
        return tr("%1 on %2").arg(db, host);
    if (!host.isEmpty() || !db.isEmpty())
        return host.isEmpty() ? db : host;
    // The service names the server only where the text gives neither host nor database. With none
    // of the three, as in "user=bench3", it is called the local server.
    if (!service.isEmpty())
        return service;
    return tr("the local server");
}

} // namespace ConnInfo
