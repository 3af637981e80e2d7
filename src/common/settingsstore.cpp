#include "common/settingsstore.h"

#include "common/readfile.h"
#include "common/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A settings file holds a few short keys; anything near this is not ours.
constexpr qint64 MaxSettingsSize = 1024 * 1024;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(bytes) == bytes.size() && file.flush();
}

bool readScratch(const QString &path, QByteArray *bytes)
{
    return readWholeFile(path, MaxSettingsSize, bytes) == FileRead::Ok;
}

QString scratchFailure()
{
    return QCoreApplication::translate("SettingsStore",
                                       "The settings could not be prepared in the temporary "
                                       "folder.");
}

} // namespace

namespace SettingsStore {

bool write(QSettings &settings, const QVariantMap &values, QString *error)
{
    settings.sync();
    const QString path = settings.fileName();
    QByteArray old;
    if (QFileInfo::exists(path)) {
        const FileRead outcome = readWholeFile(path, MaxSettingsSize, &old);
        if (outcome != FileRead::Ok)
            return fail(error, fileReadCause(outcome));
    }

    // Each scratch file has a name no QSettings has seen, so none of them is
    // answered from QSettings' cache of files it already parsed.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(error, scratchFailure());
    const QString composed = scratch.filePath(QStringLiteral("composed.conf"));
    const QString check = scratch.filePath(QStringLiteral("check.conf"));
    if (!writeScratch(composed, old))
        return fail(error, scratchFailure());
    {
        QSettings copy(composed, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            copy.setValue(it.key(), it.value());
        copy.sync();
        if (copy.status() != QSettings::NoError)
            return fail(error, scratchFailure());
    }
    QByteArray content;
    if (!readScratch(composed, &content) || !writeScratch(check, content))
        return fail(error, scratchFailure());
    {
        const QSettings written(check, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            // INI keeps text: an int comes back as its digits.
            if (written.value(it.key()).toString() != it.value().toString())
                return fail(error, scratchFailure());
    }

    QFileInfo(path).absoluteDir().mkpath(QStringLiteral("."));
    QString reason;
    if (!saveWholeFile(path, content, &reason))
        return fail(error, reason);
    // The file changed under `settings`, which reads it again on sync.
    settings.sync();
    return true;
}

} // namespace SettingsStore
