/*
 * Checks that LazyMemoryBlock passes reads and writes straight on to its target instead of keeping
 * bytes. The fake target logs each access as space, address, size and direction, and the tests
 * compare that log as well as the values and the cursor.
 */
#include "debug/LazyMemoryBlock.h"

#include "DebugTargetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Accesses = std::vector<TargetAccess>;

// Space 1 of the target, whose bytes start at 0x1000.
struct FakeTarget
{
    explicit FakeTarget(bool bigEndian) : parser(bigEndian) {}

    LazyMemoryBlock block(int space = 1) { return LazyMemoryBlock(parser, parser.bigEndian(), space, 0x1000); }
    std::uint8_t *memory() { return parser.memory[1].data(); }

    MemoryTargetParser parser;
};

} // namespace

TEST(LazyMemoryBlockTest, EveryAccessGoesToTheTarget)
{
    FakeTarget t(true);
    std::memcpy(t.memory(), "\x12\x34\x56\x78", 4);
    LazyMemoryBlock block = t.block();
    EXPECT_EQ(block.readValue(2), 0x1234u);
    EXPECT_EQ(block.position(), 2);
    block.writeValue(0xABCD, 2);
    EXPECT_EQ(t.memory()[2], 0xAB);
    // The write starts at 0x1002 because the read moved the cursor by 2.
    EXPECT_EQ(t.parser.accesses, (Accesses{{1, 0x1000, 2, false}, {1, 0x1002, 2, true}}));
}

TEST(LazyMemoryBlockTest, StringsAndBitFieldsKeepTheCursor)
{
    FakeTarget t(false);
    std::memcpy(t.memory() + 8, "abcd", 4);
    LazyMemoryBlock block = t.block();
    block.seek(8);
    char out[4];
    // The size counts the terminator, so four bytes of room hold "abc" and the "d" is dropped.
    block.readString(4, out);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(block.position(), 8);

    // The offset is relative to the cursor: 8 + 4 here and 0 + 12 in the read below both reach
    // 0x100C.
    block.writeBitField(0x5, 4, 4, 4, 3);
    EXPECT_EQ(block.position(), 8);
    block.seek(0);
    EXPECT_EQ(block.readBitField(12, 4, 4, 3), 0x5u);
    EXPECT_EQ(t.parser.accesses.back(), (TargetAccess{1, 0x100C, 4, false}));
    EXPECT_EQ(t.parser.accesses.end()[-2], (TargetAccess{1, 0x100C, 4, true}));
}

TEST(LazyMemoryBlockTest, SpacesOutsideTheTargetReadNothingButMove)
{
    FakeTarget t(false);
    // No memory stands behind space 7, so the buffer keeps its contents and nothing is logged, yet
    // the cursor advances by the requested 4.
    LazyMemoryBlock block = t.block(7);
    char out[4] = {'x', 'x', 'x', 'x'};
    block.read(4, out);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(block.position(), 4);
    EXPECT_TRUE(t.parser.accesses.empty());
}
