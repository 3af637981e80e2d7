/*
 * Tests how a ten-character service password is checked for form, stored in QSettings as a salt
 * and a digest, and matched against later entries. initTestCase() runs before the cases, points
 * both settings scopes into a temporary folder and stores one password that the rows of matches()
 * share. The cases that write use files of their own, except the system-wide one, which works on
 * the redirected scopes. Two cases feed in fixed pairs, so they check matching without store().
 */
#include "common/applocations.h"
#include "common/settingskeys.h"
#include "service/servicepassword.h"
#include "testmain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Mixed case lets the tests tell whether case counts: "ABCDE12345" and "abcde12345" must both
// match this value.
const QString Password = QStringLiteral("AbCdE12345");
const QString SaltKey = QLatin1String(SettingsKeys::ServicePasswordSalt);
const QString DigestKey = QLatin1String(SettingsKeys::ServicePasswordDigest);
} // namespace

class TestServicePassword : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;
    // Declared after m_dir, so it is destroyed first and can still write its file before the
    // temporary folder is removed.
    std::unique_ptr<QSettings> m_stored; // Password, stored once: each digest takes a while

    // A settings file of its own for each use, so cases never see each other.
    std::unique_ptr<QSettings> freshFile()
    {
        // The counter goes up before it is used, so the first file is s1.ini and no name comes
        // twice in a run. Opened by file name, QSettings does not fall back to the user or system
        // scope.
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_files)),
                                           QSettings::IniFormat);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both scopes of QSettings("Kavrin", "QX") live in the temporary folder.
        QSettings::setPath(AppLocations::settingsFormat(), QSettings::UserScope,
                           m_dir.filePath(QStringLiteral("user")));
        // setPath() affects only QSettings objects created afterwards, so both calls must come
        // before a case opens either scope.
        QSettings::setPath(AppLocations::settingsFormat(), QSettings::SystemScope,
                           m_dir.filePath(QStringLiteral("system")));
        // matches() only reads this file, so its rows do not depend on each other.
        m_stored = freshFile();
        ServicePassword::store(*m_stored, Password);
    }

    // The rule is exactly ten ASCII letters or digits, in either case. The Cyrillic, accented,
    // fullwidth, punctuation and space rows are ten characters long too, so length cannot be what
    // refuses them. A check built on QChar::isLetterOrNumber() would let the first three of these
    // through and fail here.
    void wellFormed_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("10 upper and digits") << "ABCDE12345" << true;
        QTest::newRow("lower case") << "abcde12345" << true;
        QTest::newRow("mixed case") << "AbCdE12345" << true;
        QTest::newRow("digits only") << "0123456789" << true;
        QTest::newRow("9 characters") << "ABCDE1234" << false;
        QTest::newRow("11 characters") << "ABCDE123456" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Cyrillic") << QStringLiteral("АБВГД12345") << false;
        QTest::newRow("Latin with accent") << QStringLiteral("ÀBCDE12345") << false;
        QTest::newRow("fullwidth digit") << QStringLiteral("ABCDE1234１") << false;
        QTest::newRow("punctuation") << "ABCDE-1234" << false;
        QTest::newRow("space") << "ABCDE 1234" << false;
        QTest::newRow("trailing space") << "ABCDE1234 " << false;
    }

    void wellFormed()
    {
        QFETCH(QString, password);
        QFETCH(bool, wellFormed);
        QCOMPARE(ServicePassword::isWellFormed(password), wellFormed);
    }

    // Looks in two places: the values as QSettings returns them, then the raw bytes of the file.
    void storedValuesNeverHoldThePassword()
    {
        const QString path = m_dir.filePath(QStringLiteral("clear.ini"));
        {
            // The destructor at the end of this scope writes pending changes to disk; without it
            // the file read below could be missing or out of date.
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(!ServicePassword::isSet(settings));
            ServicePassword::store(settings, Password);
            QVERIFY(ServicePassword::isSet(settings));
            for (const QString &key : settings.allKeys()) {
                const QString value = settings.value(key).toString();
                QVERIFY2(!value.contains(Password, Qt::CaseInsensitive), qPrintable(key));
            }
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // A byte search is case-sensitive, so the upper-case, lower-case and original spellings
        // are each looked for.
        QVERIFY(!content.contains(Password.toUpper().toLatin1()));
        QVERIFY(!content.contains(Password.toLower().toLatin1()));
        QVERIFY(!content.contains(Password.toLatin1()));
    }

    // The same password stored twice must give different salts and so different digests; equal
    // passwords then cannot be recognised by comparing two files. Both pairs must still match,
    // each with its own salt.
    void eachStoreHasItsOwnSalt()
    {
        const auto first = freshFile();
        const auto second = freshFile();
        ServicePassword::store(*first, Password);
        ServicePassword::store(*second, Password);
        QVERIFY(first->value(SaltKey) != second->value(SaltKey));
        QVERIFY(first->value(DigestKey) != second->value(DigestKey));
        QVERIFY(ServicePassword::matches(*first, Password));
        QVERIFY(ServicePassword::matches(*second, Password));
    }

    // Case is ignored but nothing is trimmed: "ABCDE12345 " is refused although its first ten
    // characters match. The look-alike row reads like the password and has its length, yet some of
    // its letters are Cyrillic.
    void matches_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as stored") << "AbCdE12345" << true;
        QTest::newRow("upper case") << "ABCDE12345" << true;
        QTest::newRow("lower case") << "abcde12345" << true;
        QTest::newRow("last character differs") << "ABCDE12346" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one short") << "ABCDE1234" << false;
        QTest::newRow("one more") << "ABCDE123455" << false;
        QTest::newRow("trailing space") << "ABCDE12345 " << false;
        QTest::newRow("Cyrillic look-alike") << QStringLiteral("АВСDЕ12345") << false;
    }

    void matches()
    {
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        QCOMPARE(ServicePassword::matches(*m_stored, entry), accepted);
    }

    // Whatever is wrong with the stored pair, it is neither set nor matched.
    void malformedStoreIsNotSet_data()
    {
        QTest::addColumn<QVariant>("salt");
        QTest::addColumn<QVariant>("digest");
        // Base64 turns 16 bytes into 24 characters and 32 bytes into 44. The bytes are plain
        // fillers, since these rows are about form only.
        const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
        const QString digest = QString::fromLatin1(QByteArray(32, 'd').toBase64());
        // An invalid QVariant() means that the key is not written at all, while
        // QVariant(QString()) is valid and writes an empty value.
        QTest::newRow("nothing stored") << QVariant() << QVariant();
        QTest::newRow("salt only") << QVariant(salt) << QVariant();
        QTest::newRow("digest only") << QVariant() << QVariant(digest);
        QTest::newRow("both empty") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("salt too short")
            << QVariant(QString::fromLatin1(QByteArray(15, 's').toBase64())) << QVariant(digest);
        // 33 bytes also encode to 44 characters, so the text has the right length and only the
        // decoded size gives it away.
        QTest::newRow("digest too long")
            << QVariant(salt) << QVariant(QString::fromLatin1(QByteArray(33, 'd').toBase64()));
        // 43 exclamation marks and one '=' make 44 characters, the right length for a digest, but
        // '!' is outside the base64 alphabet.
        QTest::newRow("digest not base64") << QVariant(salt) << QVariant(QString(43, u'!') + u'=');
        QTest::newRow("password in the clear") << QVariant(salt) << QVariant(Password);
    }

    void malformedStoreIsNotSet()
    {
        QFETCH(QVariant, salt);
        QFETCH(QVariant, digest);
        const auto settings = freshFile();
        if (salt.isValid())
            settings->setValue(SaltKey, salt);
        if (digest.isValid())
            settings->setValue(DigestKey, digest);
        QVERIFY(!ServicePassword::isSet(*settings));
        QVERIFY(!ServicePassword::matches(*settings, Password));
        // An empty entry must not pass as equal to a missing or empty password.
        QVERIFY(!ServicePassword::matches(*settings, QString()));
    }

    void pairFromAnotherPasswordDoesNotMatch()
    {
        const auto settings = freshFile();
        const auto other = freshFile();
        ServicePassword::store(*settings, Password);
        ServicePassword::store(*other, QStringLiteral("ZZZZZ99999"));
        // A salt that belongs to another digest: well formed, yet no match.
        settings->setValue(SaltKey, other->value(SaltKey));
        // isSet() accepts the mix because both values have the right form. The digest was made
        // from Password under the salt just overwritten, so with the other salt neither password
        // leads to it.
        QVERIFY(ServicePassword::isSet(*settings));
        QVERIFY(!ServicePassword::matches(*settings, Password));
        QVERIFY(!ServicePassword::matches(*settings, QStringLiteral("ZZZZZ99999")));
    }

    // A pair stored by the program's own PBKDF2 derivation, before it used
    // QPasswordDigestor (password "KALIBR2024"), still verifies.
    void digestStoredByTheOwnDerivationMatches()
    {
        const auto settings = freshFile();
        // The pair is given as literals and store() is not involved. A change in the derivation,
        // such as its rounds, hash or letter case, therefore fails here even if store() and
        // matches() still agree with each other.
        settings->setValue(SaltKey, QStringLiteral("L427VgNVyra1g/K58G3BNg=="));
        settings->setValue(DigestKey,
                           QStringLiteral("QLkOMdICXT4EmbJcDfc7qVTCerxQkh70xuv2zFaXP6w="));
        QVERIFY(ServicePassword::matches(*settings, QStringLiteral("kalibr2024")));
        QVERIFY(!ServicePassword::matches(*settings, QStringLiteral("KALIBR2025")));
    }

    // A pair that the program stored while it derived the digest with
    // QPasswordDigestor (password "ABCDE12345") still verifies.
    void digestStoredByEarlierVersionsMatches()
    {
        const auto settings = freshFile();
        settings->setValue(SaltKey, QStringLiteral("ABEiM0RVZneImaq7zN3u/w=="));
        settings->setValue(DigestKey,
                           QStringLiteral("+UInGV6y3fmf1kjVRYp39TQodjnIzSoAXxaCOOE4Onc="));
        // The entry is in lower case while the stored password is in upper case, so matching has
        // to fold case the same way as storing did.
        QVERIFY(ServicePassword::matches(*settings, QStringLiteral("abcde12345")));
        QVERIFY(!ServicePassword::matches(*settings, QStringLiteral("ABCDE12346")));
    }

    // An administrator provisions every user through the system-wide file;
    // a user's own password still wins.
    void systemWideFileIsReadAndUserScopeWins()
    {
        QString systemFile;
        {
            // The end of this scope writes the system file before the user scope is opened below.
            QSettings system(AppLocations::settingsFormat(), QSettings::SystemScope,
                             QLatin1String(SettingsKeys::Organisation),
                             QLatin1String(SettingsKeys::Application));
            QVERIFY(system.isWritable());
            ServicePassword::store(system, QStringLiteral("SYSTEM0001"));
            systemFile = system.fileName();
        }
        // The prefix stops at the dot because the extension depends on the settings format. It
        // also proves that the redirected folder is in use and not the machine's own.
        QVERIFY(systemFile.startsWith(m_dir.filePath(QStringLiteral("system/Kavrin/QX."))));
        QVERIFY(QFile::exists(systemFile));
        {
            QSettings user {AppLocations::settingsFormat(), QSettings::UserScope,
                            QLatin1String(SettingsKeys::Organisation),
                            QLatin1String(SettingsKeys::Application)};
            // The user file holds nothing yet, so both keys come through the fallback of QSettings
            // from user to system scope. store() then writes to the user file alone and leaves the
            // system file as it is.
            QVERIFY(ServicePassword::isSet(user));
            QVERIFY(ServicePassword::matches(user, QStringLiteral("system0001")));
            ServicePassword::store(user, QStringLiteral("USER000001"));
        }
        // Opened again after the first object has written its changes. Salt and digest must now
        // both come from the user file; a pair mixed from the two files would match neither
        // password.
        QSettings user {AppLocations::settingsFormat(), QSettings::UserScope,
                        QLatin1String(SettingsKeys::Organisation),
                        QLatin1String(SettingsKeys::Application)};
        QVERIFY(ServicePassword::matches(user, QStringLiteral("USER000001")));
        QVERIFY(!ServicePassword::matches(user, QStringLiteral("SYSTEM0001")));
        QVERIFY(user.fileName().startsWith(m_dir.filePath(QStringLiteral("user/Kavrin/QX."))));
        QVERIFY(QFile::exists(user.fileName()));
    }
};

// The .moc file is included after the class because Q_OBJECT is used in a .cpp file, and the
// generated code needs the full class definition.
VRC_TEST(TestServicePassword)
#include "tst_servicepassword.moc"
