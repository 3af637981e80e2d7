#include "service/coefficienttables.h"

#include "device/deviceprofile.h"

namespace Coefficients {
std::optional<Defaults> defaults(int typeCode)
{
    const DeviceProfile *profile = deviceProfile(typeCode);
    if (!profile)
        return std::nullopt;
    Defaults values;
    for (int row = 0; row < Count; ++row) {
        const qint32 value = profile->nominals[row];
        if (value != NominalNotSet)
            values[row] = value;
    }
    return values;
}

bool isRowUsed(int typeCode, int row)
{
    if (row < 0 || row >= Count)
        return false;
    // Every type uses the rows from R1 up to its last element; a type outside
    // the table keeps every row open.
    const DeviceProfile *profile = deviceProfile(typeCode);
    return row < (profile ? profile->coefficientsInUse : Count);
}
} // namespace Coefficients
