/*
 * Tests loading, querying and saving a package description. The first test reads it from an
 * archive member, the second checks the error for a member that does not parse, and the third
 * takes a file through load, change, save and reload. The first and third share the same
 * description text, but each test builds its own objects and the files live in a temporary
 * directory. Expected failures arrive as HException, and the texts are compared because they must
 * name the member or the path.
 */
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"
#include "packages/PackageDescriptionFile.h"

#include "PackageArchiveTestSupport.h"

#include "base/HException.h"

#include <QDateTime>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The first package sits inside a group and a second one follows at the top level, so a test can
// tell which of them is read. The dependencies hold an empty item and a trailing separator on
// purpose of the list check.
const QByteArray description = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<packages>
  <group>
    <package name="board_support" version="1.02a" title="Board" amb_versions="20:4.0-4.99"
             dependencies="core;;cpu_support;" filetype="qoPackage" installation_directory="$(PackagesDir)/board"
             build_version="77" author="Maker">
      <history/>
    </package>
  </group>
  <package name="second"/>
</packages>
)";

TEST(PackageDescriptionFileTest, ReadsTheFirstPackageElementOfAnArchiveMember)
{
    PackageArchive archive;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1);
    // This member comes first and is XML too, yet the description must come from
    // xml/board_package.xml.
    archive.addData("<x/>", time, 0644, QStringLiteral("readme.xml"));
    archive.addData(description, time, 0644, QStringLiteral("xml/board_package.xml"));
    PackageDescriptionFile file;
    file.load(archive);
    EXPECT_EQ(file.name(), QStringLiteral("board_support"));
    EXPECT_EQ(file.version(), QStringLiteral("1.02a"));
    EXPECT_EQ(file.productVersions(), QStringLiteral("20:4.0-4.99"));
    EXPECT_EQ(file.installationDirectory(), QStringLiteral("$(PackagesDir)/board"));
    EXPECT_EQ(file.buildVersion(), QStringLiteral("77"));
    EXPECT_EQ(file.author(), QStringLiteral("Maker"));
    // The empty items of "core;;cpu_support;" are dropped, which leaves two names.
    EXPECT_EQ(file.dependencies(), (QStringList{"core", "cpu_support"}));
    EXPECT_TRUE(file.type().isEmpty());

    // An archive without a description leaves the document as it was.
    PackageArchive other;
    file.load(other);
    EXPECT_EQ(file.name(), QStringLiteral("board_support"));
}

TEST(PackageDescriptionFileTest, ParseErrorsNameTheMember)
{
    PackageArchive archive;
    archive.addData("<package name='x'>\n<unclosed>\n</package>\n", QDateTime::fromSecsSinceEpoch(1), 0644,
                    QStringLiteral("bad_package.xml"));
    PackageDescriptionFile file;
    try {
        file.load(archive);
        FAIL() << "loaded";
    } catch (const HException &error) {
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("cannot load package description file: bad_package.xml - ")))
            << error.message;
        EXPECT_TRUE(error.text().endsWith(QStringLiteral(":3"))) << error.message;
    }
}

TEST(PackageDescriptionFileTest, SavesAndReloads)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.xml"));
    writeWholeFile(source, description);
    PackageDescriptionFile file;
    file.loadFile(source);
    file.setName(QStringLiteral("renamed"));
    file.setFileType(QStringLiteral("qoArchive"));
    // Neither sub nor sub/dir exists yet, so save has to create them.
    const QString saved = dir.filePath(QStringLiteral("sub/dir/out.xml"));
    file.save(saved, false);
    PackageDescriptionFile again;
    again.loadFile(saved);
    EXPECT_EQ(again.name(), QStringLiteral("renamed"));
    EXPECT_EQ(again.fileType(), QStringLiteral("qoArchive"));
    // The history element has no setter in play here; finding it again shows that the whole
    // document is written, not just the changed attributes.
    EXPECT_EQ(again.document().elementsByTagName(QStringLiteral("history")).size(), 1);

    // No overwriting unless asked; the old file stays.
    const QByteArray before = readWholeFile(saved);
    try {
        file.save(saved, false);
        // ADD_FAILURE does not leave the test, so the comparison of the file's bytes still runs.
        ADD_FAILURE() << "overwrote";
    } catch (const HException &error) {
        EXPECT_EQ(error.text(), QStringLiteral("cannot overwrite package description file ") + saved);
    }
    EXPECT_EQ(readWholeFile(saved), before);
    file.setName(QStringLiteral("third"));
    file.save(saved, true);
    // The object already holds "renamed", so this also checks that a second load replaces the
    // first.
    again.loadFile(saved);
    EXPECT_EQ(again.name(), QStringLiteral("third"));

    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    try {
        again.loadFile(missing);
        ADD_FAILURE() << "loaded";
    } catch (const HException &error) {
        EXPECT_EQ(error.text(), QStringLiteral("cannot open package description file: ") + missing);
    }
}

} // namespace
