/*
 * Checks that AddressLineMap finds lines by address and addresses by line. Both tests add entries,
 * call sort and then query, in that order. The first covers small edge cases, the second a long
 * list.
 */
#include "debug/AddressLineMap.h"

#include <gtest/gtest.h>

TEST(AddressLineMapTest, LooksUpBothWaysAfterSorting)
{
    AddressLineMap map;
    // The entries are added out of order, by line as well as by address, so the lookups depend on
    // sort().
    map.add(6, 0x104, 2);
    map.add(5, 0x100, 4);
    map.add(9, 0x200, 0);
    map.sort();

    struct Case
    {
        std::uint32_t address;
        bool found;
        std::int32_t line;
    };
    const Case cases[] = {
        {0x104, true, 6},
        {0x100, true, 5},
        {0x102, false, 0}, // inside an entry that starts before it
        {0x200, false, 0}, // an entry without size
        {0x50, false, 0},
        {0xFFFFFFFF, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        std::int32_t line = -1;
        EXPECT_EQ(map.lineForAddress(c.address, line), c.found);
        // The line is compared only on success; a failed lookup may leave anything in it.
        if (c.found) {
            EXPECT_EQ(line, c.line);
        }
    }

    std::uint32_t address = 0;
    std::uint32_t size = 0;
    ASSERT_TRUE(map.addressForLine(6, address, size));
    EXPECT_EQ(address, 0x104u);
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(map.addressForLine(7, address, size));
    EXPECT_FALSE(map.addressForLine(10, address, size));
}

TEST(AddressLineMapTest, LongListingsKeepEveryEntry)
{
    AddressLineMap map;
    for (int i = 0; i < 5000; ++i)
        map.add(i, std::uint32_t(0x1000 + 4 * i), 4);
    map.sort();
    std::int32_t line = 0;
    // Entry 4321 starts at 4096 + 4 * 4321 = 21380, deep inside the list.
    ASSERT_TRUE(map.lineForAddress(0x1000 + 4 * 4321, line));
    EXPECT_EQ(line, 4321);
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    ASSERT_TRUE(map.addressForLine(4999, address, size));
    EXPECT_EQ(address, std::uint32_t(0x1000 + 4 * 4999));
}
