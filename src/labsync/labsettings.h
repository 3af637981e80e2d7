#pragma once

#include <QString>

class QSettings;

// The lab's results server as the user settings keep it, for the window and
// vrc-cli alike. The server names each bench by the login it connects as.
namespace LabSettings {

// The connection string, trimmed; empty when no server is set.
QString connInfo(const QSettings &settings);

} // namespace LabSettings
