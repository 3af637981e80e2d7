#include "labserver/sqlscript.h"

#include <QFile>
#include <QFileInfo>

namespace SqlScript {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The length of the dollar-quote tag ($, an optional name, $) at `at`, or 0.
qsizetype dollarTag(const QString &s, qsizetype at)
{
    // A $ within an identifier, or $1 (a parameter), opens nothing.
    if (at > 0 && isIdentifierChar(s.at(at - 1)))
        return 0;
    qsizetype i = at + 1;
    if (i < s.size() && (s.at(i).isDigit()))
        return 0;
    while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == u'_'))
        ++i;
    return i < s.size() && s.at(i) == u'$' ? i - at + 1 : 0;
}

// The end of a quoted stretch opened by `quote` at `at`: just after the
// closing quote, or the end of the script. A doubled quote is one inside it;
// `backslash` lets \ escape the next character.
qsizetype quotedEnd(const QString &s, qsizetype at, QChar quote, bool backslash)
{
    qsizetype i = at + 1;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (backslash && c == u'\\') {
            i += 2;
        } else if (c == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return s.size();
}

// The end of the /* */ comment at `at`, nested ones inside it.
qsizetype blockCommentEnd(const QString &s, qsizetype at)
{
    int depth = 0;
    qsizetype i = at;
    while (i + 1 < s.size()) {
        if (s.at(i) == u'/' && s.at(i + 1) == u'*') {
            ++depth;
            i += 2;
        } else if (s.at(i) == u'*' && s.at(i + 1) == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return s.size();
}

// Whether the ' at `at` opens an E'...' string: an E standing alone before it.
bool isEscapeString(const QString &s, qsizetype at)
{
    return at > 0 && (s.at(at - 1) == u'e' || s.at(at - 1) == u'E')
        && (at < 2 || !isIdentifierChar(s.at(at - 2)));
}

} // namespace

QStringList statements(const QString &script)
{
    QStringList out;
    qsizetype start = 0;
    bool code = false; // the current statement has more than comments and space
    const auto cut = [&](qsizetype end) {
        if (code)
            out.append(script.mid(start, end - start).trimmed());
        code = false;
    };
    qsizetype i = 0;
    while (i < script.size()) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (c == u'-' && next == u'-') {
            const qsizetype eol = script.indexOf(u'\n', i);
            i = eol < 0 ? script.size() : eol + 1;
        } else if (c == u'/' && next == u'*') {
            i = blockCommentEnd(script, i);
        } else if (c == u';') {
            cut(i);
            ++i;
        } else {
            if (!code && !c.isSpace()) {
                code = true;
                start = i; // comments before a statement are not part of it
            }
            if (c == u'\'') {
                i = quotedEnd(script, i, c, isEscapeString(script, i));
            } else if (c == u'"') {
                i = quotedEnd(script, i, c, false);
            } else if (const qsizetype tag = c == u'$' ? dollarTag(script, i) : 0) {
                const qsizetype close = script.indexOf(QStringView(script).mid(i, tag), i + tag);
                i = close < 0 ? script.size() : close + tag;
            } else {
                ++i;
            }
        }
    }
    cut(script.size());
    return out;
}

QString withIncludes(const QString &path, QString *error)
{
    static const QString Include = QStringLiteral("\\ir ");
    const auto read = [error](const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(file, f.errorString());
            return QString();
        }
        return QString::fromUtf8(f.readAll());
    };
    const QString text = read(path);
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (!line.startsWith(Include))
            continue;
        line = read(QFileInfo(path).path() + u'/' + line.mid(Include.size()).trimmed());
        if (line.isEmpty())
            return {};
    }
    return lines.join(u'\n');
}

} // namespace SqlScript
