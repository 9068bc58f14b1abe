/*
 * Checks a fixed-size byte block that is read and written through a cursor, in big or little
 * endian order. Values and byte copies move the cursor past what they used, while strings and bit
 * fields leave it alone. An access that does not fit is refused as a whole: reads of values give
 * 0, nothing is stored and the cursor stays put.
 */
#include "debug/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies straight into the block's storage, so neither the cursor nor the byte order plays a part.
// The block must hold at least n bytes.
void fill(MemoryBlock &block, const char *bytes, int n)
{
    std::memcpy(block.data(), bytes, std::size_t(n));
}

} // namespace

TEST(MemoryBlockTest, ValuesReadAndWriteInTheBlocksOrder)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        MemoryBlock block(8, big);
        fill(block, "\x12\x34\x56\x78\x9A\xBC\xDE\xF0", 8);
        EXPECT_EQ(block.readValue(2), big ? 0x1234u : 0x3412u);
        EXPECT_EQ(block.position(), 2);
        // Odd widths work too: the bytes 56 78 9A give 0x56789A in big endian and 0x9A7856 in
        // little endian.
        EXPECT_EQ(block.readValue(3), big ? 0x56789Au : 0x9A7856u);
        EXPECT_EQ(block.position(), 5);
        block.rewind();
        block.writeValue(0xA1B2C3D4, 4);
        EXPECT_EQ(block.position(), 4);
        EXPECT_EQ(block.data()[0], big ? 0xA1 : 0xD4);
        block.seek(0);
        EXPECT_EQ(block.readValue(4), 0xA1B2C3D4u);
    }
}

TEST(MemoryBlockTest, AccessesThatDoNotFitDoNothing)
{
    MemoryBlock block(4, false);
    fill(block, "\x01\x02\x03\x04", 4);
    block.seek(2);
    EXPECT_EQ(block.readValue(4), 0u);
    EXPECT_EQ(block.position(), 2);
    EXPECT_EQ(block.readValue(2), 0x0403u);
    EXPECT_EQ(block.position(), 4);
    // At the end: nothing more fits, but a 0-byte read does.
    EXPECT_EQ(block.readValue(1), 0u);
    EXPECT_EQ(block.position(), 4);

    char out[4] = {'x', 'x', 'x', 'x'};
    block.seek(3);
    // Position 3 plus 2 bytes passes the end at 4, so not even the one byte that would fit is
    // copied.
    block.read(2, out);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(block.position(), 3);
    block.write(2, "zz");
    EXPECT_EQ(block.data()[3], 0x04);
    block.writeValue(0xFFFF, 2);
    EXPECT_EQ(block.data()[3], 0x04);

    // A cursor moved far outside (or before) the block touches nothing.
    for (const int where : {-1, 5, 1 << 30}) {
        SCOPED_TRACE(where);
        block.seek(where);
        EXPECT_EQ(block.readValue(1), 0u);
        block.writeValue(0xAA, 1);
        block.read(1, out);
        EXPECT_EQ(block.readBitField(0, 1, 0, 4), 0u);
        block.writeBitField(1, 0, 1, 0, 4);
        EXPECT_EQ(block.position(), where);
    }
}

TEST(MemoryBlockTest, ReadAndWriteCopyBytesAndMoveTheCursor)
{
    MemoryBlock block(6, true);
    block.skip(1);
    block.write(3, "abc");
    EXPECT_EQ(block.position(), 4);
    block.seek(1);
    char out[3] = {};
    block.read(3, out);
    EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
    EXPECT_EQ(block.position(), 4);
}

TEST(MemoryBlockTest, ReadStringTerminatesAndKeepsTheCursor)
{
    struct Case
    {
        char bytes[4];
        int n;
        const char *expected;
    };
    // The count includes the terminator: n = 4 over abcd yields three characters and a zero. An
    // earlier zero byte ends the string sooner.
    const Case cases[] = {
        {{'a', 'b', 'c', 'd'}, 4, "abc"},
        {{'a', 0, 'c', 'd'}, 4, "a"},
        {{'a', 'b', 0, 'd'}, 2, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        MemoryBlock block(4, false);
        fill(block, c.bytes, 4);
        char out[8];
        std::memset(out, 'x', sizeof out);
        block.readString(c.n, out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(block.position(), 0);
    }

    MemoryBlock block(4, false);
    fill(block, "abcd", 4);
    char out[8];
    std::memset(out, 'x', sizeof out);
    // A count of 0 leaves no room even for a terminator, so the output is untouched.
    block.readString(0, out);
    EXPECT_EQ(out[0], 'x');
    // A string that does not fit reads as empty.
    block.seek(2);
    block.readString(4, out);
    EXPECT_STREQ(out, "");
}

TEST(MemoryBlockTest, BitFieldsAtAnOffsetOfTheCursor)
{
    MemoryBlock block(6, true);
    fill(block, "\x00\x00\x12\x34\x56\x78", 6);
    block.seek(1);
    // Cursor 1 plus offset 1 selects bytes 2 to 5, the unit 0x12345678. Bit offsets count from its
    // most significant bit, so offset 0 gives the digit 1 and offset 28 the digit 8.
    EXPECT_EQ(block.readBitField(1, 4, 0, 4), 0x1u);
    EXPECT_EQ(block.readBitField(1, 4, 28, 4), 0x8u);
    // Bits 4 to 7 are the second hex digit, so 0x12 becomes 0x1F and the digit beside it is kept.
    block.writeBitField(0xF, 1, 4, 4, 4);
    EXPECT_EQ(block.data()[2], 0x1F);
    EXPECT_EQ(block.position(), 1);
    // The unit would end past the block; a negative bit offset needs one byte more.
    EXPECT_EQ(block.readBitField(2, 4, 0, 4), 0u);
    block.seek(2);
    EXPECT_EQ(block.readBitField(0, 4, 0, 4), 0x1u);
    // The unit at bytes 2 to 5 ends exactly at the block's end. Offset -1 needs a fifth byte, and
    // 2 + 5 = 7 is more than 6.
    EXPECT_EQ(block.readBitField(0, 4, -1, 4), 0u);
}
