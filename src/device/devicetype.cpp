#include "device/devicetype.h"

QString deviceTypeDesignation(int code)
{
    const int position = deviceTypeListPosition(code);
    return position < 0 ? QString() : QString::fromLatin1(DeviceTypes[position].designation);
}

int deviceTypeListPosition(int code)
{
    for (int i = 0; i < DeviceTypeCount; ++i) {
        if (DeviceTypes[i].code == code)
            return i;
    }
    return -1;
}

int deviceTypeCode(int listPosition)
{
    if (listPosition < 1 || listPosition >= DeviceTypeCount)
        return DeviceTypes[0].code;
    return DeviceTypes[listPosition].code;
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
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
