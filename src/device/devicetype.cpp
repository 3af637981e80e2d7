/*
 * Answers lookups between device type codes, list positions and display texts from the
 * compile-time profile table, and formats version numbers.
 */
#include "device/devicetype.h"

#include "device/deviceprofile.h"

QString deviceTypeDesignation(int code)
{
    const DeviceProfile *profile = deviceProfile(code);
    return profile ? QString::fromLatin1(profile->designation) : QString();
}

int deviceTypeListPosition(int code)
{
    const DeviceProfile *profile = deviceProfile(code);
    // The profile points into the table, so the pointer difference is its row: code 7 gives 2.
    return profile ? int(profile - DeviceProfiles) : -1;
}

int deviceTypeCode(int listPosition)
{
    if (listPosition < 0 || listPosition >= DeviceProfileCount)
        listPosition = 0;
    return DeviceProfiles[listPosition].code;
}

QString deviceTypeText(int code)
{
    const QString designation = deviceTypeDesignation(code);
    return designation.isEmpty() ? QString::number(code) : designation;
}

QString versionText(qint64 hundredths)
{
    // Unsigned, so that the magnitude of the most negative value fits.
    const quint64 magnitude = hundredths < 0 ? 0 - quint64(hundredths) : quint64(hundredths);
    // For -205 the parts are "-", 2 and 5, which the two-digit padding turns into "-2.05".
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
