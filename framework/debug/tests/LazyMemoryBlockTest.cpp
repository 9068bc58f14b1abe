#include "debug/LazyMemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A target of 64 bytes in space 1 at 0x1000, logging the accesses.
struct FakeTarget
{
    std::uint8_t memory[64] = {};
    std::vector<std::pair<std::uint32_t, int>> reads;
    std::vector<std::pair<std::uint32_t, int>> writes;

    LazyMemoryBlock block(bool bigEndian, int space = 1)
    {
        return LazyMemoryBlock(
            [this](int s, std::uint32_t a, int n, void *dst) {
                EXPECT_EQ(s, 1);
                reads.emplace_back(a, n);
                std::memcpy(dst, memory + (a - 0x1000), std::size_t(n));
                return n;
            },
            [this](int s, std::uint32_t a, int n, const void *src) {
                EXPECT_EQ(s, 1);
                writes.emplace_back(a, n);
                std::memcpy(memory + (a - 0x1000), src, std::size_t(n));
                return n;
            },
            bigEndian, space, 0x1000);
    }
};

} // namespace

TEST(LazyMemoryBlockTest, EveryAccessGoesToTheTarget)
{
    FakeTarget t;
    std::memcpy(t.memory, "\x12\x34\x56\x78", 4);
    LazyMemoryBlock block = t.block(true);
    EXPECT_EQ(block.readValue(2), 0x1234u);
    EXPECT_EQ(block.position(), 2);
    block.writeValue(0xABCD, 2);
    EXPECT_EQ(t.memory[2], 0xAB);
    EXPECT_EQ(t.reads, (std::vector<std::pair<std::uint32_t, int>>{{0x1000, 2}}));
    EXPECT_EQ(t.writes, (std::vector<std::pair<std::uint32_t, int>>{{0x1002, 2}}));
}

TEST(LazyMemoryBlockTest, StringsAndBitFieldsKeepTheCursor)
{
    FakeTarget t;
    std::memcpy(t.memory + 8, "abcd", 4);
    LazyMemoryBlock block = t.block(false);
    block.seek(8);
    char out[4];
    block.readString(4, out);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(block.position(), 8);

    block.writeBitField(0x5, 4, 4, 4, 3);
    EXPECT_EQ(block.position(), 8);
    block.seek(0);
    EXPECT_EQ(block.readBitField(12, 4, 4, 3), 0x5u);
    EXPECT_EQ(t.writes.back(), (std::pair<std::uint32_t, int>{0x100C, 4}));
}

TEST(LazyMemoryBlockTest, SpacesOutsideTheTargetReadNothingButMove)
{
    FakeTarget t;
    LazyMemoryBlock block = t.block(false, 7);
    char out[4] = {'x', 'x', 'x', 'x'};
    block.read(4, out);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(block.position(), 4);
    EXPECT_TRUE(t.reads.empty());
}
