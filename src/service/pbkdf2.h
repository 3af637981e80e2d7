#pragma once

#include <QByteArray>

// PBKDF2 with HMAC-SHA256 (RFC 8018), on Qt Core alone: the digests equal
// those of QPasswordDigestor::deriveKeyPbkdf2, so stored passwords still verify.
namespace Pbkdf2 {
// `length` bytes of key; empty for fewer than one iteration or byte.
QByteArray hmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                      int length);
} // namespace Pbkdf2
