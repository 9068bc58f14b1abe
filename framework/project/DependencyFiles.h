#pragma once

#include <QString>
#include <QStringList>

// Readers of the make-rule dependency files that compilers write beside their objects.

// Undoes the make escapes ("$$", backslash-blank, backslash-"#"), makes a relative name
// absolute against the base directory when one is given, and appends the cleaned path.
void appendDependencyPath(const QString &baseDirectory, QStringList &list, const QString &name);

// The prerequisites of the file's rules in file order, without the first (the source); empty
// when the file is missing, unreadable or empty.
QStringList readDependencyFile(const QString &path, const QString &baseDirectory);
