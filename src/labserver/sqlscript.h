#pragma once

#include <QString>
#include <QStringList>

// An SQL script as PostgreSQL's psql reads it, cut into statements.
namespace SqlScript {

// The statements of `script`, cut at each `;` outside a '...' string (''
// inside it, and \' in an E'...' one), a "..." identifier, a -- or /* */
// comment (nested, as PostgreSQL has them) and a $tag$...$tag$ body; each
// trimmed, without its `;` or the comments before it. Stretches with nothing but comments and space
// are left out. What is left unterminated at the end runs to the end of
// the last statement, for the server to refuse. Linear in the script's length.
QStringList statements(const QString &script);

// The text of the script file at `path` (a file or a resource), each psql
// "\ir FILE" line replaced by FILE from the same folder, as psql includes
// it; one level deep. Empty, with the reason in `*error`, when a file
// cannot be read.
QString withIncludes(const QString &path, QString *error);

} // namespace SqlScript
