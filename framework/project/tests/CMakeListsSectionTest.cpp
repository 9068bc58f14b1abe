/*
 * Checks that a marked part of a CMake file can be read into lists, edited and written back with
 * the text around it kept in place. The main tests write a file into a temporary folder, call read
 * with the two markers, work on the lists and compare the file after write. write is given no
 * markers, so it relies on what read left in the section.
 */
#include "project/CMakeListsSection.h"

#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QFile>

#include <string>

namespace {

const QString start = QStringLiteral("# atrium begin");
const QString end = QStringLiteral("# atrium end");

class CMakeListsSectionTest : public TemporaryFolderTest
{
protected:
    std::string contents(const QString &path)
    {
        // Opened without text translation, so the comparison is byte for byte. A file that cannot
        // be opened yields a text no case expects, so it cannot pass for an empty file.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
    }
};

TEST_F(CMakeListsSectionTest, SectionIsReadIntoListsAndRewritten)
{
    const struct
    {
        const char *name;
        QByteArray file;
        QStringList sources;
        QStringList others;
        // The sources block comes first, even when it is empty, then the options block if it has
        // entries, and last the lines that belong to no block. In the first case the options stood
        // before the sources, so the two swap places.
        std::string rewritten;
    } cases[] = {
        {"blocks in any order, blank lines dropped",
         "project(x)\n# atrium begin\ntarget_compile_options(app PRIVATE\n  -O2\n)\n\nset(A 1)\n"
         "target_sources(app PRIVATE\n  main.c\n  util.c\n)\n# atrium end\ntail()\n",
         {"  main.c", "  util.c"}, {"set(A 1)"},
         "project(x)\n# atrium begin\ntarget_sources(app PRIVATE\n  main.c\n  util.c\n)\n"
         "target_compile_options(app PRIVATE\n  -O2\n)\nset(A 1)\n# atrium end\ntail()\n"},
        {"no start marker: the section starts the file", "target_sources(app PRIVATE\na.c\n)\n# atrium end\n", {"a.c"}, {},
         "\ntarget_sources(app PRIVATE\na.c\n)\n# atrium end\n"},
        {"a closing parenthesis on the entry's line closes nothing",
         "# atrium begin\ntarget_sources(app PRIVATE\na.c)\nb.c\n)\nrest\n# atrium end\n", {"a.c)", "b.c"}, {"rest"},
         "# atrium begin\ntarget_sources(app PRIVATE\na.c)\nb.c\n)\nrest\n# atrium end\n"},
        {"indented block lines are ordinary lines",
         "# atrium begin\n  target_sources(app PRIVATE\n  )\n# atrium end\n", {}, {"  target_sources(app PRIVATE", "  )"},
         "# atrium begin\ntarget_sources(app PRIVATE\n)\n  target_sources(app PRIVATE\n  )\n# atrium end\n"},
        {"an end marker before the start marker is not the section's end",
         "# atrium end of notes\n# atrium begin\ntarget_sources(app PRIVATE\nx.c\n)\n# atrium end\n", {"x.c"}, {},
         "# atrium end of notes\n# atrium begin\ntarget_sources(app PRIVATE\nx.c\n)\n# atrium end\n"},
        {"bytes outside the section survive", QByteArray("# caf\xc3\xa9\n# atrium begin\n# atrium end") + QByteArray(1, '\0') + "junk", {}, {},
         "# caf\xc3\xa9\n# atrium begin\ntarget_sources(app PRIVATE\n)\n# atrium end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(at("CMakeLists.txt"), c.file);
        CMakeListsSection section;
        // A failed read or write ends the whole test, so later cases do not run; a wrong list is
        // reported and the loop goes on.
        ASSERT_TRUE(section.read(at("CMakeLists.txt"), start, end));
        EXPECT_EQ(section.sources(), c.sources);
        EXPECT_EQ(section.otherLines(), c.others);
        ASSERT_TRUE(section.write(at("CMakeLists.txt")));
        EXPECT_EQ(contents(at("CMakeLists.txt")), c.rewritten);
    }
}

TEST_F(CMakeListsSectionTest, SourcesAreAddedRelativeAndRemovedByPath)
{
    writeFile(at("proj/CMakeLists.txt"), "# atrium begin\ntarget_sources(app PRIVATE\n  src/main.c\n)\n# atrium end\n");
    CMakeListsSection section;
    ASSERT_TRUE(section.read(at("proj/CMakeLists.txt"), start, end));
    section.addSource(at("proj/CMakeLists.txt"), at("shared/util.c"));
    section.addSource(at("proj/CMakeLists.txt"), at("proj/src/new.c"));
    // The entry read from the file keeps its two leading spaces, while added paths become relative
    // to the CMake file's folder: shared/util.c seen from proj is ../shared/util.c.
    EXPECT_EQ(section.sources(), (QStringList{"  src/main.c", "../shared/util.c", "src/new.c"}));
    section.defines() << QStringLiteral("  NDEBUG");
    EXPECT_FALSE(section.removeSource(at("proj/CMakeLists.txt"), at("proj/gone.c")));
    // The absolute path has to match the indented relative entry.
    EXPECT_TRUE(section.removeSource(at("proj/CMakeLists.txt"), at("proj/src/main.c")));
    ASSERT_TRUE(section.write(at("proj/CMakeLists.txt")));
    EXPECT_EQ(contents(at("proj/CMakeLists.txt")),
              "# atrium begin\ntarget_sources(app PRIVATE\n../shared/util.c\nsrc/new.c\n)\n"
              "target_compile_definitions(app PRIVATE\n  NDEBUG\n)\n# atrium end\n");
}

TEST_F(CMakeListsSectionTest, AMissingFileLeavesEveryListEmpty)
{
    CMakeListsSection section;
    // Filled beforehand to show that a failed read clears old entries.
    section.sources() << QStringLiteral("old.c");
    EXPECT_FALSE(section.read(at("none/CMakeLists.txt"), start, end));
    EXPECT_TRUE(section.sources().isEmpty());
    EXPECT_FALSE(section.write(at("none/CMakeLists.txt"))) << "a folder that is not there";
}

} // namespace
