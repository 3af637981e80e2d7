#pragma once

#include <QSettings>
#include <QString>

// The service engineer's password. The settings store keeps a random salt and
// a PBKDF2-SHA256 digest of the upper-cased password, never the password;
// values in the system-wide file count too, so that an administrator can
// provision every user at once.
namespace ServicePassword {
bool isWellFormed(const QString &password); // 10 characters, Latin letters and digits, either case
void store(
    QSettings &settings,
    const QString &password); // random salt + PBKDF2-SHA256 digest of the upper-cased password
bool isSet(QSettings &settings);
bool matches(QSettings &settings, const QString &entry); // upper-cases the entry
} // namespace ServicePassword
