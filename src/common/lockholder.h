#pragma once

#include <QString>

class QLockFile;

// Who holds `lock`, which tryLock() found taken: "vrc-panel (process 4242 on
// bench-3)", or "another program" when the holder has not named itself yet.
QString lockHolder(const QLockFile &lock);
