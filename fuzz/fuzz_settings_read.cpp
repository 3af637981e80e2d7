// Feeds arbitrary instrument replies to the connection sequence: handshake and
// verified settings read. Whatever arrives, the link must stay in bounds, and
// a read it accepts must match the checksum the instrument reported.

#include "common/prompts.h"
#include "device/hidtransport.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

class SilentPrompts : public Prompts
{
public:
    void information(QWidget *, const QString &, const QString &) override { }
    void warning(QWidget *, const QString &, const QString &) override { }
    void critical(QWidget *, const QString &, const QString &) override { }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool password(QWidget *, const QString &, const QString &, QString *) override { return false; }
};

// One candidate whose every reply is the next slice of the fuzz input.
class ReplayTransport : public HidTransport
{
public:
    ReplayTransport(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    void hidResetDeviceList() override { }
    void hidFreeDeviceList() override { }
    int hidFindDevices() override { return 1; }
    bool hidGetProductString(int, char *text, int) override { return (text[0] = 0), true; }
    bool hidOpen(int) override { return true; }
    void hidClose() override { }
    bool hidSetFeature(const unsigned char *, int) override { return true; }

    bool hidGetFeature(unsigned char *buffer, int length) override
    {
        if (m_at >= m_size)
            return false;
        const size_t n = std::min(m_size - m_at, size_t(length));
        std::memcpy(buffer, m_data + m_at, n);
        std::memset(buffer + n, 0, size_t(length) - n);
        m_at += n;
        if (length == Protocol::ChecksumLength)
            lastChecksum = qFromLittleEndian<quint16>(buffer + 2);
        return true;
    }

    quint16 lastChecksum = 0;

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentPrompts silent;
    setPrompts(&silent);
    ReplayTransport transport(data, size);
    QCalibrator link(&transport);
    LinkPauses none;
    none.wait = [](std::chrono::milliseconds) {
    };
    link.setPauses(none);
    link.connect();
    if (link.isConnected() && !link.isUpdateMode()
        && imageChecksum(link.settingsImage()) != transport.lastChecksum)
        std::abort();
    return 0;
}
