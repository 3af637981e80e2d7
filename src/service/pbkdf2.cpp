/*
 * Stretches a password and salt into a key of the wanted length, one 32-byte block at a time, with
 * a single HMAC object that is keyed once and reset before each message.
 */
#include "service/pbkdf2.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace Pbkdf2 {

QByteArray hmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                      int length)
{
    if (iterations < 1 || length < 1)
        return {};
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    QByteArray key;
    key.reserve(length);
    // Block i is U1 ^ U2 ^ ... with U1 = HMAC(salt || i) and Un = HMAC(Un-1).
    for (quint32 block = 1; key.size() < length; ++block) {
        // Hashing the number in big-endian order gives the same key on every host.
        const quint32 index = qToBigEndian(block);
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(reinterpret_cast<const char *>(&index), sizeof index);
        QByteArray u = hmac.result();
        QByteArray sum = u;
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype b = 0; b < sum.size(); ++b)
                sum[b] = char(sum[b] ^ u[b]);
        }
        key += sum;
    }
    // Blocks come whole: a length of 40 takes two, 64 bytes, and drops the last 24.
    key.truncate(length);
    return key;
}

} // namespace Pbkdf2
