#pragma once

// The HID feature-report transport under the device link. The link holds no
// handle of its own: it lists candidates, opens one and exchanges feature
// reports through this interface only.
// clang-format off
class HidTransport
{
public:
    virtual ~HidTransport() = default;
    virtual void hidResetDeviceList() = 0;
    virtual void hidFreeDeviceList() = 0;
    virtual int hidFindDevices() = 0;                                   // 0..10 candidates
    virtual bool hidGetProductString(int index, char *text, int size) = 0;
    virtual bool hidOpen(int index) = 0;
    virtual void hidClose() = 0;
    virtual bool hidGetFeature(unsigned char *buffer, int length) = 0;  // buffer[0] = report ID on entry
    virtual bool hidSetFeature(const unsigned char *buffer, int length) = 0;
};
// clang-format on
