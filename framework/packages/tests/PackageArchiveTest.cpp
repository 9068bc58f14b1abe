#include "packages/PackageArchive.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

TEST(PackageArchiveTest, AddsMembersAndUpdatesThoseOfTheSameName)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString first = directory.filePath(QStringLiteral("a.c"));
    const QString second = directory.filePath(QStringLiteral("b.c"));
    ASSERT_TRUE(writeFile(first, "int a;\n"));
    ASSERT_TRUE(writeFile(second, "int bb;\n"));

    PackageArchive archive;
    EXPECT_EQ(archive.findFile(QStringLiteral("src/a.c")), nullptr);
    PackageArchiveMember *member = archive.addFile(first, QStringLiteral("src/a.c"));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->size, 7);
    EXPECT_NE(member->mode & 0400, 0u);
    EXPECT_EQ(archive.findFile(QStringLiteral("src/a.c")), member);
    EXPECT_EQ(archive.findFile(QStringLiteral("SRC/a.c")), nullptr) << "names are case-sensitive";

    EXPECT_EQ(archive.addFile(second, QStringLiteral("src/a.c")), member);
    EXPECT_EQ(archive.memberCount(), 1);
    EXPECT_EQ(member->sourcePath, second);
    EXPECT_EQ(member->size, 8);

    // Without a member name the path names the member.
    archive.addFile(second);
    EXPECT_NE(archive.findFile(second), nullptr);
    EXPECT_EQ(archive.memberCount(), 2);
}

TEST(PackageArchiveTest, UnreadableFileIsRefused)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString missing = directory.filePath(QStringLiteral("missing.c"));
    PackageArchive archive;
    try {
        archive.addFile(missing, QStringLiteral("missing.c"));
        FAIL() << "no exception";
    } catch (const HException &error) {
        EXPECT_EQ(error.text(), QStringLiteral("cannot read ") + missing);
    }
    EXPECT_EQ(archive.memberCount(), 0);
}

} // namespace
