/*
 * Checks reading and writing of integers in big and little endian order, from fixed widths through
 * any byte count to bit fields within a unit of bytes. A flag on each call picks the order, true
 * meaning big endian. The write tests surround values with filler bytes, so that a store outside
 * the value shows. Most bit-field tests store the unit with putUInt32 in the order being tested,
 * which lets one expected value serve both orders.
 */
#include "debug/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(ByteOrderTest, FixedWidthGettersReadEitherOrder)
{
    // Nine bytes, so that the 64-bit read at the unaligned offset 1 still ends inside the array.
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
    EXPECT_EQ(getUInt16(bytes, 0, true), 0x1234);
    EXPECT_EQ(getUInt16(bytes, 0, false), 0x3412);
    EXPECT_EQ(getUInt32(bytes, 0, true), 0x12345678u);
    EXPECT_EQ(getUInt32(bytes, 0, false), 0x78563412u);
    EXPECT_EQ(getUInt32(bytes, 1, true), 0x3456789Au);
    EXPECT_EQ(getUInt64(bytes, 1, true), 0x3456789ABCDEF011ull);
    EXPECT_EQ(getUInt64(bytes, 0, false), 0xF0DEBC9A78563412ull);
}

TEST(ByteOrderTest, FixedWidthSettersStoreEitherOrderAndRoundTrip)
{
    std::uint8_t b[10] = {};
    putUInt16(b, 0, 0x1234, true);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);
    // Only the low 16 bits are stored: 0xAB1234 gives 0x34 and 0x12, and 0xAB is dropped.
    putUInt16(b, 0, 0xAB1234, false);
    EXPECT_EQ(b[0], 0x34);
    EXPECT_EQ(b[1], 0x12);

    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        // The filler at index 0 and 5 borders the 4-byte value, and that at index 9 the 8-byte
        // one.
        std::memset(b, 0xEE, sizeof b);
        putUInt32(b, 1, 0xCAFEBABE, big);
        EXPECT_EQ(getUInt32(b, 1, big), 0xCAFEBABEu);
        EXPECT_EQ(b[0], 0xEE);
        EXPECT_EQ(b[5], 0xEE);
        putUInt64(b, 1, 0x0102030405060708ull, big);
        EXPECT_EQ(getUInt64(b, 1, big), 0x0102030405060708ull);
        EXPECT_EQ(b[1], big ? 0x01 : 0x08);
        EXPECT_EQ(b[9], 0xEE);
    }
}

TEST(ByteOrderTest, SizedValuesOfEveryWidth)
{
    // Each byte equals its position plus one, so an expected value shows which bytes were read.
    // For 10 bytes, big endian keeps the last eight and little endian the first eight.
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    struct Case
    {
        int n;
        std::uint64_t big;
        std::uint64_t little;
    };
    const Case cases[] = {
        {-1, 0, 0},
        {0, 0, 0},
        {1, 0x01, 0x01},
        {2, 0x0102, 0x0201},
        {3, 0x010203, 0x030201},
        {5, 0x0102030405ull, 0x0504030201ull},
        {7, 0x01020304050607ull, 0x07060504030201ull},
        {8, 0x0102030405060708ull, 0x0807060504030201ull},
        // Wider than 8 bytes: the eight least significant bytes count.
        {10, 0x030405060708090Aull, 0x0807060504030201ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(getSizedValue(bytes, 0, c.n, true), c.big);
        EXPECT_EQ(getSizedValue(bytes, 0, c.n, false), c.little);
        if (c.n <= 0)
            continue;
        for (const bool big : {false, true}) {
            // One filler byte, at most ten value bytes and one more filler byte.
            std::uint8_t out[12];
            std::memset(out, 0xEE, sizeof out);
            putSizedValue(out, 1, big ? c.big : c.little, c.n, big);
            EXPECT_EQ(out[0], 0xEE);
            EXPECT_EQ(out[1 + c.n], 0xEE) << "wrote past the value";
            // A wider value cannot be compared with the source bytes, since 64 bits do not hold
            // the other two; the read below covers it.
            if (c.n <= 8) {
                EXPECT_EQ(std::memcmp(out + 1, bytes, std::size_t(c.n)), 0) << "big " << big;
            }
            EXPECT_EQ(getSizedValue(out, 1, c.n, big), big ? c.big : c.little);
        }
    }
}

TEST(ByteOrderTest, PutSizedValueOfNothingStoresNothing)
{
    std::uint8_t b[2] = {0xEE, 0xEE};
    putSizedValue(b, 0, 0x1234, 0, false);
    putSizedValue(b, 0, 0x1234, -3, true);
    EXPECT_EQ(b[0], 0xEE);
    EXPECT_EQ(b[1], 0xEE);
}

TEST(ByteOrderTest, ExtractBitFieldFromEitherEnd)
{
    std::uint8_t unit[5] = {};
    struct Case
    {
        bool big;
        int bitOffset;
        int bitSize;
        // When set, the bit offset counts from the least significant bit instead of the most
        // significant one.
        bool lsb;
        std::uint64_t expected;
    };
    // The unit holds 0x12345678 as read in the given order.
    const Case cases[] = {
        {true, 0, 4, false, 0x1},
        {false, 0, 4, false, 0x1},
        {true, 0, 4, true, 0x8},
        {false, 0, 4, true, 0x8},
        {true, 4, 8, false, 0x23},
        {true, 28, 4, false, 0x8},
        {true, 8, 16, true, 0x3456},
        {false, 36, 4, false, 0x2}, // offsets wrap around the unit (rem 32)
    };
    // Counted from the top, offset 4 and size 8 mean a shift by 32 - 4 - 8 = 20: 0x12345678 >> 20
    // is 0x123, of which 8 bits leave 0x23. Counted from the bottom, offset 8 is the shift itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.big << " " << c.bitOffset << " " << c.bitSize << " " << c.lsb);
        putUInt32(unit, 0, 0x12345678, c.big);
        EXPECT_EQ(extractBitField(unit, 0, 4, c.bitOffset, c.bitSize, c.big, c.lsb), c.expected);
    }
}

// The byte after the unit supplies the bits above bit 31: the 1 from 0x80 plus 0x05 shifted left
// by one gives 0xB.
TEST(ByteOrderTest, NegativeBitOffsetReachesIntoTheNextByte)
{
    // Little-endian 4-byte unit 0x80000000 followed by 0x05: bits 31..34 are 1, 0, 1, 0.
    std::uint8_t b[5] = {0x00, 0x00, 0x00, 0x80, 0x05};
    // s = 32 - (-3) - 4 = 31.
    EXPECT_EQ(extractBitField(b, 0, 4, -3, 4, false, false), 0xBu);
}

TEST(ByteOrderTest, InsertBitFieldMasksTheValueAndKeepsNeighbours)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        std::uint8_t b[4];
        putUInt32(b, 0, 0xFFFFFFFF, big);
        // A 3-bit field at MSB offset 8: the value 9 is stored as 1.
        insertBitField(b, 0, 9, 4, 8, 3, big, false);
        // 9 is binary 1001 and loses its top bit. The field occupies bits 21 to 23, where 001
        // between ones gives 0xFF3FFFFF.
        EXPECT_EQ(extractBitField(b, 0, 4, 8, 3, big, false), 1u);
        EXPECT_EQ(getUInt32(b, 0, big), 0xFF3FFFFFu);

        putUInt32(b, 0, 0, big);
        insertBitField(b, 0, 0x5, 4, 4, 3, big, true);
        EXPECT_EQ(getUInt32(b, 0, big), 0x50u);
    }
}

TEST(ByteOrderTest, InsertWithNegativeOffsetWritesTheNextByteInBothOrders)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        std::uint8_t b[5] = {0x11, 0x22, 0x33, 0x44, 0x00};
        // The shift is 32 + 2 - 4 = 30, so two of the four ones fill bits 30 and 31 of the unit
        // and the other two become the low bits of b[4].
        insertBitField(b, 0, 0xF, 4, -2, 4, big, false);
        EXPECT_EQ(extractBitField(b, 0, 4, -2, 4, big, false), 0xFu);
        // Only bits 30..33 of the unit value changed.
        EXPECT_EQ(b[4], 0x03);
        EXPECT_EQ(getUInt32(b, 0, big) & 0x3FFFFFFF, (big ? 0x11223344u : 0x44332211u) & 0x3FFFFFFF);
        EXPECT_EQ(getUInt32(b, 0, big) >> 30, 3u);
    }
}

// A unit of zero bytes has no bits to read or change. Both halves of 0xAB are nonzero, so a stray
// store of four zero bits would show.
TEST(ByteOrderTest, BitFieldsOfEmptyUnitsDoNothing)
{
    std::uint8_t b[2] = {0xAB, 0xCD};
    EXPECT_EQ(extractBitField(b, 0, 0, 0, 4, false, false), 0u);
    insertBitField(b, 0, 0, 0, 0, 4, false, false);
    EXPECT_EQ(b[0], 0xAB);
}
