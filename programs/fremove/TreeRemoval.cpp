#include "TreeRemoval.h"

#include "base/FileSystem.h"

#include <QDir>
#include <QFileInfo>

bool removeWholeTree(const QString &folder)
{
    // Dot files must go too, or the folder can never be removed.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && entry.isDir())
            removeWholeTree(entry.filePath());
        else
            removeFile(entry.filePath());
    }
    return removeDirectory(folder);
}
