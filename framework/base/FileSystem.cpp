/*
 * Wraps POSIX calls and Qt's file classes to make, list, remove, rename, measure and compress
 * files and folders. Paths come in as QString and are encoded just before a system call. Tree
 * removal and size counting recurse over defaultListing, while makeDirectory climbs to the nearest
 * existing parent and creates folders on the way back. The compressed format is written by
 * compressFile, and isCompressedFile and uncompressFile recognise it by the shared signature. The
 * working folder is the one piece of process-wide state changed here.
 */
#include "base/FileSystem.h"

#include "base/Path.h"
#include "base/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <ctime>
#include <limits.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names reach the system in the locale's encoding, the same one Qt's file classes use, so a
// name made here and a name opened through QFile always agree.
QByteArray systemName(const QString &name)
{
    return QFile::encodeName(name);
}

QByteArray cleanedSystemName(const QString &name)
{
    return QFile::encodeName(cleanedPathText(name));
}

// Gives /a for /a/b, / for /a, and an empty text when there is no separator. The root yields
// itself, so a caller that climbs must stop when the result equals its input.
QString cutBeforeLastSeparator(const QString &text)
{
    const qsizetype slash = text.lastIndexOf(QChar(pathSeparatorChar));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QString(QChar(pathSeparatorChar));
    return text.left(slash);
}

// Qt's default folder listing: by name ignoring case, hidden names left out.
QFileInfoList defaultListing(const QString &folder, QDir::Filters extra = {})
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | extra,
                                      QDir::Name | QDir::IgnoreCase);
}

// lstat does not follow links, so a dangling link counts as an existing name.
bool nameExists(const QByteArray &name)
{
    struct stat st;
    return ::lstat(name.constData(), &st) == 0;
}

// The length is given explicitly because the signature contains zero bytes; without it the array
// would end after the fifth byte.
const QByteArray &compressedSignature()
{
    static const QByteArray signature("\x7A\xF4\x31\xB2\x01\x00\x00\x00", 8);
    return signature;
}

// On a read error, data may already hold part of the file, so it is usable only after a true
// answer.
bool readWholeFile(const QString &name, QByteArray &data)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

qint64 directorySize(const QString &name, std::set<QString> &ancestors)
{
    qint64 total = 0;
    for (const QFileInfo &entry : defaultListing(name)) {
        // Folders add the size of their own entry as well as that of their contents.
        total += entry.size();
        if (!entry.isDir())
            continue;
        // A link back to a folder on the way down would be counted forever.
        const QString canonical = entry.canonicalFilePath();
        if (canonical.isEmpty() || ancestors.count(canonical))
            continue;
        ancestors.insert(canonical);
        total += directorySize(entry.filePath(), ancestors);
        // Taken off again so that only folders on the current path are barred; a folder reached
        // through two separate links is counted twice.
        ancestors.erase(canonical);
    }
    return total;
}

} // namespace

// For /a/b/c with only /a present, the call for c first calls itself for /a/b, then makes c. The
// result of the inner call is not needed: if the parent could not be made, mkdir fails here too.
bool makeDirectory(const QDir &dir)
{
    if (dir.exists())
        return true;
    const QString absolute = dir.absolutePath();
    if (dir.isRoot())
        return dir.exists();
    const QString parent = cutBeforeLastSeparator(absolute);
    if (!parent.isEmpty() && parent != absolute && !QDir(parent).exists())
        makeDirectory(QDir(parent));
    return ::mkdir(systemName(absolute).constData(), 0777) == 0;
}

bool makeDirectoryPath(const QString &name)
{
    return makeDirectory(QDir(name));
}

void makeParentDirectories(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // absolutePath is the folder part, so /a/b/c.txt leads to the creation of /a/b.
    makeDirectory(QDir(QFileInfo(fileName).absolutePath()));
}

QDir parentDirectory(const QDir &dir)
{
    return QDir(cutBeforeLastSeparator(dir.absolutePath()));
}

// rmdir refuses a folder that still has entries, which the tree removal relies on to keep a folder
// whose hidden files were left.
bool removeDirectory(const QString &name)
{
    return ::rmdir(cleanedSystemName(name).constData()) == 0;
}

// One entry that cannot be removed does not stop the rest; it only turns the answer to false.
bool removeDirectoryContents(const QString &name, bool includeHidden)
{
    // System entries are listed too, so broken links and sockets do not keep the folder alive.
    QDir::Filters extra = QDir::System;
    if (includeHidden)
        extra |= QDir::Hidden;
    bool ok = true;
    for (const QFileInfo &entry : defaultListing(name, extra)) {
        bool removed;
        // This must come before isDir, which follows links: otherwise the contents of a linked
        // folder elsewhere would be deleted instead of the link.
        if (entry.isSymLink())
            removed = removeFile(entry.filePath());
        else if (entry.isDir())
            removed = removeDirectoryTree(entry.filePath(), includeHidden);
        else
            removed = removeFile(entry.filePath());
        if (!removed)
            ok = false;
    }
    return ok;
}

bool removeDirectoryTree(const QString &name, bool includeHidden)
{
    const bool contentsRemoved = removeDirectoryContents(name, includeHidden);
    // The folder's own removal stands first so that it is tried even when some of the contents
    // reported a failure.
    return removeDirectory(name) && contentsRemoved;
}

// Works upwards. If /a/b/c is empty and is the sole entry of /a/b, both go, and the climb ends at
// /a when that holds something else. A folder that does not exist also ends it with true.
bool removeEmptyDirectories(const QString &name)
{
    QString folder = QDir(cleanedPathText(name)).absolutePath();
    for (;;) {
        if (!QFileInfo(folder).isDir())
            return true;
        // Hidden entries count here: a folder that holds one is not empty, which is no failure.
        if (!QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot).isEmpty())
            return true;
        if (!removeDirectory(folder))
            return false;
        const QString parent = cutBeforeLastSeparator(folder);
        if (parent.isEmpty() || parent == folder)
            return true;
        folder = parent;
    }
}

qint64 directorySize(const QString &name)
{
    // Seeded with the starting folder, so a link below that points back to it is not entered.
    std::set<QString> ancestors;
    const QString canonical = QFileInfo(name).canonicalFilePath();
    if (!canonical.isEmpty())
        ancestors.insert(canonical);
    return directorySize(name, ancestors);
}

bool changeDirectory(const QString &name)
{
    return ::chdir(systemName(name).constData()) == 0;
}

QString currentDirectory()
{
    // getcwd reports ERANGE when the path does not fit. The buffer then doubles for up to eight
    // attempts; any other error ends the search at once.
    QByteArray buffer(PATH_MAX, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::getcwd(buffer.data(), size_t(buffer.size())))
            return QFile::decodeName(buffer.constData());
        if (errno != ERANGE)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
    return QString();
}

bool removeFile(const QString &name)
{
    return ::unlink(cleanedSystemName(name).constData()) == 0;
}

// The name is resolved against the working folder, which changes for the whole process during the
// call. It is put back even when the removal fails, and failing to return also makes the answer
// false.
bool removeFileIn(const QString &folder, const QString &name)
{
    const QString former = currentDirectory();
    // Removing relative to the wrong folder would delete somebody else's file.
    if (former.isEmpty() || !changeDirectory(folder))
        return false;
    const bool removed = removeFile(name);
    const bool restored = changeDirectory(former);
    return removed && restored;
}

bool renameFile(const QString &oldName, const QString &newName, bool replace)
{
    const QByteArray from = systemName(oldName);
    const QByteArray to = systemName(newName);
    // Without a source there is nothing to rename, so the target must not be removed.
    if (!nameExists(from))
        return false;
    if (nameExists(to)) {
        if (!replace)
            return false;
        // Removing the target of a rename onto the same file would remove the source.
        const QString fromCanonical = QFileInfo(oldName).canonicalFilePath();
        if (!fromCanonical.isEmpty() && fromCanonical == QFileInfo(newName).canonicalFilePath())
            return true;
        if (!removeFile(newName))
            return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

bool makeSymbolicLink(const QString &contents, const QString &linkName)
{
    return ::symlink(systemName(contents).constData(), systemName(linkName).constData()) == 0;
}

QString readSymbolicLink(const QString &linkName)
{
    char buffer[4096];
    const ssize_t length = ::readlink(systemName(linkName).constData(), buffer, sizeof buffer - 1);
    if (length < 0)
        return QString();
    // readlink writes no terminating zero, so the length it returned must be passed on.
    return QFile::decodeName(QByteArray(buffer, qsizetype(length)));
}

// gmtime_r splits the time into UTC fields and mktime reads them back as local time. In a zone one
// hour ahead of UTC, 7200 becomes 02:00 and then 3600. The result is therefore comparable only
// with times that went through the same steps.
qint64 fileModificationTimeUtc(const QString &name)
{
    struct stat st;
    if (::stat(systemName(name).constData(), &st) != 0)
        return 0;
    // Callers compare against times made the same way, so the zone shift is kept.
    struct tm calendar;
    if (!::gmtime_r(&st.st_mtime, &calendar))
        return 0;
    return qint64(::mktime(&calendar));
}

FILE *openStdioFile(const QString &name, const char *mode)
{
    return std::fopen(systemName(name).constData(), mode);
}

void normaliseSeparators(QString &text)
{
    if (text.isEmpty())
        return;
    text.replace(QChar(u'\\'), QChar(u'/'));
    if (text.endsWith(QChar(u'/')))
        text.chop(1);
}

QString portablePath(const QString &text, bool absolute)
{
    QString result = absolute ? QFileInfo(text).absoluteFilePath() : text;
    normaliseSeparators(result);
    return result;
}

QString nativePath(const QString &text)
{
    return text;
}

bool isCompressedFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than eight bytes gives a shorter array, which cannot equal the signature.
    return file.read(8) == compressedSignature();
}

bool compressFile(const QString &sourceName, const QString &targetName)
{
    QByteArray data;
    // Empty input is refused, matching uncompressFile, which rejects a stored length of 0.
    if (!readWholeFile(sourceName, data) || data.isEmpty())
        return false;
    const QByteArray compressed = qCompress(data);
    if (compressed.isEmpty())
        return false;
    return writeFileSafely(targetName, compressedSignature() + compressed);
}

bool uncompressFile(const QString &sourceName, const QString &targetName)
{
    QByteArray data;
    if (!readWholeFile(sourceName, data) || !data.startsWith(compressedSignature()))
        return false;
    const QByteArray compressed = data.mid(compressedSignature().size());
    // qCompress output starts with four length bytes, so at least one more is needed for any data
    // to follow.
    if (compressed.size() < 5)
        return false;
    // The length is stored high byte first: 00 00 01 02 gives 258. The uchar casts keep bytes
    // above 0x7F from being sign-extended into the higher bits.
    const quint32 declared = (quint32(uchar(compressed[0])) << 24) |
                             (quint32(uchar(compressed[1])) << 16) |
                             (quint32(uchar(compressed[2])) << 8) | quint32(uchar(compressed[3]));
    // Deflate cannot shrink data by more than about 1032 to 1; a larger claimed length is a
    // damaged or hostile header, and believing it would allocate gigabytes.
    const qint64 limit = qint64(compressed.size() - 4) * 1032 + 1024;
    if (declared == 0 || qint64(declared) > limit)
        return false;
    const QByteArray plain = qUncompress(compressed);
    if (plain.isEmpty() || quint32(plain.size()) != declared)
        return false;
    return writeFileSafely(targetName, plain);
}
