/*
 * Keeps a password as two base64 settings, a random salt and a slow salted digest, and checks
 * entries against them. Storing and checking go through the same digest function, so a change to
 * its case folding or sizes invalidates what is already stored. A missing or damaged value reads
 * as no password at all, for isSet() and matches() alike.
 */
#include "service/servicepassword.h"

#include "common/settingskeys.h"
#include "common/settingsstore.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <optional>

namespace ServicePassword {
namespace {
constexpr int PasswordLength = 10;
constexpr int SaltSize = 16;
constexpr int DigestSize = 32;
// The count is not stored beside the digest, so changing it makes existing passwords stop
// matching.
constexpr int Iterations = 100000;

// Case is folded before hashing: "abcde12345" and "ABCDE12345" give the same digest under one
// salt.
QByteArray digest(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUpper().toUtf8(), salt, Iterations, DigestSize);
}

std::optional<QByteArray> storedBytes(QSettings &settings, const char *key, int size)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (!value.isValid())
        return std::nullopt;
    // Strict decoding and the exact size refuse a damaged or shortened value instead of comparing
    // against what is left of it.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

struct Stored
{
    QByteArray salt;
    QByteArray digest;
};

std::optional<Stored> stored(QSettings &settings)
{
    const auto salt = storedBytes(settings, SettingsKeys::ServicePasswordSalt, SaltSize);
    const auto digest = storedBytes(settings, SettingsKeys::ServicePasswordDigest, DigestSize);
    if (!salt || !digest)
        return std::nullopt;
    return Stored {*salt, *digest};
}

// Takes as long for a near miss as for a far one.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
} // namespace

bool isWellFormed(const QString &password)
{
    if (password.size() != PasswordLength)
        return false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        const bool latinLetter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!latinLetter && !(u >= '0' && u <= '9'))
            return false;
    }
    return true;
}

// Callers must check isWellFormed() first: matches() refuses any other entry, so such a password
// could be stored but never entered.
bool store(QSettings &settings, const QString &password, QString *error)
{
    QByteArray salt(SaltSize, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // Both values go into one write, because a new salt beside an old digest matches nothing.
    return SettingsStore::write(
        settings,
        {{QLatin1String(SettingsKeys::ServicePasswordSalt), QString::fromLatin1(salt.toBase64())},
         {QLatin1String(SettingsKeys::ServicePasswordDigest),
          QString::fromLatin1(digest(password, salt).toBase64())}},
        error);
}

bool isSet(QSettings &settings)
{
    return stored(settings).has_value();
}

bool matches(QSettings &settings, const QString &entry)
{
    // Only a well-formed entry can equal a stored password; anything else is
    // refused before the costly digest.
    if (!isWellFormed(entry))
        return false;
    const std::optional<Stored> expected = stored(settings);
    if (!expected)
        return false;
    return equalInConstantTime(digest(entry, expected->salt), expected->digest);
}
} // namespace ServicePassword
