#pragma once

#include <QString>
#include <QUuid>

// "VR-" followed by the first 10 hex digits of the session's UUID in upper
// case, e.g. "VR-1A2B3C4D5E": short enough to say on the phone, and 40 bits
// keep two sessions of one lab apart.
QString reportNumber(const QUuid &id);
