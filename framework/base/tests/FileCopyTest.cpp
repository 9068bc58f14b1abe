/*
 * Checks copying of single files, folder trees and file attributes on real files in a temporary
 * folder. Each test builds its own small tree, runs one of the copy functions and then looks at
 * both the answer and what is on disk, since a failed copy must also leave the source whole and
 * must not recurse without end. The tree tests use symbolic links to reach cycles and overlaps
 * that plain path names do not show.
 */
#include "base/FileCopy.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

// A file that cannot be opened yields a marker text, so it is not mistaken for an empty file in a
// comparison.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Adds nothing to its base; it gives the tests their suite name along with the base's temporary
// folder.
class FileCopy : public TemporaryFolderTest
{
};

} // namespace

TEST_F(FileCopy, CopyFileKeepsBytesTimeAndMode)
{
    // The pattern repeats every 253 bytes, which does not fit blocks whose size is a power of two:
    // the second block of 4096 bytes starts with 4096 % 253 = 48. Swapped or repeated blocks would
    // therefore show.
    QByteArray data(300000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i % 253);
    writeFile(at("src.bin"), data);
    struct utimbuf times = {1500000000, 1500000000};
    ASSERT_EQ(::utime(QFile::encodeName(at("src.bin")).constData(), &times), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(at("src.bin")).constData(), 0640), 0);

    ASSERT_TRUE(QDir(root).mkdir("into"));
    // When the target is an existing folder, the file goes into it under its own name.
    ASSERT_TRUE(copyFile(at("src.bin"), at("into"), false));
    const QString copied = at("into/src.bin");
    EXPECT_EQ(readFile(copied), data);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(copied).constData(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1500000000);
    // The mask can only be read by setting another, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The copy gets the source's mode less the bits in the mask: 0640 stays 0640 under 022 and
    // becomes 0600 under 077.
    EXPECT_EQ(st.st_mode & 07777, 0640 & ~mask);
}

TEST_F(FileCopy, CopyFileFailures)
{
    writeFile(at("src"), "data");
    EXPECT_FALSE(copyFile(at("missing"), at("dst"), false));
    EXPECT_FALSE(copyFile(at("src"), at("no/such/dst"), false));
    // The last argument allows missing parent folders to be created; with false the same kind of
    // target fails, as above.
    EXPECT_TRUE(copyFile(at("src"), at("made/on/demand"), true));
    EXPECT_EQ(readFile(at("made/on/demand")), "data");

    // Copying a file onto itself must not truncate it.
    EXPECT_FALSE(copyFile(at("src"), at("./src"), false));
    // A folder as target means root/src here, which is the source itself once more.
    EXPECT_FALSE(copyFile(at("src"), root, false));
    EXPECT_EQ(readFile(at("src")), "data");
}

TEST_F(FileCopy, CopyDirectoryFollowsLinksAndSkipsHiddenNames)
{
    ASSERT_TRUE(QDir(root).mkpath("src/sub"));
    ASSERT_TRUE(QDir(root).mkpath("elsewhere"));
    ASSERT_TRUE(QDir(root).mkpath("dst"));
    writeFile(at("src/a.txt"), "a");
    writeFile(at("src/.hidden"), "h");
    writeFile(at("src/sub/b.txt"), "b");
    writeFile(at("elsewhere/e.txt"), "e");
    // Links are replaced by what they point to, so the copy does not depend on the source or on
    // folders outside it.
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("src/linked-folder")));
    ASSERT_TRUE(QFile::link(at("src/a.txt"), at("src/linked-file")));

    EXPECT_TRUE(copyDirectory(at("src"), at("dst")));
    EXPECT_EQ(readFile(at("dst/a.txt")), "a");
    EXPECT_EQ(readFile(at("dst/sub/b.txt")), "b");
    EXPECT_EQ(readFile(at("dst/linked-folder/e.txt")), "e");
    EXPECT_FALSE(QFileInfo(at("dst/linked-folder")).isSymLink());
    EXPECT_EQ(readFile(at("dst/linked-file")), "a");
    EXPECT_FALSE(QFileInfo(at("dst/linked-file")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(at("dst/.hidden")));

    // A second copy over the first merges into the existing folders.
    EXPECT_TRUE(copyDirectory(at("src"), at("dst")));
}

TEST_F(FileCopy, CopyDirectoryEndsOnALinkCycle)
{
    ASSERT_TRUE(QDir(root).mkpath("src/sub"));
    ASSERT_TRUE(QDir(root).mkpath("dst"));
    writeFile(at("src/sub/f"), "f");
    // The link leads back to the top, so following it blindly would go src/sub/up/sub/up and on.
    ASSERT_TRUE(QFile::link(at("src"), at("src/sub/up")));
    // The cycle makes the whole answer false, yet the ordinary file beside the link is still
    // copied.
    EXPECT_FALSE(copyDirectory(at("src"), at("dst")));
    EXPECT_EQ(readFile(at("dst/sub/f")), "f");
    EXPECT_FALSE(QFileInfo::exists(at("dst/sub/up/sub")));
}

TEST_F(FileCopy, CopyDirectoryRefusesToReadWhatItWrites)
{
    ASSERT_TRUE(QDir(root).mkpath("src/inner"));
    ASSERT_TRUE(QDir(root).mkpath("dst"));
    writeFile(at("src/f"), "f");
    // The target lies inside the source, so the walk would meet its own output; the check for
    // inner/inner shows that it did not start on that.
    EXPECT_FALSE(copyDirectory(at("src"), at("src/inner")));
    EXPECT_FALSE(copyDirectory(at("src"), at("src")));
    EXPECT_FALSE(QFileInfo::exists(at("src/inner/inner")));

    // A link in the source to the target would otherwise copy the growing target into itself.
    ASSERT_TRUE(QFile::link(at("dst"), at("src/to-target")));
    EXPECT_FALSE(copyDirectory(at("src"), at("dst")));
    EXPECT_FALSE(QFileInfo::exists(at("dst/to-target/to-target")));
}

TEST_F(FileCopy, CopyDirectoryFailures)
{
    ASSERT_TRUE(QDir(root).mkpath("src/sub"));
    ASSERT_TRUE(QDir(root).mkpath("dst"));
    writeFile(at("src/sub/x"), "x");
    // Blocks the creation of dst/sub, so the failure arises inside the tree and must still reach
    // the answer of the outer call.
    writeFile(at("dst/sub"), "a file where a folder belongs");
    writeFile(at("plain"), "p");
    EXPECT_FALSE(copyDirectory(at("src"), at("dst")));
    EXPECT_FALSE(copyDirectory(at("missing"), at("dst")));
    // The target folder has to exist beforehand; it is not created.
    EXPECT_FALSE(copyDirectory(at("src"), at("missing")));
    EXPECT_FALSE(copyDirectory(at("plain"), at("dst")));
    EXPECT_FALSE(copyDirectory(at("src"), at("plain")));
}

TEST_F(FileCopy, CopyFileAttributes)
{
    writeFile(at("a"), "a");
    writeFile(at("b"), "b");
    // The two fields are access and modification time; only the modification time is compared
    // below.
    struct utimbuf times = {1400000000, 1400000000};
    ASSERT_EQ(::utime(QFile::encodeName(at("a")).constData(), &times), 0);
    EXPECT_TRUE(copyFileAttributes(at("a"), at("b")));
    EXPECT_EQ(QFileInfo(at("b")).lastModified().toSecsSinceEpoch(), 1400000000);
    // Both files must exist: a missing source and a missing target each give false.
    EXPECT_FALSE(copyFileAttributes(at("missing"), at("b")));
    EXPECT_FALSE(copyFileAttributes(at("a"), at("missing")));
}
