#include "editor/AutoRecovery.h"

#include "properties/UserDirectories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int removeExpiredAutoRecoveryFiles(const QString &folder, int keepDays, const QDateTime &now)
{
    if (keepDays <= 0 || folder.isEmpty())
        return 0;
    int removed = 0;
    // Only plain files of the folder itself: a link is not followed out of it.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        if (file.lastModified().daysTo(now) > keepDays && QFile::remove(file.absoluteFilePath()))
            ++removed;
    return removed;
}

QString autoRecoveryDirectory()
{
    return atriumUserDirectory() + QStringLiteral("/AutoRecovery");
}
