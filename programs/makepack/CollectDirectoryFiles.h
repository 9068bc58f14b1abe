#pragma once

#include <QStringList>

// Appends the files below the directory, depth first in the order the file system lists them,
// hidden entries left out. An entry whose path (directory + "/" + name) is in the exclude list
// is skipped, a directory with all below it. A directory reached again through a link on the
// way down is not walked again, so link loops end.
void collectDirectoryFiles(const QString &directory, QStringList &files, const QStringList &excludes);
