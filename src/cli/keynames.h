#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Panel keys by name, as `keys` takes them: 0..9, comma, start, stop (the key
// under 0), shift and the range keys range1..range3.
namespace KeyNames {
std::optional<int> code(const QString &name);
QStringList all();
} // namespace KeyNames
