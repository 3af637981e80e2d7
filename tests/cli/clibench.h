#pragma once

#include "hostilefiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// The tool run as a user runs it, against one simulated instrument kept in a
// file between runs.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Bench
{
    QString path(const QString &name) const { return dir.filePath(name); }
    QString image() const { return path(QStringLiteral("instrument.vrcimg")); }

    // Started, not waited for: for runs side by side.
    std::unique_ptr<QProcess> start(const QStringList &args, const QByteArray &input = {}) const
    {
        auto process = std::make_unique<QProcess>();
        if (fullDiskAt >= 0) {
            // A full disk for the tool alone: no file it writes may grow past this.
            HostileFiles::fillTheDiskFor(*process, fullDiskAt);
        }
        process->start(QStringLiteral(VRC_CLI_PATH),
                       QStringList {"--simulate", "--sim-image", image()} + args);
        process->write(input);
        process->closeWriteChannel();
        return process;
    }

    Run run(const QStringList &args, const QByteArray &input = {}) const
    {
        return finish(*start(args, input));
    }

    static Run finish(QProcess &process)
    {
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    QTemporaryDir dir;
    qint64 fullDiskAt = -1; // bytes a file may grow to; -1 for no limit
};
