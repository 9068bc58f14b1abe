/*
 * Exercises the parser's stack of memory blocks against a simulated target that logs its accesses.
 * A LocationMarker says where an object lives; createMemoryBlock() pushes a block for it, values
 * and floats are read or written at the top block's cursor, writeBackMemoryBlock() sends a copied
 * block to the target, and popMemoryBlock() drops it. Small objects and registers are copied up
 * front, large ones are accessed lazily, so the access log shows which path was taken. The tests
 * also fix the float conversions bit by bit and the messages of the exceptions.
 */
#include "debug/DebugExpressionParser.h"

#include "DebugTargetTestSupport.h"

#include "debug/ByteOrder.h"
#include "debug/LazyMemoryBlock.h"
#include "debug/MemoryBlock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Accesses = std::vector<TargetAccess>;
constexpr uint32_t base = MemoryTargetParser::targetBase;

// The marker's own byte order and address size stay fixed, because the order of the reads is set
// by the flag given to the parser. A bit offset other than zero makes the location a 3-bit field;
// zero means no bit field.
LocationMarker marker(int kind, uint64_t address, int offset, int byteSize, int bitOffset = 0)
{
    return LocationMarker(kind, true, 4, address, offset, byteSize, bitOffset, bitOffset ? 3 : 0);
}

// Turns the outcome into text, so a call that fails to throw shows up as a readable mismatch.
// Exceptions of another type pass through to the test framework.
std::string messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ParserException &e) {
        return e.message().toStdString();
    }
    return "no exception";
}

} // namespace

TEST(DebugExpressionParserTest, CreateMemoryBlockPicksTheBlockForTheLocation)
{
    enum Made { Copied, Lazy, None };
    // Kinds 0 to 3 are the memory spaces, 4 a register, 5 a constant, and 6 yields no block.
    // Offsets are added to memory addresses (base + 0x10 + 4 is read at base + 0x14), but a
    // register is read from its first byte: offset 2 and size 2 read 4 bytes and leave the cursor
    // at 2. The copy limit is inclusive, 1024 bytes being copied and 1025 lazy. A capacity of 0 in
    // the lazy rows is a filler that is not compared.
    const struct Case {
        const char *name;
        int kind;
        uint64_t address;
        int offset;
        int byteSize;
        int bitOffset;
        bool lazy;
        Made made;
        int capacity;
        int position;
        Accesses accesses;
    } cases[] = {
        {"small object is copied", 2, base + 0x10, 4, 8, 0, false, Copied, 8, 0, {{2, base + 0x14, 8, false}}},
        {"lazy asked for", 2, base + 0x10, 4, 8, 0, true, Lazy, 0, 0, {}},
        {"1024 bytes still copied", 0, base, 0, 1024, 0, false, Copied, 1024, 0, {{0, base, 1024, false}}},
        {"more than 1024 bytes is lazy", 0, base, 0, 1025, 0, false, Lazy, 0, 0, {}},
        {"2000 bytes is lazy", 3, base, 0, 2000, 0, false, Lazy, 0, 0, {}},
        {"negative bit offset takes the next byte", 1, base, 0, 4, -2, false, Copied, 5, 0, {{1, base, 5, false}}},
        {"address is 32-bit", 1, 0x100000000ull + base, 0, 4, 0, false, Copied, 4, 0, {{1, base, 4, false}}},
        {"empty object reads nothing", 0, base, 0, 0, 0, false, Copied, 0, 0, {}},
        {"register part", 4, 3, 2, 2, 0, false, Copied, 4, 2, {{4, 3, 4, false}}},
        {"whole register", 4, 5, 0, 8, 0, true, Copied, 8, 0, {{4, 5, 8, false}}},
        {"constant", 5, 0x1234, 0, 4, 0, false, Copied, 4, 0, {}},
        {"no location", 6, base, 0, 4, 0, false, None, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTargetParser parser(false);
        parser.createMemoryBlock(marker(c.kind, c.address, c.offset, c.byteSize, c.bitOffset), c.lazy);
        // Compared before anything is read through the block, so an empty list proves that a lazy
        // block has not fetched in advance.
        EXPECT_EQ(parser.accesses, c.accesses);
        if (c.made == None) {
            EXPECT_EQ(parser.memoryBlockCount(), 0);
            EXPECT_EQ(parser.topMemoryBlock(), nullptr);
            continue;
        }
        ASSERT_EQ(parser.memoryBlockCount(), 1);
        MemoryBlockInterface *top = parser.topMemoryBlock();
        EXPECT_EQ(top->position(), c.position);
        auto *copy = dynamic_cast<MemoryBlock *>(top);
        EXPECT_EQ(copy != nullptr, c.made == Copied);
        EXPECT_EQ(dynamic_cast<LazyMemoryBlock *>(top) != nullptr, c.made == Lazy);
        if (copy) {
            EXPECT_EQ(copy->capacity(), c.capacity);
        }
    }
}

TEST(DebugExpressionParserTest, BlocksReadTheTargetInItsByteOrder)
{
    for (const bool big : {false, true}) {
        for (const bool lazy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "big " << big << " lazy " << lazy);
            MemoryTargetParser parser(big);
            // Offset 8 in the array is base + 8 on the target, where the first marker points.
            std::memcpy(parser.memory[2].data() + 8, "\x12\x34\x56\x78", 4);
            std::memcpy(parser.registers[7].data(), "\xA1\xB2\xC3\xD4", 4);

            parser.createMemoryBlock(marker(2, base + 8, 0, 4), lazy);
            EXPECT_EQ(parser.topMemoryBlock()->readValue(4), big ? 0x12345678u : 0x78563412u);
            parser.createMemoryBlock(marker(4, 7, 2, 2), lazy);
            // The part starts at byte 2 of the register, so the value comes from C3 D4 and not
            // from A1 B2.
            EXPECT_EQ(parser.topMemoryBlock()->readValue(2), big ? 0xC3D4u : 0xD4C3u);
            parser.createMemoryBlock(marker(5, 0x010203, 0, 3), lazy);
            MemoryBlockInterface *constant = parser.topMemoryBlock();
            // A constant is laid out in the target's order, so reading it at full width gives the
            // same number for both orders. The layout shows when the first byte is read alone: 01
            // for big endian, 03 for little.
            EXPECT_EQ(constant->readValue(3), 0x010203u);
            constant->rewind();
            EXPECT_EQ(constant->readValue(1), big ? 0x01u : 0x03u);
        }
    }
}

TEST(DebugExpressionParserTest, LongConstantIsCopiedFromTheDebuggersBytes)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    MemoryTargetParser parser(false);
    // A negative size marks a constant held as bytes: the address field then carries a host
    // pointer, and -6 means 6 bytes. The array has to be alive during the call.
    parser.createMemoryBlock(marker(5, uint64_t(std::uintptr_t(bytes)), 0, -6), false);
    auto *copy = dynamic_cast<MemoryBlock *>(parser.topMemoryBlock());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->capacity(), 6);
    EXPECT_EQ(std::memcmp(copy->data(), bytes, 6), 0);

    // Without bytes the block stays zero rather than reading through a null pointer.
    parser.createMemoryBlock(marker(5, 0, 0, -4), false);
    EXPECT_EQ(parser.topMemoryBlock()->readValue(4), 0u);
    EXPECT_TRUE(parser.accesses.empty());
}

TEST(DebugExpressionParserTest, FloatsRoundTripInBothByteOrders)
{
    // The values are exactly representable in their size, so they can be compared with ==. For
    // example half 0x3555 has exponent 13 - 15 = -2 and fraction 341/1024, giving 1.3330078125 / 4
    // = 0.333251953125.
    const struct Case {
        const char *name;
        int size;
        uint64_t bits;
        double value;
    } cases[] = {
        {"double", 8, 0x3FF8000000000000ull, 1.5},
        {"negative double", 8, 0xC00921FB54442D18ull, -3.141592653589793},
        {"double infinity", 8, 0x7FF0000000000000ull, HUGE_VAL},
        {"single", 4, 0xC0200000u, -2.5},
        {"single fraction", 4, 0x3DCCCCCDu, double(0.1f)},
        {"smallest single subnormal", 4, 0x00000001u, 0x1p-149},
        {"half one", 2, 0x3C00, 1.0},
        {"half zero", 2, 0x0000, 0.0},
        {"half largest", 2, 0x7BFF, 65504.0},
        {"half third", 2, 0x3555, 0.333251953125},
        {"half smallest normal", 2, 0x0400, 0x1p-14},
        {"half subnormal", 2, 0x0001, 0x1p-24},
        {"half largest subnormal", 2, 0x03FF, 1023 * 0x1p-24},
        {"half negative", 2, 0xC100, -2.5},
        {"half minus infinity", 2, 0xFC00, -HUGE_VAL},
    };
    for (const bool big : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (big ? " big" : " little"));
            MemoryTargetParser parser(big);
            uint8_t *target = parser.memory[0].data();
            putSizedValue(target, 0, c.bits, c.size, big);
            const LocationMarker location = marker(0, base, 0, c.size);

            parser.createMemoryBlock(location, false);
            EXPECT_EQ(parser.readFloat(c.size), c.value);
            EXPECT_EQ(parser.topMemoryBlock()->position(), c.size);
            parser.popMemoryBlock();

            // Clears away the bits placed above, so the later match can come from the write alone.
            // Nine bytes cover the largest float and one guard byte, which must still be 0xEE
            // afterwards.
            std::memset(target, 0xEE, 9);
            parser.createMemoryBlock(location, false);
            parser.writeFloat(c.value, c.size);
            // The block is a copy, so popping it without this step would lose the float.
            parser.writeBackMemoryBlock(location);
            parser.popMemoryBlock();
            EXPECT_EQ(getSizedValue(target, 0, c.size, big), c.bits);
            EXPECT_EQ(target[c.size], 0xEE);
        }
    }
}

TEST(DebugExpressionParserTest, WriteFloatRoundsToTheNearestValue)
{
    // Ties go to the even neighbour. Halves near 1.0 are 2^-10 apart, so 1 + 2^-11 lies midway
    // between 0x3C00 and 0x3C01 and stays at 0x3C00, while 1 + 3 * 2^-11 goes up to 0x3C02. 65520
    // is midway between 65504 and 65536 and becomes infinity; 65519 falls back to 65504. Subnormal
    // halves step by 2^-24, so 2^-25 ties to zero and 3 * 2^-25 gives two steps.
    const struct Case {
        const char *name;
        int size;
        double value;
        uint64_t bits;
    } cases[] = {
        {"single rounds", 4, 0.1, 0x3DCCCCCDu},
        {"single overflows to infinity", 4, 1e300, 0x7F800000u},
        {"single negative overflow", 4, -1e300, 0xFF800000u},
        {"single just below overflow", 4, 0x1.fffffefp127, 0x7F7FFFFFu},
        {"half rounds down to largest", 2, 65519.0, 0x7BFF},
        {"half overflows at the midpoint", 2, 65520.0, 0x7C00},
        {"half of a large double", 2, 1e300, 0x7C00},
        {"half tie to even stays", 2, 1.0 + 0x1p-11, 0x3C00},
        {"half tie to even rounds up", 2, 1.0 + 3 * 0x1p-11, 0x3C02},
        {"half rounds up into the next binade", 2, 2.0 - 0x1p-12, 0x4000},
        {"half subnormal tie to zero", 2, 0x1p-25, 0x0000},
        {"half subnormal rounds up", 2, 3 * 0x1p-25, 0x0002},
        {"half subnormal to smallest normal", 2, 0x1p-14 - 0x1p-26, 0x0400},
        {"half negative zero", 2, -0.0, 0x8000},
        {"half tiny underflows", 2, 1e-30, 0x0000},
        {"half infinity", 2, HUGE_VAL, 0x7C00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTargetParser parser(false);
        // A constant's block serves as scratch space: 8 bytes hold the largest float and no target
        // access is involved.
        parser.createMemoryBlock(marker(5, 0, 0, 8), false);
        parser.writeFloat(c.value, c.size);
        MemoryBlockInterface *top = parser.topMemoryBlock();
        EXPECT_EQ(top->position(), c.size);
        top->rewind();
        // Comparing bits rather than doubles is what tells -0.0 from 0.0, which compare equal as
        // numbers.
        EXPECT_EQ(top->readValue(c.size), c.bits);
    }
}

TEST(DebugExpressionParserTest, FloatsOfOtherSizesOrOutsideTheBlockGiveNothing)
{
    MemoryTargetParser parser(false);
    putSizedValue(parser.memory[1].data(), 0, 0x3F800000u, 4, false);
    parser.createMemoryBlock(marker(1, base, 0, 4), false);
    MemoryBlockInterface *top = parser.topMemoryBlock();

    // An unsupported size gives 0.0 and leaves the cursor alone, so a following read still starts
    // at the same byte.
    EXPECT_EQ(parser.readFloat(3), 0.0);
    parser.writeFloat(1.0, 3);
    EXPECT_EQ(top->position(), 0);
    // An 8-byte float does not fit the 4-byte block.
    EXPECT_EQ(parser.readFloat(8), 0.0);
    parser.writeFloat(2.0, 8);
    EXPECT_EQ(top->position(), 0);
    // The block still holds 1.0 at its start, which shows that neither refused write changed a
    // byte.
    EXPECT_EQ(parser.readFloat(4), 1.0);

    // NaN keeps being NaN through a half.
    parser.createMemoryBlock(marker(5, 0, 0, 2), false);
    parser.writeFloat(std::nan(""), 2);
    parser.topMemoryBlock()->rewind();
    // NaN differs from itself in a comparison, so isnan() has to be asked.
    EXPECT_TRUE(std::isnan(parser.readFloat(2)));
}

TEST(DebugExpressionParserTest, NestedBlocksPopInReverseOrder)
{
    MemoryTargetParser parser(true);
    parser.memory[0][0] = 0x11;
    parser.registers[1][0] = 0x22;
    parser.memory[3][0] = 0x33;

    parser.createMemoryBlock(marker(0, base, 0, 1), false);
    // Kept to check by identity that pushing and popping other blocks leaves this one in place,
    // with its cursor still at the start.
    MemoryBlockInterface *outer = parser.topMemoryBlock();
    parser.createMemoryBlock(marker(4, 1, 0, 1), false);
    parser.createMemoryBlock(marker(3, base, 0, 1), true);
    EXPECT_EQ(parser.memoryBlockCount(), 3);
    EXPECT_EQ(parser.topMemoryBlock()->readValue(1), 0x33u);

    parser.popMemoryBlock();
    EXPECT_EQ(parser.memoryBlockCount(), 2);
    EXPECT_EQ(parser.topMemoryBlock()->readValue(1), 0x22u);
    parser.popMemoryBlock();
    EXPECT_EQ(parser.topMemoryBlock(), outer);
    EXPECT_EQ(outer->readValue(1), 0x11u);
    parser.popMemoryBlock();
    EXPECT_EQ(parser.memoryBlockCount(), 0);
    EXPECT_EQ(parser.topMemoryBlock(), nullptr);
}

TEST(DebugExpressionParserTest, WriteBackReachesTheTarget)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        MemoryTargetParser parser(big);

        // A copied memory object goes back whole, to address + offset.
        const LocationMarker memory = marker(2, base + 0x20, 4, 4);
        parser.createMemoryBlock(memory, false);
        parser.topMemoryBlock()->skip(2);
        parser.topMemoryBlock()->writeValue(0xBEEF, 2);
        // Drops the read made by creating the block, so the log below holds the write back alone.
        parser.accesses.clear();
        parser.writeBackMemoryBlock(memory);
        EXPECT_EQ(parser.accesses, (Accesses{{2, base + 0x24, 4, true}}));
        // 0x20 from the address, 4 from the offset and 2 skipped in the block make 0x26.
        EXPECT_EQ(getUInt16(parser.memory[2].data(), 0x26, big), 0xBEEF);
        EXPECT_EQ(parser.topMemoryBlock()->position(), 0);
        parser.popMemoryBlock();

        // A register part goes back with the bytes before it, the cursor at the part.
        std::memcpy(parser.registers[9].data(), "\x01\x02\x03\x04", 4);
        const LocationMarker reg = marker(4, 9, 2, 2);
        parser.createMemoryBlock(reg, false);
        parser.topMemoryBlock()->writeValue(0xA0B0, 2);
        parser.accesses.clear();
        parser.writeBackMemoryBlock(reg);
        // The write starts at the register's first byte, since the register hooks take no offset;
        // 4 bytes are the 2 before the part and the 2 of the part.
        EXPECT_EQ(parser.accesses, (Accesses{{4, 9, 4, true}}));
        EXPECT_EQ(parser.topMemoryBlock()->position(), 2);
        // The leading bytes are sent along with the part, so they survive only because the block
        // had read them on creation.
        EXPECT_EQ(getUInt16(parser.registers[9].data(), 0, big), getUInt16("\x01\x02", 0, big));
        EXPECT_EQ(getUInt16(parser.registers[9].data(), 2, big), 0xA0B0);
        parser.popMemoryBlock();

        // A lazy block has written through already.
        const LocationMarker large = marker(1, base, 0, 2000);
        parser.createMemoryBlock(large, false);
        parser.topMemoryBlock()->seek(100);
        parser.writeFloat(1.0, 4);
        // The float is in target memory before any write back, unlike with a copied block.
        EXPECT_EQ(getUInt32(parser.memory[1].data(), 100, big), 0x3F800000u);
        parser.accesses.clear();
        parser.writeBackMemoryBlock(large);
        EXPECT_TRUE(parser.accesses.empty());
        // Even with nothing to send, writing back returns the cursor to the start of the object.
        EXPECT_EQ(parser.topMemoryBlock()->position(), 0);
        parser.popMemoryBlock();
    }
}

TEST(DebugExpressionParserTest, FailuresAreReportedNotUndefined)
{
    MemoryTargetParser parser(false);
    const LocationMarker memory = marker(0, base, 0, 4);
    // The calls capture the parser by reference and run in the loop below. They depend on the
    // stack being empty, so the loop has to come before the first createMemoryBlock().
    const struct Case {
        const char *name;
        std::function<void()> run;
        const char *message;
    } emptyStack[] = {
        {"pop", [&] { parser.popMemoryBlock(); }, "no memory block"},
        {"write back", [&] { parser.writeBackMemoryBlock(memory); }, "no memory block"},
        {"read float", [&] { parser.readFloat(4); }, "no memory block"},
        {"write float", [&] { parser.writeFloat(1.0, 4); }, "no memory block"},
    };
    for (const Case &c : emptyStack) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.run), c.message);
        EXPECT_EQ(parser.memoryBlockCount(), 0);
    }

    const LocationMarker constant = marker(5, 7, 0, 4);
    parser.createMemoryBlock(constant, false);
    EXPECT_EQ(messageOf([&] { parser.writeBackMemoryBlock(constant); }), "can't update a constant");

    // A location larger than the block would send bytes from beyond it.
    parser.createMemoryBlock(memory, false);
    EXPECT_EQ(messageOf([&] { parser.writeBackMemoryBlock(marker(0, base, 0, 64)); }),
              "memory block does not match the location");
    // Offset 2 plus size 4 asks for 6 bytes, and the top block has 4. The offset counts for a
    // register because the bytes before the part are sent too.
    EXPECT_EQ(messageOf([&] { parser.writeBackMemoryBlock(marker(4, 0, 2, 4)); }),
              "memory block does not match the location");
    // The constant and the memory block are both still there: a refused write back does not pop.
    EXPECT_EQ(parser.memoryBlockCount(), 2);

    // A failing target read pushes no block.
    EXPECT_EQ(messageOf([&] { parser.createMemoryBlock(marker(0, 0x10, 0, 4), false); }),
              "address outside the target");
    EXPECT_EQ(parser.memoryBlockCount(), 2);

    // A size that does not fit an int.
    EXPECT_EQ(messageOf([&] { parser.createMemoryBlock(marker(4, 0, 0x7FFFFFFF, 4), false); }),
              "memory block too large");
    // 0x7FFFFFFF + 4 exceeds the int range, so the size must be refused before a block is pushed.
    EXPECT_EQ(parser.memoryBlockCount(), 2);
}
