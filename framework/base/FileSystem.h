#pragma once

#include <QString>

#include <cstdio>

class QDir;

// The framework's thin layer over the file system. Nothing here throws: each operation answers
// false, an empty text, 0 or no stream when the system refuses.

// Folders
bool makeDirectory(const QDir &dir);
bool makeDirectoryPath(const QString &name);
void makeParentDirectories(const QString &fileName);
QDir parentDirectory(const QDir &dir);
bool removeDirectory(const QString &name);
// Hidden entries are left in place (and the folder with them) unless includeHidden is set.
bool removeDirectoryContents(const QString &name, bool includeHidden = false);
bool removeDirectoryTree(const QString &name, bool includeHidden = false);
bool removeEmptyDirectories(const QString &name);
qint64 directorySize(const QString &name);
bool changeDirectory(const QString &name);
QString currentDirectory();

// Files and links
bool removeFile(const QString &name);
bool removeFileIn(const QString &folder, const QString &name);
bool renameFile(const QString &oldName, const QString &newName, bool replace);
bool makeSymbolicLink(const QString &contents, const QString &linkName);
QString readSymbolicLink(const QString &linkName);
qint64 fileModificationTimeUtc(const QString &name);
FILE *openStdioFile(const QString &name, const char *mode);

// Separators
void normaliseSeparators(QString &text);
QString portablePath(const QString &text, bool absolute);
QString nativePath(const QString &text);

// Compressed copies: an 8-byte signature, then the output of qCompress.
bool isCompressedFile(const QString &name);
bool compressFile(const QString &sourceName, const QString &targetName);
bool uncompressFile(const QString &sourceName, const QString &targetName);
