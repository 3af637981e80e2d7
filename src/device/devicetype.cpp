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
