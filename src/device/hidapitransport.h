#pragma once

#include "device/hiddirectory.h"
#include "device/hidtransport.h"

#include <QByteArray>
#include <QList>

struct hid_device_;

// The real transport over hidapi (hidraw backend on Linux).
class HidapiTransport : public HidTransport, public HidDirectory
{
public:
    HidapiTransport();
    ~HidapiTransport() override;
    HidapiTransport(const HidapiTransport &) = delete;
    HidapiTransport &operator=(const HidapiTransport &) = delete;

    void hidResetDeviceList() override;
    void hidFreeDeviceList() override;
    int hidFindDevices() override;
    bool hidGetProductString(int index, char *text, int size) override;
    bool hidOpen(int index) override;
    void hidClose() override;
    bool hidGetFeature(unsigned char *buffer, int length) override;
    bool hidSetFeature(const unsigned char *buffer, int length) override;

    // Vendor-page interfaces seen by the last listing that could not be opened
    // for reading and writing, usually for want of permission; always 0 where
    // permissions cannot be the reason.
    int inaccessibleCount() const override { return m_inaccessible; }

    QByteArray candidatePath(int index) const override;
    void restrictToPath(const QByteArray &path) override { m_onlyPath = path; }

private:
    bool validIndex(int index) const { return index >= 0 && index < m_paths.size(); }

    QList<QByteArray> m_paths;
    QByteArray m_onlyPath;
    int m_inaccessible = 0;
    hid_device_ *m_device = nullptr;
    bool m_initialised = false;
};
