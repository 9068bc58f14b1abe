/*
 * Copies a file's bytes, times and permission bits, and repeats that over a folder tree.
 * copyDirectory checks the two top folders and hands them to copyTree, which calls itself for each
 * subfolder and copyFile for each file. One CopyState travels down the recursion and holds the
 * folders currently open, so a loop is noticed before it is entered. The first failure ends the
 * walk, and the false answer passes up through every level.
 */
#include "base/FileCopy.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A descriptor of 0 or more is used directly, otherwise the name is. The mode is still set when
// setting the times fails, but both must succeed for a true answer.
bool applyAttributes(const struct stat &source, int targetFd, const QByteArray &targetName)
{
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    const bool timesSet = targetFd >= 0 ? ::futimens(targetFd, times) == 0
                                        : ::utimensat(AT_FDCWD, targetName.constData(), times, 0) == 0;
    // The mask 07777 drops the file type bits of st_mode. With a umask of 022, a source mode of
    // 0777 becomes 0755.
    const mode_t mode = source.st_mode & 07777 & ~static_cast<mode_t>(fileCreationMask());
    const bool modeSet = targetFd >= 0 ? ::fchmod(targetFd, mode) == 0
                                       : ::chmod(targetName.constData(), mode) == 0;
    return timesSet && modeSet;
}

// Holds just the folders between the top and the current one, not every folder seen, so two
// sibling links to the same folder are both copied.
struct CopyState
{
    // Canonical source folders on the way down, and target folders being filled; reading
    // either again (through a link, or a target inside its source) would never end.
    std::set<QString> sources;
    std::set<QString> targets;
};

bool copyTree(const QString &source, const QString &target, CopyState &state)
{
    // A canonical path has its links resolved, so a folder compares equal whichever way it was
    // reached. It is empty when the path does not exist.
    const QString sourceCanonical = QFileInfo(source).canonicalFilePath();
    const QString targetCanonical = QFileInfo(target).canonicalFilePath();
    if (sourceCanonical.isEmpty() || targetCanonical.isEmpty())
        return false;
    // A link back to an open folder makes the copy fail rather than being skipped. This return
    // comes before the inserts, so there is nothing to erase.
    if (state.sources.count(sourceCanonical) || state.targets.count(sourceCanonical) ||
        sourceCanonical == targetCanonical)
        return false;
    state.sources.insert(sourceCanonical);
    state.targets.insert(targetCanonical);

    bool ok = true;
    // Hidden and system entries are not asked for, so dot files, sockets and dangling links are
    // passed over without a failure.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString into = target + QChar(pathSeparatorChar) + entry.fileName();
        if (entry.isDir()) {
            const QFileInfo existing(into);
            if (!existing.exists() && !existing.isSymLink())
                ::mkdir(QFile::encodeName(into).constData(), 0777);
            // Looked up afresh, because the earlier QFileInfo may have cached its answer. This
            // test also stands in for the result of mkdir: it fails when the folder could not be
            // made or a file has the name.
            const QFileInfo made(into);
            if (!made.isDir() || !copyTree(entry.filePath(), into, state)) {
                ok = false;
                break;
            }
        } else if (entry.isFile()) {
            // The target is the folder itself; copyFile appends the entry's name.
            if (!copyFile(entry.filePath(), target, false)) {
                ok = false;
                break;
            }
        }
    }

    state.sources.erase(sourceCanonical);
    state.targets.erase(targetCanonical);
    return ok;
}

} // namespace

bool copyFileAttributes(const QString &sourceName, const QString &targetName)
{
    struct stat st;
    if (::stat(QFile::encodeName(sourceName).constData(), &st) != 0)
        return false;
    return applyAttributes(st, -1, QFile::encodeName(targetName));
}

bool copyFile(const QString &sourceName, const QString &targetName, bool makeFolder)
{
    // Tested before any folder is made, so a missing source leaves no new folders behind.
    if (!QFileInfo::exists(sourceName))
        return false;
    if (makeFolder)
        makeParentDirectories(targetName);

    // With an existing folder /b as target, /a/x.txt is written to /b/x.txt.
    QString target = targetName;
    if (QFileInfo(targetName).isDir())
        target = targetName + QChar(pathSeparatorChar) + QFileInfo(sourceName).fileName();
    const QByteArray from = QFile::encodeName(cleanedPathText(sourceName));
    const QByteArray to = QFile::encodeName(cleanedPathText(target));

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat sourceStat;
    if (::fstat(in, &sourceStat) != 0) {
        ::close(in);
        return false;
    }
    // Truncating the target when it is the source itself would destroy the data.
    struct stat targetStat;
    if (::stat(to.constData(), &targetStat) == 0 && targetStat.st_dev == sourceStat.st_dev &&
        targetStat.st_ino == sourceStat.st_ino) {
        ::close(in);
        return false;
    }
    // A new file is readable by its owner alone while it fills; its final mode comes with
    // applyAttributes.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }

    bool ok = true;
    std::vector<char> block(131072);
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!writeToDescriptor(out, block.data(), size_t(got))) {
            ok = false;
            break;
        }
    }
    // Must follow the last write, since writing would set a new modification time.
    if (ok)
        ok = applyAttributes(sourceStat, out, to);
    // Both results are taken before they are combined, so a failure cannot skip a close. Closing
    // the output can itself report a write error.
    const bool inClosed = ::close(in) == 0;
    const bool outClosed = ::close(out) == 0;
    return ok && inClosed && outClosed;
}

bool copyDirectory(const QString &sourceFolder, const QString &targetFolder)
{
    if (!QFileInfo(sourceFolder).isDir() || !QFileInfo(targetFolder).isDir())
        return false;
    // The target inside the source would be copied into itself without end.
    const QString source = QFileInfo(sourceFolder).canonicalFilePath();
    const QString target = QFileInfo(targetFolder).canonicalFilePath();
    // The closing separator keeps /a/bc from counting as inside /a/b. The root already ends with
    // one.
    const QString inside = source.endsWith(QChar(pathSeparatorChar)) ? source : source + QChar(pathSeparatorChar);
    if (target == source || target.startsWith(inside))
        return false;
    CopyState state;
    return copyTree(sourceFolder, targetFolder, state);
}
