/*
 * Checks a cache that hands out shared memory maps by file path and reads a map again when its
 * file, an imported file, the macros or the preprocess flag has changed. The fixture writes a main
 * file that imports a second one, so both kinds of file change can be tried. Callers share
 * ownership of what they receive, so a map stays whole after the cache has replaced or dropped it.
 */
#include "project/MemoryMapCache.h"

#include "base/Path.h"
#include "project/MemoryMap.h"
#include "project/MemoryMapElement.h"
#include "properties/PropertyClassList.h"
#include "ProjectTreeFixture.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Moves a file's modification time, so freshness tests need no waiting.
void touch(const QString &path)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(5), QFileDevice::FileModificationTime));
}

class MemoryMapCacheTest : public ::testing::Test
{
public:
    // Public because the case lambdas reach it through a MemoryMapCacheTest reference, which
    // protected access would refuse.
    QString path(const QString &name) const { return dir.filePath(name); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PropertyClassList::setGlobal(&list);
        // The macro in the segment name shows how the file was read: RAM with Name=RAM and
        // preprocessing, $(Name) without.
        writeFile(path("map.xml"), "<Root><Import filename=\"part.xml\" /><MemorySegment name=\"$(Name)\" start=\"0x100\" /></Root>");
        writeFile(path("part.xml"), "<RegisterGroup name=\"UART\" start=\"0x4000\" />");
    }
    void TearDown() override { PropertyClassList::setGlobal(previous); }

    QTemporaryDir dir;
    // Set while the fixture is constructed, before SetUp replaces the global list, so TearDown can
    // put the earlier one back.
    PropertyClassList *previous = PropertyClassList::global();
    PropertyClassList list;
    MemoryMapCache cache;
};

TEST_F(MemoryMapCacheTest, ReusesOrRereads)
{
    struct Case {
        const char *name;
        std::function<void(MemoryMapCacheTest &)> change;
        QString macros;
        bool preprocess;
        bool reused;
    } cases[] = {
        {"same file and macros", [](MemoryMapCacheTest &) {}, "Name=RAM", true, true},
        {"main file modified", [](MemoryMapCacheTest &t) { touch(t.path("map.xml")); }, "Name=RAM", true, false},
        {"imported file modified", [](MemoryMapCacheTest &t) { touch(t.path("part.xml")); }, "Name=RAM", true, false},
        {"other macros", [](MemoryMapCacheTest &) {}, "Name=ROM", true, false},
        {"read without preprocessing", [](MemoryMapCacheTest &) {}, "Name=RAM", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the first call could get the map of the case before.
        cache.clear();
        std::shared_ptr<MemoryMap> first = cache.memoryMap(Path(path("map.xml")), "Name=RAM", true);
        ASSERT_NE(first, nullptr);
        c.change(*this);
        std::shared_ptr<MemoryMap> second = cache.memoryMap(Path(path("map.xml")), c.macros, c.preprocess);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, c.reused);
        // Macros and the preprocess flag are not part of the key, so a second read replaces the
        // entry instead of adding one.
        EXPECT_EQ(cache.count(), 1);
        EXPECT_EQ(second->macroDefinitions, c.macros);
        // The map the caller got first is still whole, whatever the cache did.
        ASSERT_NE(first->findSegment("RAM"), nullptr);
        EXPECT_EQ(first->findSegment("RAM")->start(), 0x100u);
    }
}

TEST_F(MemoryMapCacheTest, KeyIsTheCleanedPath)
{
    std::shared_ptr<MemoryMap> first = cache.memoryMap(Path(path("map.xml")), QString(), false);
    // The folder "sub" does not exist, so only cleaning the path text leads to the same file.
    std::shared_ptr<MemoryMap> second = cache.memoryMap(Path(path("sub/../map.xml")), QString(), false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.count(), 1);
}

TEST_F(MemoryMapCacheTest, AHeldMapSurvivesAReloadWithNewContents)
{
    std::shared_ptr<MemoryMap> held = cache.memoryMap(Path(path("map.xml")), "Name=RAM", true);
    ASSERT_NE(held, nullptr);
    // A weak pointer does not keep the map alive, so it can tell whether the cache still holds the
    // old one.
    std::weak_ptr<MemoryMap> watch = held;
    writeFile(path("map.xml"), "<Root><MemorySegment name=\"NEW\" start=\"0x200\" /></Root>");
    // The rewrite may fall within the same clock tick as the first write, so the time is moved on
    // explicitly.
    touch(path("map.xml"));

    std::shared_ptr<MemoryMap> fresh = cache.memoryMap(Path(path("map.xml")), "Name=RAM", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, held);
    EXPECT_NE(fresh->findSegment("NEW"), nullptr);
    EXPECT_EQ(held->findSegment("NEW"), nullptr);
    ASSERT_NE(held->findSegment("RAM"), nullptr);
    EXPECT_EQ(held->rootElement()->firstChild->parent, held->root);
    // Once the caller lets go the old map is freed; the cache kept only the new one.
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(MemoryMapCacheTest, UnreadableFilesKeepNoEntry)
{
    // Puts an entry in the cache first, so the count of 0 below proves that a failed read removes
    // it.
    std::shared_ptr<MemoryMap> held = cache.memoryMap(Path(path("map.xml")), QString(), false);
    ASSERT_NE(held, nullptr);
    const struct {
        const char *name;
        QByteArray text; // empty: the file is removed
        const char *error;
    } cases[] = {
        {"removed", QByteArray(), "couldn't read %1/map.xml"},
        {"bad start", "<Root>\n<MemorySegment name=\"X\" start=\"0xZZ\" />\n</Root>",
         "%1/map.xml:2: MemorySegment \"X\": start \"0xZZ\": 'Z' is not a valid hexadecimal digit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.isEmpty())
            QFile::remove(path("map.xml"));
        else {
            writeFile(path("map.xml"), c.text);
            touch(path("map.xml"));
        }
        QString error;
        EXPECT_EQ(cache.memoryMap(Path(path("map.xml")), QString(), false, &error), nullptr);
        EXPECT_EQ(error, QString::fromUtf8(c.error).arg(dir.path()));
        EXPECT_EQ(cache.count(), 0);
    }
    // The stale map is still the holder's.
    EXPECT_NE(held->findSegment("$(Name)"), nullptr);
}

TEST_F(MemoryMapCacheTest, TheProjectSystemKeepsOneCache)
{
    TreeTestProjectSystem system;
    std::shared_ptr<MemoryMap> first = system.memoryMap(Path(path("map.xml")), "Name=RAM", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(system.memoryMap(Path(path("map.xml")), "Name=RAM", true), first);
    EXPECT_EQ(system.memoryMapCache().count(), 1);
    QString error;
    EXPECT_EQ(system.memoryMap(Path(path("none.xml")), QString(), false, &error), nullptr);
    EXPECT_EQ(error, "couldn't read " + path("none.xml"));
    // A failed read of another path leaves the existing entry alone.
    EXPECT_EQ(system.memoryMapCache().count(), 1);
}

} // namespace
