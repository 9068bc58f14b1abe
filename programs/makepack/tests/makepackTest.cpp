/*
 * Runs the built makepack program as a separate process in a temporary folder, a new one for each
 * test, and checks its exit code, its output and the files it leaves. Input files are made with
 * known contents, modes and times, and the packages written are read back either through the
 * program itself or through PackageArchive. Because the program starts in that folder, the tests
 * can use relative names, and these come back in member names and messages.
 */
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"

#include "testsupport/ProgramRun.h"
#include "testsupport/TestFiles.h"

#include "base/HException.h"
#include "base/SystemServices.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

namespace {

// Has to match the text in MakePack::printUsage character for character; the banner before it is
// left out, which is why the test compares only the end of the output.
const char usageText[] =
    "\nUsage:\n"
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
    "  -x               extract files from package\n";

class MakePackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Month names in the listing come from the locale.
        qputenv("LC_ALL", "C");
    }

    QString at(const QString &name) const { return dir.filePath(name); }
    // A file with its mode and modification time set.
    void file(const QString &name, const QByteArray &bytes, int mode = 0644, qint64 seconds = 1500000000)
    {
        writeFile(at(name), bytes);
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
        f.close();
        // The mode comes last, because a file already set to 0444 could not be opened for writing
        // by an ordinary user.
        ASSERT_EQ(::chmod(QFile::encodeName(at(name)).constData(), mode_t(mode)), 0);
    }
    QByteArray read(const QString &name) const
    {
        // A missing file gives a marker text, so a comparison fails with a readable value instead
        // of an empty one.
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    ProgramRun run(const QStringList &arguments)
    {
        // ATRIUM_STAGE_BIN has to be defined by the build as a string literal, as it is joined
        // with the program name at compile time.
        return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/makepack"), arguments, dir.path());
    }
    QStringList members(const QString &package)
    {
        // Keeps the archive's own order, so tests of a folder walk sort the names first. A package
        // that cannot be read adds an entry with the error text, which then shows up in the failed
        // comparison.
        QStringList names;
        try {
            PackageArchive archive(at(package));
            for (const PackageArchiveFile *member : archive.files())
                names << member->name();
        } catch (const HException &error) {
            names << QStringLiteral("error: ") + error.text();
        }
        return names;
    }
    // Every entry below the folder, relative to it and sorted.
    QStringList tree(const QString &folder) const
    {
        QStringList entries;
        // Hidden and System are included so that a stray file cannot go unseen; the sort is needed
        // because the iterator promises no order.
        QDirIterator it(at(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(at(folder)).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }
    // Brings together what a walk has to handle: differing modes, nested folders, a hidden name
    // that must not be packed, and binary data.
    void makeTree()
    {
        file(QStringLiteral("src/a.c"), "int a;\n", 0644, 1400000000);
        file(QStringLiteral("src/run.sh"), "#!/bin/sh\necho run\n", 0755, 1450000000);
        file(QStringLiteral("src/sub/b.h"), QByteArray(5000, 'b'), 0444, 1500000000);
        file(QStringLiteral("src/tests/t.c"), "test", 0600, 1500000000);
        file(QStringLiteral("src/.hidden"), "secret", 0644, 1500000000);
        QByteArray binary;
        // Without the second term the bytes would repeat every 256; i >> 7 shifts the pattern by
        // one every 128 bytes. The data holds zero bytes, starting with the first.
        for (int i = 0; i < 70000; ++i)
            binary += char(i * 31 + (i >> 7));
        file(QStringLiteral("src/data.bin"), binary, 0640, 1550000000);
    }

    QTemporaryDir dir;
};

TEST_F(MakePackTest, UsageWithoutModeOrWords)
{
    // The four command lines lack a mode, a package name or both, so main stops before run and the
    // banner goes to standard error even for -V.
    for (const QStringList &arguments : {QStringList{}, QStringList{"-V"}, QStringList{"-c"}, QStringList{"pack.qoPackage"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith("Velkor Ambrel Package Maintainer - Release ")) << result.err.toStdString();
        EXPECT_TRUE(result.err.endsWith(usageText)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // -V with an operation prints the banner on standard output first.
    const ProgramRun result = run({"-V", "-c", "empty.qoPackage"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Velkor Ambrel Package Maintainer - Release "));
    // With no words after the package name, -c saves an archive without members, and it can be
    // listed.
    EXPECT_EQ(run({"-t", "empty.qoPackage"}).out, "0 Files, 0 Bytes\n");
}

TEST_F(MakePackTest, FolderTreeRoundTripsByteForByte)
{
    makeTree();
    const ProgramRun created = run({"-c", "-bzip2", "-v", "pack.qoPackage", "src"});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    // The order of the Adding lines depends on the file system, so one is looked for anywhere; the
    // last two lines come from save and are fixed.
    EXPECT_TRUE(created.out.contains("Adding src/sub/b.h\n"));
    EXPECT_TRUE(created.out.endsWith("Setting file format to version 2\nSaving pack.qoPackage\n")) << created.out.toStdString();
    // The header and the bzip2 body the format gives.
    const QByteArray bytes = read(QStringLiteral("pack.qoPackage"));
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("b1c6f571" "02100000"));
    // The digit after BZh is the bzip2 block size in units of 100 kB; with no -compress given it
    // comes out as 7.
    EXPECT_TRUE(bytes.mid(8).startsWith("BZh7"));
    QStringList names = members(QStringLiteral("pack.qoPackage"));
    names.sort();
    EXPECT_EQ(names, (QStringList{"src/a.c", "src/data.bin", "src/run.sh", "src/sub/b.h", "src/tests/t.c"}));

    const ProgramRun extracted = run({"-x", "pack.qoPackage", "out"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    EXPECT_EQ(tree(QStringLiteral("out")), (QStringList{"src", "src/a.c", "src/data.bin", "src/run.sh", "src/sub", "src/sub/b.h",
                                                        "src/tests", "src/tests/t.c"}));
    for (const char *name : {"a.c", "data.bin", "run.sh", "sub/b.h", "tests/t.c"}) {
        SCOPED_TRACE(name);
        const QString source = QStringLiteral("src/") + QLatin1String(name);
        const QString copy = QStringLiteral("out/src/") + QLatin1String(name);
        EXPECT_TRUE(read(copy) == read(source));
        struct stat original {}, extractedStatus {};
        ASSERT_EQ(::stat(QFile::encodeName(at(source)).constData(), &original), 0);
        ASSERT_EQ(::stat(QFile::encodeName(at(copy)).constData(), &extractedStatus), 0);
        // The member's permissions, less what the umask withholds.
        EXPECT_EQ(extractedStatus.st_mode & 0777, original.st_mode & 0777 & ~mode_t(fileCreationMask()));
        EXPECT_EQ(extractedStatus.st_mtime, original.st_mtime);
    }
}

TEST_F(MakePackTest, GatheringFiles)
{
    makeTree();
    file(QStringLiteral("top.c"), "top");
    file(QStringLiteral("other.C"), "other");
    file(QStringLiteral("notes.txt"), "notes");
    // In the fourth case the walk of ./src builds ./src/tests, which is not equal to the excluded
    // src/tests, so t.c stays in. In the last, missing.c is taken as a pattern that matches
    // nothing, and the two mentions of top.c end as one member. A pattern without a folder is
    // looked up in ".", hence the ./ before such names.
    const struct {
        const char *what;
        QStringList words;
        QStringList options;
        QStringList members; // sorted
    } cases[] = {
        {"a wildcard without folder", {"*.c"}, {}, {"./other.C", "./top.c"}},
        {"patterns split at ; and blanks, case ignored", {"src/*.C;*.SH *.none"}, {}, {"src/a.c", "src/run.sh"}},
        {"an excluded folder is skipped", {"src"}, {"-exclude", "src/tests", "-exclude", "src/data.bin"},
         {"src/a.c", "src/run.sh", "src/sub/b.h"}},
        {"excludes match the path as the walk builds it", {"./src"}, {"-exclude", "src/tests"},
         {"./src/a.c", "./src/data.bin", "./src/run.sh", "./src/sub/b.h", "./src/tests/t.c"}},
        {"a file named twice is one member", {"top.c", "top.c", "*.txt", "missing.c"}, {}, {"./notes.txt", "top.c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(QStringList{"-c"} + c.options + QStringList{"pack.qoPackage"} + c.words);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        QStringList names = members(QStringLiteral("pack.qoPackage"));
        names.sort();
        EXPECT_EQ(names, c.members);
    }
    // A link back up the tree is not walked again; a link to another folder is.
    file(QStringLiteral("elsewhere/e.c"), "e");
    // The target is relative to the folder that holds the link, so up leads to src, which is
    // already on the walk, and adds nothing. The link side leads out to elsewhere, whose file is
    // packed under the link's path as src/side/e.c.
    ASSERT_EQ(::symlink("..", QFile::encodeName(at(QStringLiteral("src/sub/up"))).constData()), 0);
    ASSERT_EQ(::symlink("../elsewhere", QFile::encodeName(at(QStringLiteral("src/side"))).constData()), 0);
    ASSERT_EQ(run({"-c", "pack.qoPackage", "src", "-exclude", "src/tests"}).exitCode, 0);
    QStringList walked = members(QStringLiteral("pack.qoPackage"));
    walked.sort();
    EXPECT_EQ(walked, (QStringList{"src/a.c", "src/data.bin", "src/run.sh", "src/side/e.c", "src/sub/b.h"}));

    // Here the folder before the wildcard does not exist, which is an error, unlike a pattern
    // without matches.
    const ProgramRun missing = run({"-c", "pack.qoPackage", "nowhere/*.c"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "error: can't open nowhere\n");
}

TEST_F(MakePackTest, ReplaceRemoveAndCreateAgain)
{
    file(QStringLiteral("a.txt"), "first");
    file(QStringLiteral("b.txt"), "second");
    ASSERT_EQ(run({"-c", "pack.qoPackage", "a.txt"}).exitCode, 0);
    file(QStringLiteral("a.txt"), "first, changed");
    ASSERT_EQ(run({"-r", "pack.qoPackage", "a.txt", "b.txt"}).exitCode, 0);
    // Compared unsorted: a.txt is replaced without a second entry and stands before the new b.txt.
    EXPECT_EQ(members(QStringLiteral("pack.qoPackage")), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(run({"-f", "pack.qoPackage", "*.txt"}).out, "first, changedsecond");

    // ghost.txt is not in the package: it gives a warning, while a.txt is still removed and the
    // exit code stays 0.
    const ProgramRun removed = run({"-d", "-v", "pack.qoPackage", "a.txt", "ghost.txt"});
    ASSERT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.err.toStdString(), "warning: cannot remove ghost.txt\n");
    EXPECT_TRUE(removed.out.startsWith("Removing a.txt\nRemoving ghost.txt\nSaving pack.qoPackage\n"));
    EXPECT_EQ(members(QStringLiteral("pack.qoPackage")), QStringList{"b.txt"});

    // Create replaces an existing package instead of extending it.
    ASSERT_EQ(run({"-c", "pack.qoPackage", "a.txt"}).exitCode, 0);
    EXPECT_EQ(members(QStringLiteral("pack.qoPackage")), QStringList{"a.txt"});
    EXPECT_EQ(tree(QString()).filter(QStringLiteral(".part")), QStringList());

    const ProgramRun absent = run({"-r", "none.qoPackage", "a.txt"});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.err.toStdString(), "error: none.qoPackage does not exist\n");
}

TEST_F(MakePackTest, ListingLayout)
{
    const std::time_t now = std::time(nullptr);
    file(QStringLiteral("old.txt"), "twelve bytes", 0640, 1000000000); // 2001-09-09 01:46:40 UTC
    // One minute ago falls in the current year except just after New Year, which the yearOf
    // comparison below allows for.
    file(QStringLiteral("new.txt"), QByteArray(123456, 'n'), 0755, qint64(now) - 60);
    ASSERT_EQ(run({"-c", "-format", "2", "pack.qoPackage", "old.txt", "new.txt"}).exitCode, 0);
    const ProgramRun listed = run({"-t", "pack.qoPackage"});
    ASSERT_EQ(listed.exitCode, 0);
    // The expected dates, made the way ls makes them, in this process's time zone.
    auto date = [](std::time_t seconds, bool thisYear) {
        std::tm moment{};
        localtime_r(&seconds, &moment);
        char text[32];
        std::strftime(text, sizeof text, thisYear ? "%b %e %H:%M" : "%b %e", &moment);
        std::string result = text;
        if (!thisYear) {
            char year[16];
            // The blank and the width of five put two blanks before a four-digit year, giving "Sep
            // 9  2001" for 1000000000 in UTC.
            std::snprintf(year, sizeof year, " %5d", moment.tm_year + 1900);
            result += year;
        }
        return result;
    };
    auto yearOf = [](std::time_t seconds) {
        std::tm moment{};
        localtime_r(&seconds, &moment);
        return moment.tm_year;
    };
    // Sizes are right-aligned to eight places after two blanks, and the rows follow the order in
    // which the files were named; 12 + 123456 makes 123468.
    const std::string expected = "-rw-r-----        12  " + date(1000000000, false) + "  old.txt\n"
                                 "-rwxr-xr-x    123456  " + date(now - 60, yearOf(now - 60) == yearOf(now)) + "  new.txt\n"
                                 "2 Files, 123468 Bytes\n";
    EXPECT_EQ(listed.out.toStdString(), expected);
    EXPECT_TRUE(run({"-t", "pack.qoPackage", "new*"}).out.endsWith("  new.txt\n1 Files, 123456 Bytes\n"));
    EXPECT_EQ(run({"-t", "pack.qoPackage", "nothing"}).out.toStdString(), "0 Files, 0 Bytes\n");
    // Read-only members lose every write bit.
    ASSERT_EQ(run({"-c", "-readonly", "-format", "2", "ro.qoPackage", "new.txt"}).exitCode, 0);
    EXPECT_TRUE(run({"-t", "ro.qoPackage"}).out.startsWith("-r-xr-xr-x "));
}

TEST_F(MakePackTest, FormatsAndCompressionLevels)
{
    file(QStringLiteral("text.txt"), QByteArray("compressible text ").repeated(5000));
    // Each case gives the first eight bytes of the package, the start of its compressed body and
    // the extra line that -v prints, which appears only with -format or -bzip2. 0x78 is the usual
    // first byte of a zlib stream, and the digit after BZh follows the level asked for.
    const struct {
        const char *what;
        QStringList options;
        QByteArray header;
        QByteArray bodyStart;
        const char *verbose;
    } cases[] = {
        {"default: version 1, zlib", {}, QByteArray::fromHex("7af431b2" "01000000"), QByteArray("\x78"), ""},
        {"-format 2 keeps zlib", {"-format", "2"}, QByteArray::fromHex("b1c6f571" "02000000"), QByteArray("\x78"),
         "Setting file format to version 2\n"},
        {"-bzip2 with -format 1 raises the version", {"-bzip2", "-format", "1"}, QByteArray::fromHex("b1c6f571" "02100000"), "BZh7",
         "Setting file format to version 2\n"},
        {"a level above 9 writes with 9", {"-bzip2", "-compress", "12"}, QByteArray::fromHex("b1c6f571" "02100000"), "BZh9",
         "Setting file format to version 2\n"},
        {"level 1", {"-bzip2", "-compress", "1"}, QByteArray::fromHex("b1c6f571" "02100000"), "BZh1",
         "Setting file format to version 2\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(QStringList{"-c", "-v"} + c.options + QStringList{"pack.qoPackage", "text.txt"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out.toStdString(), std::string("Adding text.txt\n") + c.verbose + "Saving pack.qoPackage\n");
        const QByteArray bytes = read(QStringLiteral("pack.qoPackage"));
        EXPECT_EQ(bytes.left(8), c.header);
        // The package whose header begins with 7a has its body at byte 12, the others at byte 8.
        EXPECT_TRUE(bytes.mid(c.header.startsWith("\x7a") ? 12 : 8).startsWith(c.bodyStart));
        EXPECT_EQ(run({"-f", "pack.qoPackage", "text.txt"}).out, read(QStringLiteral("text.txt")));
    }
    // bzip2 has no level 0: the save fails, the old package stays and no part file is left.
    const QByteArray before = read(QStringLiteral("pack.qoPackage"));
    // Level 0 is accepted on the command line and fails only in the write, so this also tests the
    // clean-up in save.
    const ProgramRun failed = run({"-c", "-bzip2", "-compress", "0", "pack.qoPackage", "text.txt"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.toStdString(), "error: cannot initialise deflate\n");
    EXPECT_TRUE(read(QStringLiteral("pack.qoPackage")) == before);
    EXPECT_EQ(tree(QString()), (QStringList{"pack.qoPackage", "text.txt"}));
}

TEST_F(MakePackTest, ExtractionErrors)
{
    file(QStringLiteral("a.txt"), "aaa");
    file(QStringLiteral("b.txt"), "bbb");
    file(QStringLiteral("c.txt"), "ccc");
    ASSERT_EQ(run({"-c", "pack.qoPackage", "a.txt", "b.txt", "c.txt"}).exitCode, 0);
    // The file in the way is the second member, which shows where the extraction stops: a.txt is
    // already out, b.txt is kept and c.txt is not reached.
    file(QStringLiteral("out/b.txt"), "kept");
    const ProgramRun blocked = run({"-x", "pack.qoPackage", "out"});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_EQ(blocked.err.toStdString(), "error: cannot overwrite file out/b.txt\n");
    EXPECT_EQ(tree(QStringLiteral("out")), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(read(QStringLiteral("out/b.txt")), "kept");
    ASSERT_EQ(run({"-x", "-overwrite", "pack.qoPackage", "out"}).exitCode, 0);
    EXPECT_EQ(read(QStringLiteral("out/b.txt")), "bbb");

    // Names that would leave the output folder are refused with the member's name.
    {
        PackageArchive archive;
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1);
        // addData takes the member name directly, so no files with such names have to exist.
        // fine.txt is added first, to show that members before the refused one are extracted.
        archive.addData("fine", time, 0644, QStringLiteral("fine.txt"));
        archive.addData("evil", time, 0644, QStringLiteral("../escaped.txt"));
        archive.write(at(QStringLiteral("evil.qoPackage")), -1);
        PackageArchive absolute;
        absolute.addData("evil", time, 0644, at(QStringLiteral("absolute.txt")));
        absolute.write(at(QStringLiteral("absolute.qoPackage")), -1);
    }
    const ProgramRun escaped = run({"-x", "evil.qoPackage", "safe"});
    EXPECT_EQ(escaped.exitCode, 1);
    EXPECT_EQ(escaped.err.toStdString(), "error: unsafe member name ../escaped.txt\n");
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("escaped.txt"))));
    const ProgramRun absolute = run({"-x", "absolute.qoPackage", "safe"});
    EXPECT_EQ(absolute.exitCode, 1);
    EXPECT_EQ(absolute.err.toStdString(), "error: unsafe member name " + at(QStringLiteral("absolute.txt")).toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("absolute.txt"))));
    EXPECT_EQ(tree(QStringLiteral("safe")), QStringList{"fine.txt"});

    // The package must be a readable one, since it is opened before the missing word is noticed.
    const ProgramRun noFolder = run({"-x", "pack.qoPackage"});
    EXPECT_EQ(noFolder.err.toStdString(), "error: output directory not specified\n");
    EXPECT_EQ(run({"-f", "pack.qoPackage"}).err.toStdString(), "error: wildcard expected\n");
}

TEST_F(MakePackTest, CommandLineAndArchiveErrors)
{
    file(QStringLiteral("a.txt"), "aaa");
    // The unclosed element makes the end tag of package a mismatch, so the XML is not well-formed.
    file(QStringLiteral("bad_package.xml"), "<package name='x'><unclosed></package>");
    // Starts with the same eight bytes that -format 2 writes, so the package is recognised and the
    // failure comes from the body after them.
    writeFile(at(QStringLiteral("broken.qoPackage")), QByteArray::fromHex("b1c6f571" "02000000") + "not a zlib stream");
    // A lone dash leaves an empty option name, so its message ends in a blank; -compress as the
    // last argument has no value to take. An empty expected text marks the case whose message is
    // checked only by its beginning.
    const struct {
        const char *what;
        QStringList arguments;
        std::string error;
    } cases[] = {
        {"unknown option", {"-c", "-zz", "p.qoPackage", "a.txt"}, "error: unknown option zz\n"},
        {"a lone dash", {"-c", "-", "p.qoPackage"}, "error: unknown option \n"},
        {"a value missing", {"-c", "p.qoPackage", "-compress"}, "error: argument expected\n"},
        {"a damaged package", {"-t", "broken.qoPackage"}, "error: error reading from compressed stream\n"},
        {"not a package", {"-t", "a.txt"}, "error: unsupported package file format\n"},
        {"a description that is not well-formed", {"-c", "p.qoPackage", "a.txt", "bad_package.xml"}, ""},
        {"project archives", {"-hzr", "app.qoProject"}, "error: project archives (-hzr) are not supported in this build\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        if (!c.error.empty()) {
            EXPECT_EQ(result.err.toStdString(), c.error);
        } else {
            EXPECT_TRUE(result.err.startsWith("error: cannot load package description file: bad_package.xml - ")) << result.err.toStdString();
        }
        // Neither a package nor a temporary file may be left: the command-line errors stop before
        // an archive is made, and the description is checked before the write.
        EXPECT_FALSE(QFile::exists(at(QStringLiteral("p.qoPackage"))));
        EXPECT_FALSE(QFile::exists(at(QStringLiteral("p.qoPackage.part"))));
    }
}

} // namespace
