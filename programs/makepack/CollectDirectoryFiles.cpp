/*
 * Walks a directory recursively, keeping the canonical paths of the directories on the current
 * branch in one list that the nested calls share, while files are added under their paths as
 * built.
 */
#include "CollectDirectoryFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

void walk(const QString &directory, QStringList &files, const QStringList &excludes, QStringList &walking)
{
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    if (walking.contains(canonical))
        return;
    walking.append(canonical);
    const QStringList entries = QDir(directory).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        const QString path = directory + u'/' + entry;
        if (excludes.contains(path))
            continue;
        if (QFileInfo(path).isDir())
            walk(path, files, excludes, walking);
        else
            files.append(path);
    }
    // Only ancestors stay listed, so a directory linked from two sibling places is walked under
    // both names.
    walking.removeLast();
}

} // namespace

void collectDirectoryFiles(const QString &directory, QStringList &files, const QStringList &excludes)
{
    QStringList walking;
    walk(directory, files, excludes, walking);
}
