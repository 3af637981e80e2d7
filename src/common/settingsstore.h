#pragma once

#include <QString>
#include <QVariantMap>

class QSettings;

// Writes to the user's settings file that are checked to have reached the
// disk. QSettings reports success when its last flush fails on a full disk,
// leaving an empty file in place of the old one; here the new content is
// made and read back in a scratch copy first, and the user's file is then
// replaced through saveWholeFile(), or left as it was.
namespace SettingsStore {

// Sets `values` (key -> value) in the file that `settings` writes. False with
// the reason when the file could not be written whole; it then holds what it
// held before. `settings` reads the new values afterwards.
bool write(QSettings &settings, const QVariantMap &values, QString *error);

} // namespace SettingsStore
