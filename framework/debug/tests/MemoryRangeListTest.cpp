/*
 * Checks address ranges with inclusive bounds and the list that keeps them ordered by lower bound.
 * Adding a range can merge it with overlapping or adjoining ones of the same access, and queries
 * then search the list in order or follow a chain of ranges. Many cases sit at 0 and 0xFFFFFFFF,
 * where adding 1 wraps around in 32 bits.
 */
#include "debug/MemoryRangeList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The arguments of one MemoryRangeList::add() call, so that a case can list its calls in order.
struct Add
{
    std::uint32_t low;
    std::uint32_t high;
    std::int32_t access;
    bool merge;
};

using Bounds = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Bounds boundsOf(const MemoryRangeList &list)
{
    Bounds b;
    for (int i = 0; i < list.count(); ++i)
        b.emplace_back(list.at(i)->low(), list.at(i)->high());
    return b;
}

} // namespace

TEST(MemoryRangeListTest, RangeOrdersItsBoundsAndCopiesItsName)
{
    std::string name = "flash";
    MemoryRange r(0x2000, 0x1000, MemoryRange::ReadOnly, name.c_str());
    name = "changed";
    EXPECT_EQ(r.low(), 0x1000u);
    EXPECT_EQ(r.high(), 0x2000u);
    // Both ends belong to the range: 0x2000 - 0x1000 + 1 = 0x1001.
    EXPECT_EQ(r.length(), 0x1001u);
    EXPECT_STREQ(r.name(), "flash");
    // The full space has 0x100000000 bytes, which wraps to 0 in 32 bits, so a length of 0 does not
    // mean an empty range.
    EXPECT_EQ(MemoryRange(0, 0xFFFFFFFF, 0).length(), 0u);
    EXPECT_EQ(MemoryRange(1, 2, 0).name(), nullptr);
    EXPECT_TRUE(r.containsRange(0x1000, 0x2000));
    EXPECT_FALSE(r.containsRange(0x1000, 0x2001));
    // One shared address is enough to overlap; starting one higher, the ranges merely adjoin.
    EXPECT_TRUE(r.overlaps(MemoryRange(0x2000, 0x3000, 0)));
    EXPECT_FALSE(r.overlaps(MemoryRange(0x2001, 0x3000, 0)));
}

TEST(MemoryRangeListTest, AddMergesOverlappingAndAdjoiningRangesOfOneAccess)
{
    struct Case
    {
        const char *what;
        std::vector<Add> adds;
        Bounds expected;
    };
    // In the bridging case 0x1800 to 0x30FF reaches into both earlier ranges, so the three
    // collapse into 0x1000 to 0x3FFF. The two cases at the ends of the address space guard against
    // wrapping: 0xFFFFFFFF + 1 is 0, yet a range ending at the top does not adjoin one starting at
    // 0.
    const Case cases[] = {
        {"adjoining, merged", {{0x1000, 0x1FFF, 0, true}, {0x2000, 0x2FFF, 0, true}}, {{0x1000, 0x2FFF}}},
        {"adjoining below, merged", {{0x2000, 0x2FFF, 0, true}, {0x1000, 0x1FFF, 0, true}}, {{0x1000, 0x2FFF}}},
        {"adjoining, other access", {{0x1000, 0x1FFF, 0, true}, {0x2000, 0x2FFF, 1, true}},
         {{0x1000, 0x1FFF}, {0x2000, 0x2FFF}}},
        {"adjoining, no merge", {{0x1000, 0x1FFF, 0, false}, {0x2000, 0x2FFF, 0, false}},
         {{0x1000, 0x1FFF}, {0x2000, 0x2FFF}}},
        {"bridging two", {{0x1000, 0x1FFF, 0, true}, {0x3000, 0x3FFF, 0, true}, {0x1800, 0x30FF, 0, true}},
         {{0x1000, 0x3FFF}}},
        {"overlap of another access stays", {{0x1000, 0x1FFF, 1, true}, {0x1800, 0x27FF, 0, true}},
         {{0x1000, 0x1FFF}, {0x1800, 0x27FF}}},
        {"top never extends upwards", {{0x0, 0x0, 0, true}, {0xFFFFFF00, 0xFFFFFFFF, 0, true}},
         {{0x0, 0x0}, {0xFFFFFF00, 0xFFFFFFFF}}},
        {"zero never extends downwards", {{0xFFFFFF00, 0xFFFFFFFF, 0, true}, {0x0, 0xFF, 0, true}},
         {{0x0, 0xFF}, {0xFFFFFF00, 0xFFFFFFFF}}},
        {"kept in order of low", {{0x3000, 0x30FF, 0, false}, {0x1000, 0x10FF, 0, false}, {0x2000, 0x20FF, 0, false}},
         {{0x1000, 0x10FF}, {0x2000, 0x20FF}, {0x3000, 0x30FF}}},
        {"equal low, newer first", {{0x1000, 0x10FF, 0, false}, {0x1000, 0x1FFF, 0, false}},
         {{0x1000, 0x1FFF}, {0x1000, 0x10FF}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRangeList list;
        for (const Add &a : c.adds)
            list.add(a.low, a.high, a.access, a.merge);
        EXPECT_EQ(boundsOf(list), c.expected);
    }
}

TEST(MemoryRangeListTest, FindContainingTakesTheFirstInListOrder)
{
    MemoryRangeList list;
    list.add(0x2000, 0x2FFF, 0, false, "second");
    // Added later but placed first, because its lower bound is smaller. Both ranges contain
    // 0x2800, so the name shows which one the search met first.
    list.add(0x1000, 0x2FFF, 0, false, "first");
    ASSERT_NE(list.findContaining(0x2800), nullptr);
    EXPECT_STREQ(list.findContaining(0x2800)->name(), "first");
    EXPECT_EQ(list.findContaining(0x3000), nullptr);
    EXPECT_EQ(list.findContaining(0xFFF), nullptr);
    // The bounds may be given in either order.
    EXPECT_STREQ(list.findRangeContaining(0x2FFF, 0x1000)->name(), "first");
    EXPECT_EQ(list.findRangeContaining(0x2000, 0x3000), nullptr);
}

TEST(MemoryRangeListTest, CoversFollowsChainsOfOneAccess)
{
    struct Case
    {
        const char *what;
        std::vector<Add> adds;
        std::uint32_t a;
        std::uint32_t b;
        bool expected;
    };
    // In the three-link case the walk starts inside the first range, continues at 0x2000 and
    // 0x3000, and ends at 0x3800 in the last. The gap case lacks just the address 0x2000. For the
    // whole space, stepping past 0xFFFFFFFF would wrap to 0, so the end must be recognised before
    // that step.
    const Case cases[] = {
        {"one range", {{0x1000, 0x1FFF, 0, false}}, 0x1FFF, 0x1000, true},
        {"adjoining chain", {{0x1000, 0x1FFF, 0, false}, {0x2000, 0x2FFF, 0, false}}, 0x1000, 0x2FFF, true},
        {"three links", {{0x1000, 0x1FFF, 0, false}, {0x2000, 0x2FFF, 0, false}, {0x3000, 0x3FFF, 0, false}},
         0x1800, 0x3800, true},
        {"accesses differ", {{0x1000, 0x1FFF, 0, false}, {0x2000, 0x2FFF, 1, false}}, 0x1000, 0x2FFF, false},
        {"gap", {{0x1000, 0x1FFF, 0, false}, {0x2001, 0x2FFF, 0, false}}, 0x1000, 0x2FFF, false},
        {"start outside", {{0x1000, 0x1FFF, 0, false}}, 0xFFF, 0x1000, false},
        {"empty list", {}, 0, 0, false},
        {"whole space", {{0, 0xFFFFFFFF, 0, false}}, 0, 0xFFFFFFFF, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRangeList list;
        for (const Add &a : c.adds)
            list.add(a.low, a.high, a.access, a.merge);
        EXPECT_EQ(list.covers(c.a, c.b), c.expected);
    }
}

TEST(MemoryRangeListTest, OverlapsBetweenLists)
{
    MemoryRangeList a;
    a.add(0x1000, 0x1FFF, 0, false);
    a.add(0x4000, 0x4FFF, 0, false);
    MemoryRangeList b;
    b.add(0x2000, 0x3FFF, 1, false);
    EXPECT_FALSE(a.overlaps(b));
    EXPECT_FALSE(b.overlaps(a));
    // The new range reaches 0x4000, the first address of a's second range. The accesses differ
    // between the lists, so overlap does not depend on them.
    b.add(0x3FFF, 0x4000, 1, false);
    EXPECT_TRUE(a.overlaps(b));
    EXPECT_TRUE(b.overlaps(a));
    MemoryRangeList empty;
    EXPECT_FALSE(a.overlaps(empty));
}

TEST(MemoryRangeListTest, SpanCountAndClear)
{
    MemoryRangeList list;
    EXPECT_EQ(list.span(true), 0u);
    EXPECT_EQ(list.span(false), 0u);
    list.add(0x3000, 0x30FF, 0, false);
    list.add(0x1000, 0x10FF, 0, false);
    EXPECT_EQ(list.count(), 2);
    // With true the span runs from the lowest to the highest address, gap included: 0x30FF -
    // 0x1000 + 1 = 0x2100. With false the lengths are added: 0x100 + 0x100 = 0x200.
    EXPECT_EQ(list.span(true), 0x2100u);
    EXPECT_EQ(list.span(false), 0x200u);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.findContaining(0x1000), nullptr);
}
