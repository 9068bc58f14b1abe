/*
 * Exercises the file and folder helpers of base/FileSystem.h on real files. The fixture tests
 * build their entries below a temporary root, with at() naming a path in it, then call one helper
 * and inspect what is left on disk. The small local functions do that inspection with Qt alone, so
 * a helper under test is not used to judge its own result. The current directory belongs to the
 * whole process, so a test that changes it saves it first and puts it back before it ends.
 */
#include "base/FileSystem.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// An open failure gives a marker instead of an empty array, so a missing file cannot pass for an
// empty one in a comparison.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// QFileInfo follows links, so a link to a folder counts as a folder here.
bool isDir(const QString &name)
{
    return QFileInfo(name).isDir();
}

// exists() follows a link and answers false when its target is gone. The isSymLink() half keeps
// such a broken link visible, which the tree removal test depends on.
bool nameExists(const QString &name)
{
    return QFileInfo::exists(name) || QFileInfo(name).isSymLink();
}

// Adds nothing to the base fixture; it gives the tests below their suite name.
class FileSystem : public TemporaryFolderTest
{
};

} // namespace

TEST_F(FileSystem, MakeDirectoryCreatesMissingParents)
{
    // A folder that is already there counts as success, also for the root of the file system
    // below.
    EXPECT_TRUE(makeDirectory(QDir(root)));
    ASSERT_TRUE(QDir(root).mkdir("a"));
    // Only "a" exists at this point, so the call has to create "b" before it can create "c".
    EXPECT_TRUE(makeDirectoryPath(at("a/b/c")));
    EXPECT_TRUE(isDir(at("a/b/c")));
    // Repeating the call on a finished path must succeed as well.
    EXPECT_TRUE(makeDirectoryPath(at("a/b/c")));
    EXPECT_TRUE(makeDirectory(QDir("/")));

    // The last piece is taken as a file name: "p" and "p/q" are made, "file.txt" is not.
    makeParentDirectories(at("p/q/file.txt"));
    EXPECT_TRUE(isDir(at("p/q")));
    EXPECT_FALSE(nameExists(at("p/q/file.txt")));
    // An empty name has no parent to create. There is no result to check; the call just has to
    // return.
    makeParentDirectories(QString());
}

TEST_F(FileSystem, MakeDirectoryFailsUnderAFile)
{
    writeFile(at("plain"), "x");
    // A file stands where a parent folder is needed. The next check asks for the file's own name,
    // which must not be mistaken for an existing folder, and the last one needs the failure to
    // come up from two levels.
    EXPECT_FALSE(makeDirectoryPath(at("plain/sub")));
    EXPECT_FALSE(makeDirectoryPath(at("plain")));
    EXPECT_FALSE(makeDirectoryPath(at("plain/sub/deeper")));
}

TEST_F(FileSystem, ParentDirectoryCutsTheLastPiece)
{
    EXPECT_EQ(parentDirectory(QDir(at("a/b"))).absolutePath(), at("a"));
    // Cutting the only piece of "/top" must leave "/", not an empty path, which QDir would take as
    // the current directory.
    EXPECT_EQ(parentDirectory(QDir("/top")).absolutePath(), "/");
}

TEST_F(FileSystem, RemoveDirectoryOnlyRemovesEmptyFolders)
{
    ASSERT_TRUE(QDir(root).mkpath("empty"));
    ASSERT_TRUE(QDir(root).mkpath("full"));
    writeFile(at("full/f"), "x");
    // The "./" and the trailing slash are there on purpose: the name has to work without being
    // tidied first.
    EXPECT_TRUE(removeDirectory(at("./empty/")));
    EXPECT_FALSE(isDir(at("empty")));
    EXPECT_FALSE(removeDirectory(at("full")));
    EXPECT_FALSE(removeDirectory(at("missing")));
}

TEST_F(FileSystem, RemoveDirectoryTreeRemovesLinksNotTheirTargets)
{
    ASSERT_TRUE(QDir(root).mkpath("tree/sub/deeper"));
    ASSERT_TRUE(QDir(root).mkpath("outside"));
    writeFile(at("outside/keep.txt"), "keep");
    writeFile(at("tree/a.txt"), "a");
    writeFile(at("tree/sub/deeper/b.txt"), "b");
    // Following this link would delete keep.txt outside the tree. The link itself must go,
    // otherwise "sub" is not empty and cannot be removed.
    ASSERT_TRUE(makeSymbolicLink(at("outside"), at("tree/sub/to-outside")));
    ASSERT_TRUE(makeSymbolicLink(at("outside/keep.txt"), at("tree/file-link")));
    // The target does not exist, so a plain existence test would overlook this entry and the
    // leftover link would block the removal of "tree".
    ASSERT_TRUE(makeSymbolicLink(at("nowhere"), at("tree/broken")));

    EXPECT_TRUE(removeDirectoryTree(at("tree")));
    EXPECT_FALSE(nameExists(at("tree")));
    EXPECT_EQ(readFile(at("outside/keep.txt")), "keep");
}

TEST_F(FileSystem, RemoveDirectoryTreeLeavesHiddenEntriesAndFails)
{
    ASSERT_TRUE(QDir(root).mkpath("tree"));
    writeFile(at("tree/visible"), "v");
    writeFile(at("tree/.hidden"), "h");
    // Without the second argument hidden entries are left alone, so the folder is not empty at the
    // end and the call fails. The visible file is gone by then: a failed removal is not undone.
    EXPECT_FALSE(removeDirectoryTree(at("tree")));
    EXPECT_FALSE(nameExists(at("tree/visible")));
    EXPECT_TRUE(nameExists(at("tree/.hidden")));
}

TEST_F(FileSystem, RemoveDirectoryTreeWithHiddenEntriesRemovesEverything)
{
    ASSERT_TRUE(QDir(root).mkpath("tree/.sub"));
    writeFile(at("tree/visible"), "v");
    writeFile(at("tree/.hidden"), "h");
    // A hidden file inside a hidden folder shows that the flag is passed down to the deeper
    // levels.
    writeFile(at("tree/.sub/.deeper"), "d");
    EXPECT_TRUE(removeDirectoryTree(at("tree"), true));
    EXPECT_FALSE(nameExists(at("tree")));
}

TEST_F(FileSystem, RemoveDirectoryContentsReportsAFolderItCouldNotRemove)
{
    ASSERT_TRUE(QDir(root).mkpath("tree/stuck"));
    ASSERT_TRUE(QDir(root).mkpath("tree/fine"));
    // The hidden file keeps "stuck" from becoming empty, which is what makes its removal fail.
    writeFile(at("tree/stuck/.hidden"), "h");
    writeFile(at("tree/z.txt"), "z");

    EXPECT_FALSE(removeDirectoryContents(at("tree")));
    // The failure does not stop the other removals.
    EXPECT_FALSE(nameExists(at("tree/fine")));
    EXPECT_FALSE(nameExists(at("tree/z.txt")));
    EXPECT_TRUE(isDir(at("tree/stuck")));

    ASSERT_TRUE(QDir(root).mkpath("clean/sub"));
    writeFile(at("clean/sub/x"), "x");
    // Unlike removeDirectoryTree, this empties the folder and keeps the folder itself.
    EXPECT_TRUE(removeDirectoryContents(at("clean")));
    EXPECT_TRUE(isDir(at("clean")));
    EXPECT_TRUE(QDir(at("clean")).isEmpty());
}

TEST_F(FileSystem, RemoveEmptyDirectoriesClimbsToTheFirstFolderInUse)
{
    ASSERT_TRUE(QDir(root).mkpath("base/a/b/c"));
    writeFile(at("base/keep"), "k");
    // The climb removes "c", "b" and "a" in turn and ends at "base", which still holds "keep".
    // Reaching a folder in use is the normal end, so the result is true.
    EXPECT_TRUE(removeEmptyDirectories(at("base/a/b/c")));
    EXPECT_FALSE(nameExists(at("base/a")));
    EXPECT_TRUE(nameExists(at("base/keep")));

    // A hidden entry makes a folder non-empty; stopping there is no failure.
    ASSERT_TRUE(QDir(root).mkpath("hid/inner"));
    writeFile(at("hid/.dot"), "d");
    EXPECT_TRUE(removeEmptyDirectories(at("hid/inner")));
    EXPECT_FALSE(nameExists(at("hid/inner")));
    EXPECT_TRUE(nameExists(at("hid/.dot")));

    // A starting folder that does not exist is no failure either.
    EXPECT_TRUE(removeEmptyDirectories(at("missing/folder")));
}

TEST_F(FileSystem, RemoveEmptyDirectoriesReportsAFolderThatCannotBeRemoved)
{
    // A link to an empty folder looks empty but rmdir refuses a link.
    ASSERT_TRUE(QDir(root).mkpath("real"));
    ASSERT_TRUE(makeSymbolicLink(at("real"), at("alias")));
    // Compare the folder in use above, which ends the climb with true: here the entry looked empty
    // and the removal itself was refused, so the result is false.
    EXPECT_FALSE(removeEmptyDirectories(at("alias")));
    EXPECT_TRUE(nameExists(at("alias")));
    EXPECT_TRUE(isDir(at("real")));
}

TEST_F(FileSystem, DirectorySizeCountsEntriesAndFolders)
{
    ASSERT_TRUE(QDir(root).mkpath("tree/sub"));
    writeFile(at("tree/a"), QByteArray(100, 'a'));
    writeFile(at("tree/sub/b"), QByteArray(23, 'b'));
    writeFile(at("tree/.hidden"), QByteArray(1000, 'h'));
    // The size of a folder's own entry depends on the file system, so it is asked for instead of
    // written as a number.
    const qint64 folderEntry = QFileInfo(at("tree/sub")).size();
    // The sum holds the two visible files and the entry of "sub". The 1000 hidden bytes and the
    // entry of "tree" itself are left out.
    EXPECT_EQ(directorySize(at("tree")), 100 + 23 + folderEntry);
    EXPECT_EQ(directorySize(at("missing")), 0);
}

TEST_F(FileSystem, DirectorySizeIsSixtyFourBit)
{
    // This is 5368709120 bytes, more than 32 bits can hold; a total cut to 32 bits would come out
    // as 1073741824.
    const qint64 big = qint64(5) << 30;
    QFile sparse(at("sparse"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Growing the file by resize avoids writing 5 GiB, and takes hardly any disk space where the
    // file system supports holes.
    ASSERT_TRUE(sparse.resize(big));
    sparse.close();
    EXPECT_EQ(directorySize(root), big);
}

TEST_F(FileSystem, DirectorySizeEndsOnALinkCycle)
{
    ASSERT_TRUE(QDir(root).mkpath("tree/sub"));
    writeFile(at("tree/sub/f"), QByteArray(10, 'f'));
    // The link points back to its own ancestor, so a walk that followed links would go through
    // sub/up/sub/up without making progress.
    ASSERT_TRUE(makeSymbolicLink(at("tree"), at("tree/sub/up")));
    // The link is counted as an entry but not walked again.
    EXPECT_EQ(directorySize(at("tree")),
              QFileInfo(at("tree/sub")).size() + 10 + QFileInfo(at("tree/sub/up")).size());
}

TEST_F(FileSystem, CurrentDirectoryFollowsChangeDirectory)
{
    // Saved before the first change, because later tests and the removal of the temporary folder
    // run in the same process.
    const QString saved = currentDirectory();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(changeDirectory(root));
    // The system reports the current directory with links resolved, while root may be spelled
    // through a link, so the canonical form is compared.
    EXPECT_EQ(currentDirectory(), QFileInfo(root).canonicalFilePath());
    EXPECT_FALSE(changeDirectory(at("missing")));
    writeFile(at("file"), "x");
    EXPECT_FALSE(changeDirectory(at("file")));
    EXPECT_TRUE(changeDirectory(saved));
}

TEST_F(FileSystem, RemoveFileAndRemoveFileIn)
{
    ASSERT_TRUE(QDir(root).mkpath("a"));
    ASSERT_TRUE(QDir(root).mkpath("b"));
    writeFile(at("a/f"), "a");
    writeFile(at("b/f"), "b");
    EXPECT_TRUE(removeFile(at("a/./f")));
    EXPECT_FALSE(nameExists(at("a/f")));
    // Removing a name that is already gone is a failure, unlike the forgiving
    // removeEmptyDirectories. A folder is refused too.
    EXPECT_FALSE(removeFile(at("a/f")));
    EXPECT_FALSE(removeFile(at("b")));

    const QString saved = currentDirectory();
    ASSERT_TRUE(changeDirectory(at("b")));
    // The folder cannot be entered: the same name in the current folder must survive.
    EXPECT_FALSE(removeFileIn(at("missing"), "f"));
    EXPECT_TRUE(nameExists(at("b/f")));
    ASSERT_TRUE(changeDirectory(saved));

    writeFile(at("a/g"), "g");
    EXPECT_TRUE(removeFileIn(at("a"), "g"));
    EXPECT_FALSE(nameExists(at("a/g")));
    // Wherever the removal took place, the caller's current directory must be unchanged
    // afterwards.
    EXPECT_EQ(currentDirectory(), saved);
}

TEST_F(FileSystem, RenameFileTable)
{
    // The first flags describe the files to set up and the call to make; ok and the two contents
    // describe the state expected afterwards.
    struct Case {
        const char *name;
        bool makeOld;
        bool makeNew;
        bool replace;
        bool sameName;
        bool ok;
        const char *oldAfter;  // content, or null when gone
        const char *newAfter;
    };
    // In "missing source keeps target" replacing is allowed but there is nothing to rename, so
    // "new" must survive: the target may not be deleted before the source is known to be there. A
    // rename onto itself counts as an existing target, so it succeeds only with replace, and the
    // content stays either way.
    const Case cases[] = {
        {"plain rename", true, false, false, false, true, nullptr, "old"},
        {"existing target kept", true, true, false, false, false, "old", "new"},
        {"existing target replaced", true, true, true, false, true, nullptr, "old"},
        {"missing source keeps target", false, true, true, false, false, nullptr, "new"},
        {"missing source alone", false, false, false, false, false, nullptr, nullptr},
        {"onto itself with replace", true, false, true, true, true, "old", "old"},
        {"onto itself without replace", true, false, false, true, false, "old", "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh folder, so files left by one row cannot change the next.
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString oldName = scratch.filePath("old");
        // The "/./" makes the second name differ as text while it still means the same file, so
        // comparing the two strings is not enough to notice it.
        const QString newName = c.sameName ? scratch.path() + "/./old" : scratch.filePath("new");
        if (c.makeOld)
            writeFile(oldName, "old");
        if (c.makeNew)
            writeFile(newName, "new");
        EXPECT_EQ(renameFile(oldName, newName, c.replace), c.ok);
        if (c.oldAfter) {
            EXPECT_EQ(readFile(oldName), c.oldAfter);
        } else if (!c.sameName) {
            EXPECT_FALSE(nameExists(oldName));
        }
        if (c.newAfter) {
            EXPECT_EQ(readFile(newName), c.newAfter);
        } else {
            EXPECT_FALSE(nameExists(newName));
        }
    }
}

TEST_F(FileSystem, SymbolicLinks)
{
    // The target does not exist and is relative. It must be stored as given and come back
    // unchanged, not resolved to a full path.
    EXPECT_TRUE(makeSymbolicLink("some/target", at("link")));
    EXPECT_EQ(readSymbolicLink(at("link")), "some/target");
    // A link that is already there is kept, not replaced.
    EXPECT_FALSE(makeSymbolicLink("other", at("link")));
    writeFile(at("plain"), "x");
    // An empty result stands both for an entry that is no link and for a missing one.
    EXPECT_TRUE(readSymbolicLink(at("plain")).isEmpty());
    EXPECT_TRUE(readSymbolicLink(at("missing")).isEmpty());

    // A name outside ASCII checks that the target is encoded and decoded the same way.
    const QString unicode = QString::fromUtf8("ziel-é");
    EXPECT_TRUE(makeSymbolicLink(unicode, at("u")));
    EXPECT_EQ(readSymbolicLink(at("u")), unicode);
}

TEST_F(FileSystem, FileModificationTimeIsShiftedByTheZone)
{
    writeFile(at("f"), "x");
    const time_t stamp = 1600000000;
    struct utimbuf times = {stamp, stamp};
    // Sets the access and modification times to a known moment, so the result does not depend on
    // when the test runs.
    ASSERT_EQ(::utime(QFile::encodeName(at("f")).constData(), &times), 0);
    struct tm calendar;
    ASSERT_NE(::gmtime_r(&stamp, &calendar), nullptr);
    // The UTC calendar fields are read back by mktime as local time, which shifts the result by
    // the zone offset. In a zone one hour ahead of UTC, 1600000000 becomes 1599996400; in UTC it
    // stays the same.
    EXPECT_EQ(fileModificationTimeUtc(at("f")), qint64(::mktime(&calendar)));
    EXPECT_EQ(fileModificationTimeUtc(at("missing")), 0);
}

TEST_F(FileSystem, OpenStdioFile)
{
    FILE *out = openStdioFile(at("s.txt"), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_GE(std::fputs("line\n", out), 0);
    // Closing flushes the buffered text; reading the file before this could find it empty.
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(readFile(at("s.txt")), "line\n");
    EXPECT_EQ(openStdioFile(at("missing/s.txt"), "r"), nullptr);
}

TEST(FileSystemText, NormaliseSeparatorsTable)
{
    struct Case { const char *text; const char *normalised; };
    // Backslashes become slashes first, then one trailing slash is cut: "a\b\" turns into "a/b/"
    // and then "a/b". Only one is cut, so "a//" keeps a slash, and a lone "/" ends up empty.
    const Case cases[] = {
        {"a\\b\\", "a/b"},
        {"", ""},
        {"a//", "a/"},
        {"/", ""},
        {"c:\\x\\y.c", "c:/x/y.c"},
        {"plain", "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        normaliseSeparators(text);
        EXPECT_EQ(text.toStdString(), c.normalised);
    }
    EXPECT_EQ(portablePath("x\\y\\", false), "x/y");
    // With true, a relative name is also made absolute from the current directory.
    EXPECT_EQ(portablePath("rel/", true), QDir::currentPath() + "/rel");
    EXPECT_EQ(nativePath("a\\b/"), "a\\b/");
}

TEST_F(FileSystem, CompressedCopyRoundTrip)
{
    QByteArray data;
    // The values repeat every 251 bytes, and since 7 and 256 share no factor, the bytes within one
    // period all differ. The data is varied but still compresses.
    for (int i = 0; i < 300000; ++i)
        data.append(char((i % 251) * 7 % 256));
    writeFile(at("plain.bin"), data);
    ASSERT_TRUE(compressFile(at("plain.bin"), at("packed")));
    EXPECT_TRUE(isCompressedFile(at("packed")));
    EXPECT_FALSE(isCompressedFile(at("plain.bin")));

    const QByteArray packed = readFile(at("packed"));
    // The length is given because the bytes contain zeros, where a plain C string would end.
    EXPECT_EQ(packed.left(8), QByteArray("\x7A\xF4\x31\xB2\x01\x00\x00\x00", 8));
    // What follows the eight signature bytes is exactly the format of qCompress: a four-byte
    // big-endian length and then a zlib stream.
    EXPECT_EQ(qUncompress(packed.mid(8)), data);

    ASSERT_TRUE(uncompressFile(at("packed"), at("restored.bin")));
    EXPECT_EQ(readFile(at("restored.bin")), data);
}

TEST_F(FileSystem, CompressedCopyFailures)
{
    writeFile(at("empty"), "");
    EXPECT_FALSE(compressFile(at("empty"), at("out")));
    EXPECT_FALSE(compressFile(at("missing"), at("out")));
    // These three bytes match the start of the signature, so a check that compared only what it
    // could read would wrongly accept the file.
    writeFile(at("short"), "\x7A\xF4\x31");
    EXPECT_FALSE(isCompressedFile(at("short")));
    EXPECT_FALSE(isCompressedFile(at("missing")));
    EXPECT_FALSE(uncompressFile(at("short"), at("out")));

    writeFile(at("src"), "hello hello hello");
    ASSERT_TRUE(compressFile(at("src"), at("good")));
    const QByteArray good = readFile(at("good"));

    struct Case { const char *name; QByteArray bytes; };
    QByteArray damaged = good;
    // A zlib stream ends in a four-byte checksum, and this flips bits inside it.
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x55);
    QByteArray hugeLength = good;
    // Bytes 8 to 11 hold the unpacked length, high byte first. The text has 17 characters, so 00
    // 00 00 11 becomes FF FF 00 11, just under 4 GiB.
    hugeLength[8] = char(0xFF);
    hugeLength[9] = char(0xFF);
    QByteArray wrongLength = good;
    // Changes the low length byte from 17 to 18, while the stream still unpacks to 17 bytes.
    wrongLength[11] = char(wrongLength[11] + 1);
    const Case cases[] = {
        {"damaged stream", damaged},
        {"claimed length of 4 GiB", hugeLength},
        {"claimed length off by one", wrongLength},
        {"truncated stream", good.left(good.size() - 4)},
        {"signature only", good.left(8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(at("bad"), c.bytes);
        // Only the signature is looked at here, so a damaged file still counts as compressed; the
        // damage shows up when unpacking.
        EXPECT_TRUE(isCompressedFile(at("bad")));
        EXPECT_FALSE(uncompressFile(at("bad"), at("out")));
        // A failed unpacking must not leave a partial target behind.
        EXPECT_FALSE(nameExists(at("out")));
    }

    // A target that cannot be written is a failure, and the existing target stays.
    ASSERT_TRUE(QDir(root).mkpath("folder"));
    EXPECT_FALSE(compressFile(at("src"), at("folder")));
    EXPECT_FALSE(uncompressFile(at("good"), at("folder")));
    EXPECT_FALSE(compressFile(at("src"), at("src/inside")));
}
