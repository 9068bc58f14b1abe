#pragma once

#include <QString>

// Copies of files and folder trees. Each answers false when the system refuses; a copy that
// fails half-way leaves what it has already written.

// Copies one file; into the folder when targetName is an existing folder. The copy gets the
// source's times and permission bits less the umask.
bool copyFile(const QString &sourceName, const QString &targetName, bool makeFolder);
bool copyFileAttributes(const QString &sourceName, const QString &targetName);
// Copies the tree below sourceFolder into the existing targetFolder, following links.
bool copyDirectory(const QString &sourceFolder, const QString &targetFolder);
