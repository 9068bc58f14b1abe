/*
 * Wraps system calls for starting programs, files, checksums and shared libraries behind Qt types.
 * File names pass through systemName to become the bytes the system expects. The replacing write
 * runs in a fixed order: createBeside makes a temporary file, writeToDescriptor fills it, mode and
 * times are set, and replaceWith renames it over the target or deletes it. Failures come back as
 * return values such as false, an empty name or a null pointer.
 */
#include "base/SystemServices.h"

#include "base/Encoding.h"
#include "base/Path.h"
#include "base/QTxProcess.h"

#include <QDomNode>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t copyBlockSize = 131072;

QByteArray systemName(const QString &name)
{
    return QFile::encodeName(name);
}

// A new file beside `target`, made exclusively, to be renamed over it once complete.
int createBeside(const QByteArray &target, QByteArray &temporary)
{
    // Being in the target's folder keeps both names on one file system, which rename needs.
    // mkostemp overwrites the six X in place, so on success the caller's array holds the real
    // name.
    temporary = target + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    return fd;
}

// Renames the complete file over the target; the new file goes on any failure.
bool replaceWith(int fd, const QByteArray &temporary, const QByteArray &target, bool ok)
{
    // Closing can report a delayed write error, so it comes before the rename and can still stop
    // it. The descriptor is used up here whatever the result.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temporary.constData(), target.constData()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

} // namespace

int runProgram(const QStringList &arguments, bool wait, const QString &workingDirectory,
               QStringList *outputLines, QStringList *errorLines)
{
    QList<QByteArray> list;
    list.reserve(arguments.size());
    for (const QString &argument : arguments)
        list.append(argument.toLocal8Bit());
    const QByteArray directory = systemName(workingDirectory);
    QTxProcess process(outputLines, errorLines);
    return process.start(list, wait, directory.isEmpty() ? nullptr : directory.constData(), wait);
}

bool openFolderInFileManager(const Path &path)
{
    // Absolute, so that no name can be taken for an option.
    const QString folder = path.isDir() ? path.absoluteFilePath() : path.dirPath(true);
    return runProgram({QStringLiteral("xdg-open"), folder}, false, QString()) >= 0;
}

int processorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell; callers then get 1, never zero or less.
    return count > 0 ? static_cast<int>(count) : 1;
}

bool isParentProcess(int processId)
{
    // Once the parent exits, the system gives this process a new one, so the answer can turn from
    // true to false.
    return processId > 0 && ::getppid() == static_cast<pid_t>(processId);
}

int openFileDescriptor(const QString &name, int flags, int mode)
{
    return ::open(systemName(name).constData(), flags, static_cast<mode_t>(mode));
}

bool writeToDescriptor(int fd, const void *bytes, size_t count)
{
    const char *data = static_cast<const char *>(bytes);
    // One write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
    // byte 4 with 6 left. A count of zero succeeds without any write.
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure, otherwise the loop could spin without progress.
        if (written <= 0)
            return false;
        data += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

unsigned fileCreationMask()
{
    // The umask call can read the mask only by changing it for the whole process, so the status
    // file is tried first. Its value is octal text, hence %o.
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mask;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool setFileWritable(const QString &name, bool writable)
{
    const QByteArray file = systemName(name);
    struct stat status;
    if (::stat(file.constData(), &status) != 0)
        return false;
    mode_t mode = status.st_mode & 07777;
    // Only the owner's write bit changes: 0644 becomes 0444 and back, while group and other bits
    // stay as they are.
    mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR));
    return ::chmod(file.constData(), mode) == 0;
}

bool writeFileWithTime(const QString &name, const QByteArray &data, bool readOnly,
                       std::time_t time)
{
    return writeFileWithTime(name, data.size(), data.constData(), readOnly, time);
}

bool writeFileWithTime(const QString &name, qint64 count, const void *bytes, bool readOnly,
                       std::time_t time)
{
    if (count < 0 || (count > 0 && !bytes))
        return false;
    const QByteArray file = systemName(name);
    QByteArray temporary;
    const int fd = createBeside(file, temporary);
    if (fd < 0)
        return false;
    // A replaced file keeps its mode; a new one is owner-only before the umask.
    mode_t mode = 0600 & ~static_cast<mode_t>(fileCreationMask());
    struct stat existing;
    if (::stat(file.constData(), &existing) == 0)
        mode = existing.st_mode & 07777;
    // Applied last, so it also holds for a mode taken over from an existing file: 0644 becomes
    // 0444. The descriptor is already open, so it stays writable.
    if (readOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR);
    const timespec times[2] = {{time, 0}, {time, 0}};
    // The times must be set after the data, because each write would move the modification time to
    // now. The first failing step skips the rest, and replaceWith then drops the temporary file.
    const bool ok = writeToDescriptor(fd, bytes, static_cast<size_t>(count))
                    && ::fchmod(fd, mode) == 0 && ::futimens(fd, times) == 0;
    return replaceWith(fd, temporary, file, ok);
}

QString temporaryFileName(const QString &folder)
{
    // The empty file is left in place to reserve the name; removing it falls to the caller.
    QByteArray name = systemName(folder) + "/tmpXXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(name);
}

bool fileCrc32(const Path &path, quint32 &crc)
{
    const int fd = ::open(systemName(path.toString()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> block(copyBlockSize);
    quint32 running = crcInitial();
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got == 0)
            break;
        // An interrupted read is repeated; another error ends the loop, and crc then keeps the
        // caller's old value.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        running = crcUpdate(block.data(), static_cast<size_t>(got), running);
    }
    ::close(fd);
    if (ok)
        crc = crcFinal(running);
    return ok;
}

QString innerXml(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    // Saves the children but not the node's own tag; the indent of -1 adds no whitespace, so text
    // content stays unchanged.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, -1);
    stream.flush();
    return text;
}

void *loadLibrary(const char *fileName)
{
    // dlopen would take a null name as the main program, so null is turned away first.
    return fileName ? ::dlopen(fileName, RTLD_LAZY) : nullptr;
}

const char *libraryError()
{
    // dlerror also clears the error, so a second call in a row gives the empty text.
    const char *error = ::dlerror();
    return error ? error : "";
}

void *librarySymbol(void *handle, const char *name)
{
    // A stale error is cleared before the lookup, so that libraryError afterwards speaks of this
    // symbol alone.
    if (!handle || !name)
        return nullptr;
    ::dlerror();
    return ::dlsym(handle, name);
}

int unloadLibrary(void *handle)
{
    return handle ? ::dlclose(handle) : -1;
}
