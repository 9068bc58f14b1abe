/*
 * Turns the command line into one operation on a package and carries it out. parseArguments fills
 * the fields and has to come before run, which loads the existing package unless it creates one,
 * then hands the archive and the words after the package name to the function for the chosen mode.
 * Creating, replacing and removing change the archive in memory and end in save; listing, printing
 * and extracting leave the package as it is.
 */
#include "MakePack.h"

#include "CollectDirectoryFiles.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "base/Wildcard.h"
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"
#include "packages/PackageDescriptionFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Moves the caller's loop index on to the value, so that the loop does not take it for an option
// or a word: with the index on -compress in "-compress 9", it returns 9 and leaves the index
// there. A value may itself begin with a dash.
const char *nextOptionValue(int argc, const char *const *argv, int &index)
{
    if (index + 1 >= argc)
        throw HException("argument expected");
    return argv[++index];
}

QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

// "%b %e %H:%M" for this year's times, "%b %e  %Y" for others, as ls shows them.
QByteArray dateText(const QDateTime &time)
{
    const std::time_t seconds = std::time_t(time.toSecsSinceEpoch());
    std::tm moment{};
    localtime_r(&seconds, &moment);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char month[16] = {};
    std::strftime(month, sizeof month, "%b", &moment);
    char text[32];
    if (moment.tm_year == today.tm_year)
        std::snprintf(text, sizeof text, "%s %2d %02d:%02d", month, moment.tm_mday, moment.tm_hour, moment.tm_min);
    else
        std::snprintf(text, sizeof text, "%s %2d %5d", month, moment.tm_mday, moment.tm_year + 1900);
    // With a three-letter month both forms are 12 characters, such as "Sep  9  2001", where %5d
    // supplies the second blank before the year; only longer month names can reach the cut.
    return QByteArray(text).left(14);
}

QByteArray permissionText(int mode)
{
    QByteArray text("-");
    const char letters[] = "rwxrwxrwx";
    // Tests the bits from the owner's read bit down to the others' execute bit, so 0640 gives
    // -rw-r-----; the leading dash is fixed.
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? letters[bit] : '-';
    return text;
}

} // namespace

void MakePack::parseArguments(int argc, const char *const *argv)
{
    // Options and words may come in any order, and when several modes are given the last one wins.
    // An empty argument counts as a word.
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (argument[0] != '-') {
            m_words.append(QString::fromLocal8Bit(argument));
            continue;
        }
        const char *name = argument + 1;
        auto is = [name](const char *option) { return std::strcmp(name, option) == 0; };
        if (is("c"))
            m_mode = Create;
        else if (is("r"))
            m_mode = Replace;
        else if (is("d"))
            m_mode = Remove;
        else if (is("t"))
            m_mode = List;
        else if (is("f"))
            m_mode = Print;
        else if (is("x"))
            m_mode = Extract;
        else if (is("hzr"))
            m_mode = ProjectArchive;
        else if (is("compress"))
            m_level = std::atoi(nextOptionValue(argc, argv, i));
        else if (is("exclude"))
            m_excludes.append(QString::fromLocal8Bit(nextOptionValue(argc, argv, i)));
        else if (is("overwrite"))
            m_overwrite = true;
        else if (is("readonly"))
            m_readOnly = true;
        else if (is("bzip2"))
            m_bzip2 = true;
        else if (is("format"))
            m_format = std::atoi(nextOptionValue(argc, argv, i));
        else if (is("v"))
            m_verbose = true;
        else if (is("V"))
            m_showVersion = true;
        else
            throw HException(std::string("unknown option ") + name);
    }
}

void MakePack::printUsage()
{
    printBanner("Package Maintainer");
    std::fputs("\nUsage:\n"
               "  makepack [options] package file...\n"
               "  makepack -x package output_directory\n"
               "  makepack -f package file_wildcard\n"
               "  makepack -t package [file_wildcard]\n"
               "  makepack -hzr project.qoProject [output.qoArchive]\n"
               "\nOptions:\n"
               "  -c               create new package from files\n"
               "  -compress level  change compression level (0 for none, 9 for maximum)\n"
               "  -d               remove files from package\n"
               "  -exclude path    exclude path from package\n"
               "  -f               output files to stdout\n"
               "  -overwrite       overwrite existing files\n"
               "  -hzr             create qoArchive file\n"
               "  -r               replace file in package\n"
               "  -readonly        force all files to have read only attribute\n"
               "  -t               list contents of package\n"
               "  -v               verbose\n"
               "  -V               show version\n"
               "  -x               extract files from package\n",
               stderr);
}

void MakePack::verbose(const QString &text) const
{
    if (m_verbose)
        std::fputs(local(text).constData(), stdout);
}

// Needs at least one word, since takeFirst must not be called on an empty list; main makes sure of
// that through usageWanted.
void MakePack::run()
{
    if (m_showVersion)
        printBannerToStdout("Package Maintainer");
    if (m_mode == ProjectArchive)
        throw HException("project archives (-hzr) are not supported in this build");
    QStringList words = m_words;
    const QString package = words.takeFirst();
    PackageArchive archive;
    // A new package starts from an empty archive, so an older one of the same name is not read and
    // its members are gone after the save.
    if (m_mode != Create)
        archive.open(package, 0, 0);
    switch (m_mode) {
    case Create:
    case Replace:
        addFiles(archive, words);
        save(archive, package);
        break;
    case Remove:
        removeFiles(archive, words);
        save(archive, package);
        break;
    case List:
        list(archive, words);
        break;
    case Print:
        print(archive, words);
        break;
    case Extract:
        extract(archive, words);
        break;
    default:
        break;
    }
}

// Sorts each word into one of three cases: an existing file is taken as named, a directory is
// walked, and anything else is read as a folder followed by wildcard patterns. A pattern that
// matches nothing is no error, but a missing folder is.
QStringList MakePack::gatherFiles(const QStringList &words) const
{
    QStringList files;
    for (const QString &word : words) {
        const QFileInfo info(word);
        if (info.isFile()) {
            files.append(word);
        } else if (info.isDir()) {
            collectDirectoryFiles(word, files, m_excludes);
        } else {
            const QString directory = info.path();
            if (!QFileInfo(directory).isDir())
                throw HException(QStringLiteral("can't open ") + directory);
            const QStringList patterns = info.fileName().split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
            for (const QString &name : QDir(directory).entryList(QDir::Files, QDir::Unsorted)) {
                for (const QString &pattern : patterns) {
                    if (wildcardMatch(pattern, name, Qt::CaseInsensitive)) {
                        files.append(directory + u'/' + name);
                        // One match is enough; going on would list a name twice when two patterns
                        // fit it.
                        break;
                    }
                }
            }
        }
    }
    return files;
}

void MakePack::addFiles(PackageArchive &archive, const QStringList &words) const
{
    for (const QString &path : gatherFiles(words)) {
        verbose(QStringLiteral("Adding %1\n").arg(path));
        PackageArchiveFile *member = archive.addFile(path);
        // Clears the write bits of owner, group and others in the member, so 0755 becomes 0555.
        if (m_readOnly)
            member->setMode(member->mode() & ~0222);
    }
}

void MakePack::removeFiles(PackageArchive &archive, const QStringList &words) const
{
    // A name that cannot be removed only gives a warning: the others are still handled and the
    // package is saved.
    for (const QString &name : words) {
        verbose(QStringLiteral("Removing %1\n").arg(name));
        if (!archive.removeFile(name))
            std::fprintf(stderr, "warning: cannot remove %s\n", local(name).constData());
    }
}

// Writes beside the package first and renames at the end, so a failure before the rename leaves
// the old package as it was. The description check and the settings of version and compression
// have to come before the write.
void MakePack::save(PackageArchive &archive, const QString &package) const
{
    const QString temporary = package + QStringLiteral(".part");
    try {
        // A description member that is not well-formed fails the save.
        PackageDescriptionFile description;
        description.load(archive);
        if (m_format != -1 || m_bzip2) {
            // bzip2 needs version 2; without a version asked for it is version 2.
            int version = m_format == -1 ? 2 : m_format;
            // With -bzip2, -format 1 is raised to 2 and a higher number is kept; without it, the
            // number goes through as given.
            if (m_bzip2 && version < 2)
                version = 2;
            verbose(QStringLiteral("Setting file format to version %1\n").arg(version));
            archive.setVersion(version);
            if (m_bzip2)
                archive.setCompression(PackageArchive::Bzip2);
        }
        verbose(QStringLiteral("Saving %1\n").arg(package));
        std::fflush(stdout);
        archive.write(temporary, m_level);
        archive.clear();
        if (!renameFile(temporary, package, true))
            throw HException(QStringLiteral("cannot rename ") + temporary + QStringLiteral(" to ") + package);
    } catch (...) {
        // The failure may have come before the write, as with a bad description, so the file need
        // not exist. The exception goes on to main, which reports it.
        if (QFileInfo::exists(temporary))
            removeFile(temporary);
        throw;
    }
}

void MakePack::list(PackageArchive &archive, const QStringList &words) const
{
    const QString wildcard = words.isEmpty() ? QStringLiteral("*") : words.first();
    int count = 0;
    qint64 total = 0;
    for (const PackageArchiveFile *member : archive.findAllMatching(wildcard)) {
        std::printf("%s  %8lu  %s  %s\n", permissionText(member->mode()).constData(), static_cast<unsigned long>(quint32(member->size())),
                    dateText(member->modificationTime()).constData(), local(member->name()).constData());
        ++count;
        // The size is read as unsigned 32 bits in both the row and the sum, and the sum is kept in
        // 64 bits so that it can pass 4 GiB.
        total += quint32(member->size());
    }
    std::printf("%d Files, %lld Bytes\n", count, static_cast<long long>(total));
}

void MakePack::print(PackageArchive &archive, const QStringList &words) const
{
    if (words.isEmpty())
        throw HException("wildcard expected");
    // Contents follow one another with no name or separator between them, and the explicit length
    // lets zero bytes through.
    for (const PackageArchiveFile *member : archive.findAllMatching(words.first())) {
        const QByteArray bytes = archive.fileContents(member);
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
            throw HException("cannot write to standard output");
    }
}

void MakePack::extract(PackageArchive &archive, const QStringList &words) const
{
    if (words.isEmpty())
        throw HException("output directory not specified");
    // Takes the members in archive order; an exception ends the loop, and what was already
    // extracted stays.
    for (const PackageArchiveFile *member : archive.files()) {
        verbose(QStringLiteral("Extracting %1\n").arg(member->name()));
        archive.extractFile(member, words.first(), m_overwrite);
    }
}
