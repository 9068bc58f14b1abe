/*
 * Checks what load files share whatever their format: reading sections on demand, keeping the
 * entry point, merging sections into one block and dropping loaded copies. A load file fed from
 * memory stands in for a real one and counts its reads, which shows when the base class reads and
 * when it uses what it already holds.
 */
#include "debug/LoadFileInterface.h"

#include "base/HException.h"
#include "debug/StandardLoadFile.h"
#include "debug/StandardLoadFileSection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Placed
{
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

// A load file whose sections come from memory, counting how often it is read.
class MemoryLoadFile : public StandardLoadFile
{
public:
    explicit MemoryLoadFile(std::vector<Placed> placed, bool readable = true)
        : m_placed(std::move(placed))
        , m_readable(readable)
    {
    }

    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    // Counts failed attempts as well, and adds the sections in the order given, so any sorting
    // seen in the tests is done elsewhere.
    bool readSections() override
    {
        ++reads;
        if (!m_readable)
            return false;
        for (const Placed &p : m_placed)
            m_sections.add(new StandardLoadFileSection("s", p.address, std::uint32_t(p.bytes.size()), p.bytes.data()));
        return true;
    }

    int reads = 0;

private:
    std::vector<Placed> m_placed;
    bool m_readable;
};

} // namespace

TEST(LoadFileInterfaceTest, SectionsAreReadOnceUntilForgotten)
{
    MemoryLoadFile file({{0x200, {1}}, {0x100, {2}}});
    EXPECT_EQ(file.sections().count(), 2);
    EXPECT_EQ(file.sections().count(), 2);
    EXPECT_EQ(file.reads, 1);
    file.load();
    // load() has put the sections in address order without reading again. Forgetting them brings
    // back the order of the source, with 0x200 first, at the cost of a second read.
    EXPECT_EQ(file.sections().firstAddress(), 0x100u);
    file.forgetSections();
    EXPECT_EQ(file.sections().firstAddress(), 0x200u);
    EXPECT_EQ(file.reads, 2);
    EXPECT_FALSE(file.hasSymbols());
    EXPECT_EQ(file.symbolArgument(), 0u);
}

TEST(LoadFileInterfaceTest, UnreadableFileThrowsEveryTime)
{
    MemoryLoadFile file({}, false);
    // The second round shows that a failure is not remembered: the next call tries to read again
    // and throws again.
    for (int i = 0; i < 2; ++i) {
        try {
            file.sections();
            FAIL() << "no exception";
        } catch (const HException &e) {
            EXPECT_EQ(e.message, "cannot read sections from load file");
        }
    }
    EXPECT_EQ(file.reads, 2);
}

TEST(LoadFileInterfaceTest, EntryPointIsKept)
{
    MemoryLoadFile file({});
    EXPECT_FALSE(file.hasEntryPoint());
    file.setEntryPoint(0x20000000);
    EXPECT_TRUE(file.hasEntryPoint());
    EXPECT_EQ(file.entryPoint(), 0x20000000u);
}

TEST(LoadFileInterfaceTest, MergeFillsGapsAndLaterSectionsWin)
{
    // The result runs from 0x100 to 0x109, 10 bytes. The gap from 0x104 to 0x107 gets the filler,
    // and the 9 at 0x102 replaces the 3 because its section comes later in the list.
    MemoryLoadFile file({{0x100, {1, 2, 3, 4}}, {0x108, {5, 6}}, {0x102, {9}}});
    file.mergeContiguous(0xFF);
    LoadFileSections &s = file.sections();
    ASSERT_EQ(s.count(), 1);
    EXPECT_STREQ(s.at(0)->name(), "Contiguous section");
    EXPECT_EQ(s.at(0)->address(), 0x100u);
    ASSERT_EQ(s.at(0)->size(), 10u);
    const std::vector<std::uint8_t> expected = {1, 2, 9, 4, 0xFF, 0xFF, 0xFF, 0xFF, 5, 6};
    EXPECT_EQ(std::vector<std::uint8_t>(s.at(0)->data(false), s.at(0)->data(false) + 10), expected);
}

TEST(LoadFileInterfaceTest, MergeLeavesEmptyFilesAlone)
{
    MemoryLoadFile none({});
    none.mergeContiguous(0);
    EXPECT_EQ(none.sections().count(), 0);
    // Two sections without bytes span nothing, so they stay as they are and are not replaced by
    // one merged section.
    MemoryLoadFile emptyAtZero({{0, {}}, {0, {}}});
    emptyAtZero.mergeContiguous(0);
    EXPECT_EQ(emptyAtZero.sections().count(), 2);
}

TEST(LoadFileInterfaceTest, MergeReachesTheTopOfTheAddressSpace)
{
    // The upper section ends at 0x100000000, which wraps to 0 in 32 bits. Taken from 0xFFFFFFE0
    // the size must still come out as 32.
    MemoryLoadFile file({{0xFFFFFFF0, std::vector<std::uint8_t>(16, 7)}, {0xFFFFFFE0, {1}}});
    file.mergeContiguous(0);
    ASSERT_EQ(file.sections().count(), 1);
    EXPECT_EQ(file.sections().at(0)->address(), 0xFFFFFFE0u);
    EXPECT_EQ(file.sections().at(0)->size(), 32u);
    EXPECT_EQ(file.sections().at(0)->data(false)[31], 7);
}

TEST(LoadFileInterfaceTest, MergeRefusesSectionsFarApart)
{
    // Merging would need a block of 0xF0000001 bytes for two bytes of data. The refusal has to
    // come before the sections are touched, so both are still there.
    MemoryLoadFile file({{0x0, {1}}, {0xF0000000, {2}}});
    EXPECT_THROW(file.mergeContiguous(0), HException);
    EXPECT_EQ(file.sections().count(), 2);
}

TEST(LoadFileInterfaceTest, FreeAllDataDropsCopiesWithoutReading)
{
    MemoryLoadFile file({{0x100, {1, 2}}});
    file.freeAllData();
    EXPECT_EQ(file.reads, 0);
    LoadFileSectionInterface *s = file.sections().at(0);
    // Changes go to the loaded copy, which data(true) then returns. Freeing the copy brings back
    // the original 1, and the section pointer stays valid throughout.
    s->loadData()[0] = 0x55;
    EXPECT_EQ(s->data(true)[0], 0x55);
    file.freeAllData();
    EXPECT_EQ(s->data(true)[0], 1);
}
