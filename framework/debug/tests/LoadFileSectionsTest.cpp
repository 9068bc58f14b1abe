/*
 * Checks the two kinds of section and the container that holds them. A standard section borrows
 * the caller's bytes until a private copy is made, while an expanding one owns storage that grows.
 * The container answers address queries in list order, sums sizes, and turns its sections into
 * inclusive address ranges. It also keeps a second list of sections that it does not own.
 */
#include "debug/LoadFileSections.h"

#include "debug/ExpandingLoadFileSection.h"
#include "debug/MemoryRangeList.h"
#include "debug/StandardLoadFileSection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::uint8_t bytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace

TEST(LoadFileSectionsTest, StandardSectionBorrowsBytesAndCopiesOnLoad)
{
    std::string name = "text";
    StandardLoadFileSection s(name.c_str(), 0x100, 4, bytes);
    // Changing the string after construction shows that the section holds its own copy of the
    // name.
    name = "x";
    EXPECT_STREQ(s.name(), "text");
    EXPECT_EQ(s.data(true), bytes);
    std::uint8_t *copy = s.loadData();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, bytes);
    EXPECT_EQ(std::memcmp(copy, bytes, 4), 0);
    copy[0] = 0xAA;
    // A second loadData() returns the existing copy instead of a fresh one, so the edit to its
    // first byte survives. data(true) prefers that copy, while data(false) still gives the
    // borrowed bytes.
    EXPECT_EQ(s.loadData(), copy);
    EXPECT_EQ(s.data(true), copy);
    EXPECT_EQ(s.data(false), bytes);
    // Dropping the copy makes data(true) fall back to the borrowed array, which the edit never
    // reached.
    s.freeData();
    EXPECT_EQ(s.data(true), bytes);
    EXPECT_EQ(bytes[0], 0);
}

TEST(LoadFileSectionsTest, EqualsComparesPlacementAndBytes)
{
    const std::uint8_t other[4] = {0, 1, 2, 3};
    const std::uint8_t different[4] = {0, 1, 2, 4};
    StandardLoadFileSection a("a", 0x100, 4, bytes);
    // The names differ on purpose: equality looks at address, size and bytes.
    EXPECT_TRUE(a.equals(StandardLoadFileSection("b", 0x100, 4, other)));
    EXPECT_FALSE(a.equals(StandardLoadFileSection("b", 0x100, 4, different)));
    EXPECT_FALSE(a.equals(StandardLoadFileSection("b", 0x104, 4, other)));
    EXPECT_FALSE(a.equals(StandardLoadFileSection("b", 0x100, 3, other)));
    // A section with bytes never equals one without here, but two without bytes are equal when
    // address and size match.
    EXPECT_FALSE(a.equals(StandardLoadFileSection("b", 0x100, 4, nullptr)));
    EXPECT_TRUE(StandardLoadFileSection("a", 0, 4, nullptr).equals(StandardLoadFileSection("b", 0, 4, nullptr)));
}

TEST(LoadFileSectionsTest, ExpandingSectionKeepsItsBytesWhileGrowing)
{
    ExpandingLoadFileSection s("", 0x20);
    EXPECT_EQ(s.size(), 0u);
    for (int i = 0; i < 100; ++i)
        *s.grow(1) = std::uint8_t(i);
    // The 100 earlier bytes must still be readable after this larger step; the three new ones take
    // offsets 100 to 102.
    std::uint8_t *more = s.grow(3);
    std::memset(more, 0xEE, 3);
    ASSERT_EQ(s.size(), 103u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.data(false)[i], i);
    EXPECT_EQ(s.data(false)[102], 0xEE);
}

TEST(LoadFileSectionsTest, ContainerQueries)
{
    LoadFileSections sections;
    EXPECT_EQ(sections.firstAddress(), 0u);
    EXPECT_EQ(sections.findSection(0, 0), nullptr);
    sections.add(new StandardLoadFileSection("b", 0x200, 8, bytes));
    sections.add(new StandardLoadFileSection("a", 0x100, 4, bytes));
    sections.add(new StandardLoadFileSection("c", 0x204, 16, bytes));
    // 8 + 4 + 16 = 28: the sizes are simply added, so the addresses 0x204 to 0x207, shared by b
    // and c, count twice.
    EXPECT_EQ(sections.totalSize(), 28u);
    // This is the address of the first section in the list, not the lowest one; it becomes 0x100
    // after sortByAddress().
    EXPECT_EQ(sections.firstAddress(), 0x200u);

    struct Case
    {
        std::uint32_t address;
        std::uint32_t length;
        const char *expected;
    };
    // One section must hold the whole run. In the last case 0xFFFFFFFF + 2 wraps to 1 in 32 bits,
    // and that must not produce a match.
    const Case cases[] = {
        {0x100, 0, "a"},
        {0x100, 4, "a"},
        {0x101, 4, nullptr}, // runs past the end of a and is not continued into another
        {0x204, 4, "b"},     // first in list order
        {0x206, 4, "c"},     // crosses the end of b
        {0x104, 0, "a"},     // the end address of a run of length 0
        {0x300, 1, nullptr},
        {0xFFFFFFFF, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.length);
        const LoadFileSectionInterface *s = sections.findSection(c.address, c.length);
        if (!c.expected)
            EXPECT_EQ(s, nullptr);
        else
            EXPECT_STREQ(s ? s->name() : "(none)", c.expected);
    }

    sections.sortByAddress();
    EXPECT_EQ(sections.firstAddress(), 0x100u);
    EXPECT_STREQ(sections.at(2)->name(), "c");

    MemoryRangeList ranges;
    sections.collectRanges(ranges);
    ASSERT_EQ(ranges.count(), 3);
    EXPECT_EQ(ranges.at(0)->low(), 0x100u);
    EXPECT_EQ(ranges.at(0)->high(), 0x103u);
    // Range ends are inclusive: 0x204 + 16 - 1 = 0x213. The overlapping b and c still give
    // separate ranges.
    EXPECT_EQ(ranges.at(2)->high(), 0x213u);

    sections.deleteAll();
    EXPECT_EQ(sections.count(), 0);
    EXPECT_EQ(sections.totalSize(), 0u);
}

TEST(LoadFileSectionsTest, EmptySectionsHoldNoRange)
{
    LoadFileSections sections;
    sections.add(new StandardLoadFileSection("empty", 0, 0, nullptr));
    sections.add(new StandardLoadFileSection("top", 0xFFFFFFF0, 16, bytes));
    MemoryRangeList ranges;
    sections.collectRanges(ranges);
    // The empty section is left out, since an inclusive range cannot express zero bytes: 0 + 0 - 1
    // would wrap to 0xFFFFFFFF.
    ASSERT_EQ(ranges.count(), 1);
    EXPECT_EQ(ranges.at(0)->low(), 0xFFFFFFF0u);
    EXPECT_EQ(ranges.at(0)->high(), 0xFFFFFFFFu);
    // A section that ends at the top of the address space still holds its last byte.
    EXPECT_NE(sections.findSection(0xFFFFFFFF, 1), nullptr);
}

TEST(LoadFileSectionsTest, OtherListIsNotOwned)
{
    // This section lives on the stack and outlives the container, so deletion by the container
    // would destroy it twice.
    StandardLoadFileSection kept("kept", 0x10, 4, bytes);
    {
        LoadFileSections sections;
        sections.addOther(&kept);
        EXPECT_EQ(sections.otherTotalSize(), 4u);
        EXPECT_EQ(sections.totalSize(), 0u);
    }
    EXPECT_STREQ(kept.name(), "kept");
}
