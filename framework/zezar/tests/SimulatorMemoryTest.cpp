/*
 * Tests the simulator's memory from the outside in: first how region descriptions are read and
 * refused, then how an address finds its region at edges, overlaps and the mirror at 0, and last
 * the regions themselves. Most tests configure a fresh memory from texts and probe it with single
 * accesses; the last three build regions directly to see byte order, page allocation and aliasing.
 */
#include "zezar/AliasedMemoryRegion.h"
#include "zezar/SparseMemoryRegion.h"
#include "zezar/StandardARMSimulatorMemoryImpl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

std::uint8_t byteAt(StandardARMSimulatorMemoryImpl &memory, std::uint32_t address)
{
    // The start value is none of the bytes the tests expect, so a read that leaves it alone cannot
    // pass by chance.
    std::uint8_t value = 0x5A;
    EXPECT_TRUE(memory.readByte(address, value)) << std::hex << address;
    return value;
}

// Covers both ways to describe a region. A type with separate address and size takes C-style
// numbers: 0x20000000, 536870912 and octal 04000000000 are the same address. A single text takes
// hex with or without 0x, spaces or commas between the numbers, and an optional fill byte.
TEST(SimulatorMemory, FillBytesByDescription)
{
    struct Case
    {
        QList<QByteArray> descriptions;
        std::uint32_t address;
        std::uint8_t fill;
        // The expected values show the grouping: RAM and RWX give 1, ROM and RX give 2, RW gives
        // 3.
        std::uint32_t kind;
    };
    const Case cases[] = {
        {{"RAM", "0x20000000", "0x1000"}, 0x20000010, 0xCD, 1},
        {{"ROM", "536870912", "4096"}, 0x20000010, 0xFF, 2},
        {{"ROM", "04000000000", "010000"}, 0x20000010, 0xFF, 2},
        {{"RX 0x20000000 0x1000"}, 0x20000010, 0x00, 2},
        {{"RWX 20000000 1000"}, 0x20000010, 0x00, 1},
        {{"RW 0x20000000,,0x1000"}, 0x20000010, 0x00, 3},
        {{"RW 0x20000000 0x1000 AA"}, 0x20000010, 0xAA, 3},
        {{"RWX 20000000,8000,ff"}, 0x20007FFF, 0xFF, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descriptions.join('|').toStdString());
        StandardARMSimulatorMemoryImpl memory;
        ASSERT_TRUE(memory.configure(true, c.descriptions));
        // Nothing was written, so this reads the fill: 0xCD for RAM, 0xFF for ROM, and 0 for a
        // single text that names none.
        EXPECT_EQ(byteAt(memory, c.address), c.fill);
        ASSERT_FALSE(memory.entries().empty());
        // The first entry is the described region; the mirror at 0 comes on top of it.
        EXPECT_EQ(memory.entries().front().region->kind(), c.kind);
    }
}

TEST(SimulatorMemory, RefusedDescriptions)
{
    struct Case
    {
        QList<QByteArray> descriptions;
        // Regions that remain after configure has failed, which does not undo the ones it has
        // already built.
        int regionsBuilt;
    };
    const Case cases[] = {
        {{"FLASH"}, 0},
        {{"RAM", "0x1000"}, 0},
        {{"RAM", "0x1000", "size"}, 0},
        {{"RAM", "0x1000", "-4"}, 0},
        {{"RX 0x1000"}, 0},                    // no size
        {{"RX 0x1000 0"}, 0},                  // empty
        {{"RW 0xFFFFF000 0x2000"}, 0},         // runs past the top
        {{"RAM", "0xFFFFFFFF", "2"}, 0},
        {{"RW 0x100000000 0x10"}, 0},
        {{"RW 0x1000 0x10 0x100"}, 0},         // fill above a byte
        {{"RW 0x1000 0x10 0 7"}, 0},           // a fourth number
        {{"RW 0x1000 0x10g"}, 0},
        {{"RX 0x0 0x1000", "RAM"}, 1},         // the regions before the bad one stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descriptions.join('|').toStdString());
        StandardARMSimulatorMemoryImpl memory;
        EXPECT_FALSE(memory.configure(true, c.descriptions));
        EXPECT_EQ(static_cast<int>(memory.entries().size()), c.regionsBuilt);
    }
}

TEST(SimulatorMemory, RegionAtTopOfAddressSpace)
{
    StandardARMSimulatorMemoryImpl memory;
    // The end is exactly 0x100000000, one past the last address, and still allowed. A size
    // computed in 32 bits would wrap to an end of 0 here.
    ASSERT_TRUE(memory.configure(true, {"RW 0xFFFFF000 0x1000"}));
    EXPECT_TRUE(memory.writeWord(0xFFFFFFFC, 0x11223344));
    std::uint32_t word = 0;
    EXPECT_TRUE(memory.readWord(0xFFFFFFFC, word));
    EXPECT_EQ(word, 0x11223344u);
    // An access that would wrap to address 0 is outside, not at the bottom (where the mirror is).
    EXPECT_FALSE(memory.writeWord(0xFFFFFFFE, 1));
    // The second entry is the mirror at 0, so the write to 0 shows up at 0xFFFFF000.
    EXPECT_EQ(memory.entries().size(), 2u);
    EXPECT_TRUE(memory.writeWord(0, 0x55667788));
    EXPECT_TRUE(memory.readWord(0xFFFFF000, word));
    EXPECT_EQ(word, 0x55667788u);
}

TEST(SimulatorMemory, AccessAcrossRegionEnd)
{
    StandardARMSimulatorMemoryImpl memory;
    ASSERT_TRUE(memory.configure(true, {"RAM", "0x1000", "0x100", "RAM", "0x1100", "0x100"}));
    // The half word fills 0x10FE and 0x10FF, the last two bytes of the first region. A word would
    // also need 0x1100, and adjoining regions are not joined for a single access.
    EXPECT_TRUE(memory.writeHalf(0x10FE, 0xBEEF));
    EXPECT_FALSE(memory.writeWord(0x10FE, 0x11223344));
    std::uint16_t half = 0;
    EXPECT_TRUE(memory.readHalf(0x10FE, half));
    EXPECT_EQ(half, 0xBEEF);
    std::uint32_t word = 0;
    EXPECT_FALSE(memory.readWord(0x10FE, word));
    std::array<std::uint8_t, 4> block{};
    // Unlike the word, a block read may cross the end: it gives the half word low byte first, then
    // two bytes of 0xCD.
    EXPECT_TRUE(memory.readBlock(0x10FE, 4, block.data()));
    EXPECT_EQ(block, (std::array<std::uint8_t, 4>{0xEF, 0xBE, 0xCD, 0xCD}));
    const std::uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(memory.writeBlock(0x10FE, 4, data));
    // The address is 0x1300, past the end of the second region at 0x1200.
    EXPECT_FALSE(memory.readBlock(0x0FFF + 0x301, 4, block.data()));
}

TEST(SimulatorMemory, MirrorOfFirstSegmentAtZero)
{
    StandardARMSimulatorMemoryImpl memory;
    ASSERT_TRUE(memory.configure(true, {"RX 0x08000000 0x10000", "RWX 0x20000000 0x4000"}));
    // Two segments and the mirror of the first.
    ASSERT_EQ(memory.entries().size(), 3u);
    // Such a write succeeds on an RX region too, which is what lets a program be loaded into it.
    EXPECT_TRUE(memory.writeByte(0x08000100, 0x42));
    EXPECT_EQ(byteAt(memory, 0x100), 0x42);
    EXPECT_TRUE(memory.writeByte(0x100, 0x43));
    EXPECT_EQ(byteAt(memory, 0x08000100), 0x43);
    std::uint8_t byte = 0;
    // The mirror is as long as its segment, so 0x10000 is the first address behind it.
    EXPECT_FALSE(memory.readByte(0x10000, byte));

    StandardARMSimulatorMemoryImpl atZero;
    ASSERT_TRUE(atZero.configure(true, {"RX 0x0 0x40000", "RWX 0x20000000 0x10000"}));
    // A first segment that already starts at 0 gets no mirror.
    EXPECT_EQ(atZero.entries().size(), 2u);
}

TEST(SimulatorMemory, EarlierSegmentWinsWhereTheyOverlap)
{
    StandardARMSimulatorMemoryImpl memory;
    ASSERT_TRUE(memory.configure(true, {"RW 0x1000 0x100 11", "RW 0x1000 0x1000 22"}));
    // Both segments hold 0x1010 and the first one answers; 0x1110 is past its end at 0x1100.
    EXPECT_EQ(byteAt(memory, 0x1010), 0x11);
    EXPECT_EQ(byteAt(memory, 0x1110), 0x22);
    // Held by the second only as a whole.
    std::uint32_t word = 0;
    // The word covers 0x10FE to 0x1101. The first segment ends at 0x10FF, so the second supplies
    // all four bytes, even the two that would read 0x11 singly.
    EXPECT_TRUE(memory.readWord(0x10FE, word));
    EXPECT_EQ(word, 0x22222222u);
}

TEST(SimulatorMemory, ResetClearsWritableRegionsOnly)
{
    StandardARMSimulatorMemoryImpl memory;
    ASSERT_TRUE(memory.configure(true, {"RAM", "0x20000000", "0x1000", "ROM", "0x0", "0x1000"}));
    EXPECT_TRUE(memory.writeByte(0x20000000, 1));
    EXPECT_TRUE(memory.writeByte(0x0, 2));
    memory.resetMemory();
    // RAM returns to its fill byte, not to 0, while ROM keeps what was written, as a loaded
    // program must survive a reset.
    EXPECT_EQ(byteAt(memory, 0x20000000), 0xCD);
    EXPECT_EQ(byteAt(memory, 0x0), 2);
    // Erasing never changes simulated memory.
    memory.erase(0x0, 0x1000);
    EXPECT_EQ(byteAt(memory, 0x0), 2);
}

TEST(SimulatorMemory, ByteOrderOfRegions)
{
    LittleSparseMemoryRegion little(0x100, 0, true);
    BigSparseMemoryRegion big(0x100, 0, true);
    little.writeWord(0, 0x11223344);
    big.writeWord(0, 0x11223344);
    const std::uint8_t littleBytes[4] = {0x44, 0x33, 0x22, 0x11};
    const std::uint8_t bigBytes[4] = {0x11, 0x22, 0x33, 0x44};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(little.readByte(i), littleBytes[i]);
        EXPECT_EQ(big.readByte(i), bigBytes[i]);
    }
    // Unaligned on purpose: the middle bytes are 33 22 in one region and 22 33 in the other, and
    // both orders make 0x2233 of them.
    EXPECT_EQ(little.readHalf(1), 0x2233);
    EXPECT_EQ(big.readHalf(1), 0x2233);
    EXPECT_EQ(little.readWord(0), 0x11223344u);
    EXPECT_EQ(big.readWord(0), 0x11223344u);
}

TEST(SimulatorMemory, PagesAppearOnWriteOnly)
{
    LittleSparseMemoryRegion region(0x400000, 0x77, true);
    // A read of an untouched page gives the fill byte and must not allocate the page.
    EXPECT_EQ(region.readByte(0x123456), 0x77);
    std::uint8_t buffer[8];
    region.readBlock(0xFFFFC, 8, buffer);
    EXPECT_EQ(region.pageCount(), 0);
    // A block across a page boundary lands in two pages.
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Four bytes go below 0x100000 and four from there on, so pages 0 and 1 appear.
    region.writeBlock(0xFFFFC, 8, data);
    EXPECT_EQ(region.pageCount(), 2);
    region.readBlock(0xFFFFC, 8, buffer);
    EXPECT_EQ(std::memcmp(buffer, data, 8), 0);
    // 0x1FFFFF is the last byte of page 1, which exists, and 0x200000 the first of page 2, the
    // third page.
    region.fill(0x1FFFFF, 2, 0xEE);
    EXPECT_EQ(region.readByte(0x200000), 0xEE);
    EXPECT_EQ(region.pageCount(), 3);
    // Drops the pages and changes the fill byte, so the data written before is gone.
    region.resetFill(0x01);
    EXPECT_EQ(region.pageCount(), 0);
    EXPECT_EQ(region.readByte(0xFFFFC), 0x01);

    // The flag does not refuse writes: it keeps clear from wiping the region, so the 9 stays.
    LittleSparseMemoryRegion readOnly(0x100, 0xFF, false);
    readOnly.writeByte(3, 9);
    readOnly.clear();
    EXPECT_EQ(readOnly.readByte(3), 9);
}

TEST(SimulatorMemory, AliasForwardsToItsRegion)
{
    LittleSparseMemoryRegion region(0x100, 0xCD, true);
    AliasedMemoryRegion alias(0x100, region);
    alias.writeHalf(0x10, 0x1234);
    EXPECT_EQ(region.readHalf(0x10), 0x1234);
    // Clearing through the alias clears the region behind it.
    alias.clear();
    EXPECT_EQ(region.readByte(0x10), 0xCD);
    std::uint8_t *page = alias.directPage(0, true);
    ASSERT_NE(page, nullptr);
    // Both must give the same pointer, or direct accesses through the two would see different
    // bytes.
    EXPECT_EQ(page, region.directPage(0, false));
}

} // namespace
