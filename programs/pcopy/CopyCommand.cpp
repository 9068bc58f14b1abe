/*
 * Copies each source named on the command line to its target as raw data, as text with macros and
 * includes processed, or as a symbolic link. run() settles the list of sources and the kind of
 * destination first, then copyOne() handles one pair at a time: it refuses a target that is the
 * source, removes the old target and picks the way to copy. The macro table for text copies is set
 * up on the first such copy and kept for the rest of the run.
 */
#include "CopyCommand.h"

#include "PcopyArgParse.h"
#include "TextCopy.h"

#include "base/Directories.h"
#include "base/FileCopy.h"
#include "base/FileSystem.h"
#include "base/HException.h"
#include "base/XMLUtilities.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Messages carry the name in the file system's encoding, the same bytes the system calls get.
QByteArray quoted(const QString &text)
{
    return "\"" + QFile::encodeName(text) + "\"";
}

bool isWildcard(const QString &word)
{
    // Only these two characters count; a word with brackets is taken as a plain name.
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('?'));
}

bool sameNode(const struct stat &a, const struct stat &b)
{
    // An inode number is unique only within its device, so both have to match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder entry a name stands for: its folder resolved, its last component kept.
QString entryPath(const QString &name)
{
    // In a folder /w, "x" and "./x" both give "/w/x". Resolving the last component as well would
    // turn a symbolic link into the file it points to and hide that the two are separate entries.
    const QFileInfo info(name);
    return QFileInfo(info.path()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
}

// True when removing or truncating the target would destroy the source: the target is the
// source's own entry under another spelling, or the file the source resolves to. Another hard
// link to the same data is a different entry and may be replaced.
bool targetIsSource(const QString &source, const QString &target)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray sourceName = QFile::encodeName(source);
    struct stat targetStat;
    // Nothing exists under the target name, so there is nothing to destroy.
    if (::lstat(targetName.constData(), &targetStat) != 0)
        return false;
    struct stat sourceStat;
    bool same = ::lstat(sourceName.constData(), &sourceStat) == 0 && sameNode(sourceStat, targetStat);
    // For a source link l pointing to data and the target data, the first comparison sees two
    // nodes and this one, which follows l, finds the match. A target that is itself a link is left
    // out, since removing it takes away the link and not the file behind it.
    if (!same && !S_ISLNK(targetStat.st_mode))
        same = ::stat(sourceName.constData(), &sourceStat) == 0 && sameNode(sourceStat, targetStat);
    if (!same)
        return false;
    // With a single link the matching node can only be the same entry. A folder's link count
    // reflects its subfolders, so it says nothing about other names.
    if (targetStat.st_nlink <= 1 || S_ISDIR(targetStat.st_mode))
        return true;
    const QString targetEntry = entryPath(target);
    if (targetEntry == entryPath(source))
        return true;
    // For hard links a and b, copying a to b ends here with "/w/a" against "/w/b" and is allowed.
    // If the source is a link to a and the target is a, the paths match and the copy is refused. A
    // source that cannot be resolved is refused too.
    const QString resolved = QFileInfo(source).canonicalFilePath();
    return resolved.isEmpty() || targetEntry == resolved;
}

} // namespace

// Keeps a reference, so the parsed options must outlive this object.
CopyCommand::CopyCommand(const PcopyArgParse &options)
    : m_options(options)
{
}

void CopyCommand::run()
{
    // Must hold at least one word, because last() below needs an element.
    const QStringList &words = m_options.plainArguments;
    PathList sources;
    // Stops before the last word, the destination. All wildcards are expanded before anything is
    // copied, so they cannot match files this run creates.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString &word = words.at(i);
        if (isWildcard(word))
            Path(word).expandWildcards(sources);
        else
            sources.append(Path(word));
    }

    QString destination = words.last();
    bool intoDirectory = false;
    // The slash marks a folder even if none exists yet: "out/" with a.txt gives "out/a.txt". A
    // lone "/" becomes empty, and adding the slash back below gives "/a.txt".
    if (destination.endsWith(QLatin1Char('/'))) {
        destination.chop(1);
        intoDirectory = true;
    } else {
        intoDirectory = QFileInfo(destination).isDir();
    }
    // For a plain target such as "new/a.txt" only "new" is created, since the last part is the
    // file itself.
    if (m_options.makeDirectory) {
        if (intoDirectory)
            makeDirectoryPath(destination);
        else
            makeParentDirectories(destination);
    }

    for (const Path &source : sources) {
        const QString target = intoDirectory ? destination + QLatin1Char('/') + source.fileName() : destination;
        copyOne(source, target);
    }
}

void CopyCommand::copyOne(const Path &sourcePath, const QString &target)
{
    const QString source = sourcePath.toString();
    const bool asText = m_options.expandMacros || m_options.includes;
    // Making links with -s and copying as text both take precedence over -P.
    const bool asLink = !m_options.symbolicLinks && !asText && m_options.preserveSymbolicLinks &&
                        QFileInfo(source).isSymLink();

    // The target is removed before the copy, so a target that is the source is refused first.
    if (targetIsSource(source, target)) {
        // The tests follow the order of the copy branches below, so a refusal reads like a failure
        // of the same kind of copy.
        if (m_options.symbolicLinks)
            throw HException("can't create symbolic link from " + quoted(source) + " to " + quoted(target) + " ");
        if (asText)
            throw HException("can't write to " + quoted(target) + " ");
        if (asLink)
            throw HException("can't copy symbolic link " + quoted(source) + " to " + quoted(target));
        throw HException("can't copy " + quoted(source) + " to " + quoted(target));
    }

    // With the old entry gone, a target that was a symbolic link or one of several hard links
    // becomes a new file, and the data it led to is left as it was.
    removeFile(target);
    if (m_options.verbose) {
        std::printf("Copying %s to %s\n", QFile::encodeName(source).constData(),
                    QFile::encodeName(target).constData());
        // Brings the line out before the copy starts, even when stdout is a buffered pipe.
        std::fflush(stdout);
    }

    if (m_options.symbolicLinks) {
        if (!makeSymbolicLink(source, target))
            throw HException("can't create symbolic link from " + quoted(source) + " to " + quoted(target) + " ");
    } else if (asText) {
        copyAsText(source, target);
    } else if (asLink) {
        // The new link gets the same text as the old one, without resolving it; an empty text
        // counts as a failed read.
        const QString text = readSymbolicLink(source);
        if (text.isEmpty())
            throw HException("can't read symbolic link " + quoted(source));
        if (!makeSymbolicLink(text, target))
            throw HException("can't copy symbolic link " + quoted(source) + " to " + quoted(target));
    } else if (!copyFile(source, target, false)) {
        throw HException("can't copy " + quoted(source) + " to " + quoted(target));
    }
}

void CopyCommand::copyAsText(const QString &source, const QString &target)
{
    if (!m_macrosReady) {
        // Has to come first, because AtriumDir takes its value from the installation directory set
        // here.
        setInstallationDirectory(executablePath(), 1);
        if (PropertyClassList *list = PropertyClassList::global())
            list->defineSystemMacroPath(QStringLiteral("AtriumDir"), Path(installationDirectory()), QString());
        m_macros = parseMacroDefinitions(m_options.macroDefinitions);
        m_macrosReady = true;
    }

    // Opened before the output, so an unreadable source does not leave an empty target behind.
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        throw HException("can't read from " + quoted(source) + " ");
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw HException("can't write to " + quoted(target) + " ");

    QTextStream in(&input);
    in.setEncoding(QStringConverter::System);
    QTextStream out(&output);
    out.setEncoding(QStringConverter::System);
    copyText(in, out, m_macros, m_options.expandMacros, m_options.includes, 0);
    // Pushes the stream's buffer into the file, so the status and error read next include the last
    // lines.
    out.flush();
    const bool written = out.status() == QTextStream::Ok && output.error() == QFileDevice::NoError;
    input.close();
    output.close();
    // close() writes out what the file still buffers and can fail or reset the error, hence the
    // check on both sides of it. Attributes are copied only after the content is complete.
    if (!written || output.error() != QFileDevice::NoError || !copyFileAttributes(source, target))
        throw HException("can't write to " + quoted(target) + " ");
}
