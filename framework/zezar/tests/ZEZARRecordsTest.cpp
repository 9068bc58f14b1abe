// Frames, breakpoint records and the evaluator's register names.
#include "debug/ExpressionValue.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARDebuggerDwarfExpressionEvaluator.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARRegisterNumbers.h"

#include "testsupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

namespace registers = ZEZARRegisterNumbers;

// getRegister gives this value for a register the frame doesn't know. In a pair it fills just the
// unknown half, so x5 with an unknown x7 reads as 0xFEFEFEFE00000055.
constexpr std::uint32_t unknown = 0xFEFEFEFEu;

TEST(ZEZARFrameTest, RegistersAnswerKnownValuesAndTheUnknownValueOtherwise)
{
    ZEZARFrame frame(nullptr, nullptr, 0x80000124u);
    frame.setRegister(5, 0x55u, 0xAAu);
    // In a pair the first register takes the low word and the second the high word. Here x10 gets
    // 0x1010 and x11 gets 0x1111, and reading the pair back joins them to 0x0000111100001010.
    frame.setRegister(registers::pair(10, 11), 0x1010u, 0x1111u);
    frame.setRegister(0, 0x77u, 0); // the x0 entry, never the pc
    frame.setRegister(40, 0x99u, 0); // floating point: not through setRegister
    frame.setRegister(registers::pair(12, 40), 0x1212u, 0x4040u); // only the integer half lands
    // The upper half is all ones, the NaN boxing of a single in a 64-bit register. getRegister
    // drops it and answers 0x3F800000, the bits of 1.0f.
    frame.setFloatRegister(3, 0xFFFFFFFF3F800000ull);

    const struct
    {
        const char *name;
        std::int32_t number;
        std::uint64_t expected;
    } cases[] = {
        {"pc", registers::pc, 0x80000124u},
        {"known x5", 5, 0x55u},
        {"unknown x6", 6, unknown},
        {"pair low a0", 10, 0x1010u},
        {"pair high a1", 11, 0x1111u},
        {"pair a1:a0", registers::pair(10, 11), 0x0000111100001010ull},
        {"pair with unknown high", registers::pair(5, 7), (std::uint64_t(unknown) << 32) | 0x55u},
        {"pair with the pc low", registers::pair(0, 5), (std::uint64_t(0x55u) << 32) | 0x80000124u},
        {"half of a pair with a float", 12, 0x1212u},
        {"f3 low word", registers::firstFloat + 3, 0x3F800000u},
        {"unknown f0 (set through setRegister)", 40, unknown},
        {"unknown f31", 63, unknown},
        {"csr", registers::firstCsr + 0x300, unknown},
        {"beyond the csrs", 9000, unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frame.getRegister(c.number), c.expected);
    }
    // Number 0 reads as the pc, so the 0x77 stored above shows up here and in bit 0 of the mask
    // but not in getRegister.
    EXPECT_TRUE(frame.knowsRegister(0));
    EXPECT_TRUE(frame.knowsRegister(5));
    EXPECT_FALSE(frame.knowsRegister(6));
    EXPECT_FALSE(frame.knowsRegister(40));
    // One bit per known integer register. The pair of 12 and 40 adds bit 12 alone, and the plain
    // store to 40 adds nothing to either mask.
    EXPECT_EQ(frame.integerMask(), (1u << 0) | (1u << 5) | (1u << 10) | (1u << 11) | (1u << 12));
    EXPECT_EQ(frame.floatMask(), 1u << 3);
}

TEST(ZEZARFrameTest, FrameAddressIsUnknownUntilUnwindingSetsIt)
{
    ZEZARFrame frame(nullptr, nullptr, 0);
    // An unset frame address is all ones, not the 0xFEFEFEFE used for registers, so the two must
    // be tested differently.
    EXPECT_EQ(frame.frameAddress(), 0xFFFFFFFFu);
    EXPECT_EQ(frame.query(), 0u);
    frame.setFrameAddress(0x80201000u);
    frame.setPc(0x80000010u);
    EXPECT_EQ(frame.frameAddress(), 0x80201000u);
    EXPECT_EQ(frame.getRegister(registers::pc), 0x80000010u);
    // A known register may hold the unknown value itself.
    frame.setRegister(8, unknown, 0);
    // Since a register can hold 0xFEFEFEFE for real, only knowsRegister tells a known register
    // from an unknown one; comparing the value can't.
    EXPECT_TRUE(frame.knowsRegister(8));
}

TEST(ZEZARBreakpointTest, AddressTextIsLowerCaseAndPaddedToEightDigits)
{
    const struct
    {
        std::uint32_t address;
        const char *text;
    } cases[] = {
        {0x8000ABCDu, "0x8000abcd"},
        {0x10u, "0x00000010"},
        {0u, "0x00000000"},
        {0xFFFFFFFFu, "0xffffffff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ZEZARBreakpoint breakpoint(c.address, true, false);
        EXPECT_EQ(breakpoint.addressText(), QString::fromLatin1(c.text));
        // Read through the base class, as code that knows only DebuggerBreakpoint sees the record;
        // the description must be the same padded text.
        const DebuggerBreakpoint &base = breakpoint;
        EXPECT_EQ(base.description(), QString::fromLatin1(c.text));
    }
}

TEST(ZEZARBreakpointTest, RecordStartsEnabledPlacedWithOneCountAndTheFirstAddressShown)
{
    ZEZARBreakpoint breakpoint(0x80000100u, false, true);
    // Goes behind the constructor's address. address() and addressText() keep showing the first
    // one, while hasAddress() searches the whole list.
    breakpoint.addresses.push_back(0x80000040u);
    const DebuggerBreakpoint &base = breakpoint;
    EXPECT_TRUE(base.enabled);
    EXPECT_TRUE(base.set);
    EXPECT_TRUE(base.message.isEmpty());
    EXPECT_TRUE(base.isSet());
    EXPECT_TRUE(base.isPermanent());
    EXPECT_EQ(base.currentCount(), 1u);
    EXPECT_EQ(base.size(), 0u);
    EXPECT_FALSE(breakpoint.code);
    EXPECT_TRUE(breakpoint.temporary);
    EXPECT_EQ(breakpoint.address(), 0x80000100u);
    EXPECT_EQ(breakpoint.addressText(), "0x80000100");
    EXPECT_TRUE(breakpoint.hasAddress(0x80000040u));
    EXPECT_FALSE(breakpoint.hasAddress(0x80000044u));

    // The debugger's own breakpoints are not the user's.
    breakpoint.enabled = false;
    // The answer follows enabled: temporary was true both times, and clearing enabled alone turned
    // the result.
    EXPECT_FALSE(base.isPermanent());

    ZEZARBreakpoint empty;
    // A record without addresses has no text, though its address() is 0. A record placed at
    // address 0 shows "0x00000000", so the text tells the two apart.
    EXPECT_EQ(empty.addressText(), QString());
    EXPECT_EQ(empty.address(), 0u);
}

TEST(ZEZAREvaluatorTest, RegisterNumbersAndNames)
{
    ZEZARDebuggerDwarfExpressionEvaluator evaluator(nullptr);
    const struct
    {
        const char *name;
        int number;
    } numbers[] = {
        {"pc", 0}, {"ra", 1}, {"sp", 2}, {"s0", 8}, {"a0", 10}, {"t6", 31}, {"ft0", 32}, {"ft3", 35}, {"ft11", 63},
        // Not registers: they must not fall back to the pc.
        {"zero", -1}, {"x5", -1}, {"bogus", -1}, {"", -1}, {"SP", -1},
    };
    for (const auto &c : numbers) {
        SCOPED_TRACE(c.name);
        // A failed lookup must be -1, because 0 is a valid answer, the pc. The match is exact:
        // "SP" isn't found although "sp" is 2.
        EXPECT_EQ(evaluator.registerNumber(QString::fromLatin1(c.name)), c.number);
    }
    const struct
    {
        std::uint32_t number;
        const char *name;
    } names[] = {
        {0, "zero"},
        {2, "sp"},
        {31, "t6"},
        {35, "ft3"},
        {64, ""},
        {4096, ""},
        {std::uint32_t(registers::pair(10, 11)), "a1+a0"},
        {std::uint32_t(registers::pair(8, 9)), "s1+s0"},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.name);
        // The two directions differ at 0: the number is named "zero", yet "zero" has no number.
        // Pairs are named high register first, so the pair of 10 and 11 is "a1+a0", and a plain
        // number past the float registers, such as 64, gives an empty name.
        EXPECT_EQ(evaluator.registerName(c.number), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(evaluator.call(nullptr, {}).kind(), ExpressionValue::Unset);
}

} // namespace
