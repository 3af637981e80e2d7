#pragma once

#include "device/protocol.h"

#include <QString>

// Something the simulated HID bus can list and exchange feature reports with.
class VirtualHidDevice
{
public:
    virtual ~VirtualHidDevice() = default;

    virtual unsigned usagePage() const { return Protocol::VendorUsagePage; }
    virtual unsigned usage() const { return Protocol::VendorUsage; }
    virtual QString productString() const = 0;

    // Whether the device is on the bus now; a device may leave and come back
    // by itself (an instrument restarting into its update mode).
    virtual bool isOnBus() = 0;
    // Changes each time the device comes back, so handles opened before go stale.
    virtual int busSession() const { return 0; }

    virtual bool getFeature(unsigned char *buffer, int length) = 0;
    virtual bool setFeature(const unsigned char *buffer, int length) = 0;
};

// Another vendor-page device on the bus: it opens, has a product string and
// refuses every feature report, the instrument's hello included.
class ForeignHidDevice : public VirtualHidDevice
{
public:
    explicit ForeignHidDevice(unsigned usage = Protocol::VendorUsage)
        : m_usage(usage)
    {
    }
    unsigned usage() const override { return m_usage; }
    QString productString() const override { return QStringLiteral("Vendor device"); }
    bool isOnBus() override { return true; }
    bool getFeature(unsigned char *, int) override { return false; }
    bool setFeature(const unsigned char *, int) override { return false; }

private:
    unsigned m_usage;
};
