#pragma once

#include <QString>

class QSettings;

// The lab's results server as the user settings keep it, for the window and
// vrc-cli alike.
namespace LabSettings {

// The connection string, trimmed; empty when no server is set.
QString connInfo(const QSettings &settings);
// The name this bench's sessions carry on the server: the one set, or the host's.
QString benchName(const QSettings &settings);
QString defaultBenchName();

} // namespace LabSettings
