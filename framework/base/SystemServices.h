#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <ctime>

class Path;
class QDomNode;

// Programs and processes. The argument list may end with the output redirections of
// Process::start; an empty working folder keeps the caller's.
int runProgram(const QStringList &arguments, bool wait, const QString &workingDirectory,
               QStringList *outputLines = nullptr, QStringList *errorLines = nullptr);
bool openFolderInFileManager(const Path &path);
int processorCount();
bool isParentProcess(int processId);

// Files (copies are in FileCopy.h). Names reach the system in the locale's 8-bit encoding.
int openFileDescriptor(const QString &name, int flags, int mode);
// Writes every byte, resuming after interruptions; false when the system refuses.
bool writeToDescriptor(int fd, const void *bytes, size_t count);
// The process's umask, read without changing it where the system can tell.
unsigned fileCreationMask();
bool setFileWritable(const QString &name, bool writable);
bool writeFileWithTime(const QString &name, const QByteArray &data, bool readOnly,
                       std::time_t time);
bool writeFileWithTime(const QString &name, qint64 count, const void *bytes, bool readOnly,
                       std::time_t time);
// Creates the file (owner-only) so that nobody else can take the name; empty on failure.
QString temporaryFileName(const QString &folder);
bool fileCrc32(const Path &path, quint32 &crc);
QString innerXml(const QDomNode &node);

// Shared libraries.
void *loadLibrary(const char *fileName);
const char *libraryError();
void *librarySymbol(void *handle, const char *name);
int unloadLibrary(void *handle);
