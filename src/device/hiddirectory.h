#pragma once

#include <QByteArray>

// A transport whose candidates have paths, so that one instrument among
// several can be named and kept to.
class HidDirectory
{
public:
    virtual ~HidDirectory() = default;
    // The path of a candidate of the last listing; empty for another index.
    virtual QByteArray candidatePath(int index) const = 0;
    // From the next listing on, only the interface at `path` is listed; an
    // empty path lists every one again.
    virtual void restrictToPath(const QByteArray &path) = 0;
    // Vendor-page interfaces seen by the last listing that could not be
    // opened, usually for want of permission.
    virtual int inaccessibleCount() const = 0;
};
