/*
 * Formats the *.dmp files of a directory as text lines, using the dumps directory when none is
 * named.
 */
#include "shell/CrashDumpListing.h"

#include "properties/UserDirectories.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QStringList listCrashDumps()
{
    return listCrashDumps(dumpsDirectory());
}

QStringList listCrashDumps(const QString &directory)
{
    QStringList lines;
    // QDir::Time alone sorts newest first; Reversed turns that round. Subdirectories are not
    // searched.
    const QFileInfoList dumps =
        QDir(directory).entryInfoList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &dump : dumps) {
        const QDateTime modified = dump.lastModified();
        lines.append(modified.date().toString(Qt::ISODate) + QLatin1Char(' ') + modified.time().toString(Qt::ISODate)
                     + QLatin1String("  ") + QString::number(dump.size()) + QLatin1String("  ")
                     + dump.absoluteFilePath());
    }
    return lines;
}
