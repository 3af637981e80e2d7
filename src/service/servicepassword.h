#pragma once

#include <QSettings>
#include <QString>

// The service engineer's password. The settings store keeps a random salt and
// a PBKDF2-SHA256 digest of the upper-cased password, never the password;
// values in the system-wide file count too, so that an administrator can
// provision every user at once.
namespace ServicePassword {
bool isWellFormed(const QString &password); // 10 characters, Latin letters and digits, either case
// Stores a random salt and the PBKDF2-SHA256 digest of the upper-cased
// password; false with the reason when the settings file was not written whole.
bool store(QSettings &settings, const QString &password, QString *error = nullptr);
bool isSet(QSettings &settings);
bool matches(QSettings &settings, const QString &entry); // upper-cases the entry
} // namespace ServicePassword
