/*
 * Lists, names and opens HID interfaces through hidapi and exchanges feature reports with the one
 * that is open. A listing stores the paths it could open, and the index-based calls look up that
 * list, so a new listing can renumber the candidates. The open handle is separate from the list
 * and survives its being rebuilt or freed.
 */
#include "device/hidapitransport.h"

#include "device/featurereply.h"
#include "device/protocol.h"

#include <hidapi.h>

#include <algorithm>

namespace {
// hid_get_product_string fills at most this many wide characters.
constexpr int ProductStringUnits = 128;
} // namespace

HidapiTransport::HidapiTransport()
    : m_initialised(hid_init() == 0)
{
}

HidapiTransport::~HidapiTransport()
{
    // The handle has to be closed before hid_exit shuts the library down.
    hidClose();
    hidFreeDeviceList();
    if (m_initialised)
        hid_exit();
}

void HidapiTransport::hidResetDeviceList()
{
    m_paths.clear();
    m_inaccessible = 0;
}

void HidapiTransport::hidFreeDeviceList()
{
    // The count of inaccessible interfaces stays readable; a reset or a new listing clears it.
    m_paths.clear();
}

int HidapiTransport::hidFindDevices()
{
    m_paths.clear();
    m_inaccessible = 0;
    if (!m_initialised)
        return 0;

    // hidapi lists an interface once per top-level collection, so paths repeat.
    QList<QByteArray> seen;
    hid_device_info *all = hid_enumerate(0, 0);
    for (const hid_device_info *info = all; info && m_paths.size() < Protocol::MaxCandidates;
         info = info->next) {
        if (info->usage_page != Protocol::VendorUsagePage || info->usage != Protocol::VendorUsage)
            continue;
        const QByteArray path(info->path);
        if (seen.contains(path) || (!m_onlyPath.isEmpty() && path != m_onlyPath))
            continue;
        // Recorded before the trial open, so a path that fails to open is counted once, not once
        // per collection.
        seen.append(path);
        if (hid_device *probe = hid_open_path(info->path)) {
            hid_close(probe);
            m_paths.append(path);
        } else if (VRC_HID_PERMISSIONS) {
            // Only where a device node's mode can shut this user out (hidraw,
            // set by udev) is that the likely reason the hints give; Windows
            // opens a HID device for every user.
            ++m_inaccessible;
        }
    }
    hid_free_enumeration(all);
    return int(m_paths.size());
}

QByteArray HidapiTransport::candidatePath(int index) const
{
    return validIndex(index) ? m_paths.at(index) : QByteArray();
}

bool HidapiTransport::hidGetProductString(int index, char *text, int size)
{
    if (!validIndex(index) || !text || size <= 0)
        return false;
    hid_device *device = hid_open_path(m_paths.at(index).constData());
    if (!device)
        return false;
    wchar_t wide[ProductStringUnits] = {};
    const bool ok = hid_get_product_string(device, wide, ProductStringUnits) == 0;
    hid_close(device);
    if (ok) {
        // Without a terminator the search stops at the array's end; with size 4, "VRC-R1" becomes
        // "VRC".
        const int units = int(std::find(wide, wide + ProductStringUnits, L'\0') - wide);
        const int n = std::min(size - 1, units);
        for (int i = 0; i < n; ++i)
            text[i] = char(wide[i] & 0xFF);
        text[n] = '\0';
    }
    return ok;
}

bool HidapiTransport::hidOpen(int index)
{
    // Closing comes first, even for a bad index, so a failed open leaves no earlier device held.
    // The link's search moves on from a failed handshake without closing and counts on this.
    hidClose();
    if (!validIndex(index))
        return false;
    m_device = hid_open_path(m_paths.at(index).constData());
    return m_device != nullptr;
}

void HidapiTransport::hidClose()
{
    if (m_device) {
        hid_close(m_device);
        m_device = nullptr;
    }
}

bool HidapiTransport::hidGetFeature(unsigned char *buffer, int length)
{
    if (!m_device || !buffer || length <= 0)
        return false;
    // hidapi returns -1 on failure, which zeroes the whole buffer, report ID included; 20 bytes of
    // 28 zero the last 8 and also fail.
    return completeFeatureReply(buffer, length,
                                hid_get_feature_report(m_device, buffer, size_t(length)));
}

bool HidapiTransport::hidSetFeature(const unsigned char *buffer, int length)
{
    if (!m_device || !buffer || length <= 0)
        return false;
    return hid_send_feature_report(m_device, buffer, size_t(length)) >= 0;
}
