#include "base/SafeFileWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

bool writeFileSafely(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    QTemporaryFile file(target.absoluteFilePath() + QStringLiteral(".XXXXXX.new"));
    if (!file.open())
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // A write cut short by the system can still be reported whole; the size on disk cannot.
    const bool complete = written && QFileInfo(file.fileName()).size() == bytes.size();
    file.close();
    if (!complete || file.error() != QFileDevice::NoError)
        return false;
    // The new file keeps the old one's permissions; a first file gets the usual ones, not the
    // private ones of a temporary file.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(target.absoluteFilePath())
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!QFile::setPermissions(file.fileName(), permissions))
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    // The temporary name is gone now; nothing is left to remove.
    file.setAutoRemove(false);
    return true;
}
