// The debugger's memory operations over the target's memory side, as the memory views use
// them.
#include "DebuggerTestSupport.h"

#include "debug/MemoryRange.h"
#include "debug/MemoryViewReceiver.h"

namespace {

// Records what a memory read hands to a view, so a test can check the start address, the unit
// count and each value separately.
class Receiver : public MemoryViewReceiver
{
public:
    // A test lowers this to play a view that accepts fewer units than it is offered.
    int maximum = 1 << 20;
    std::uint32_t firstAddress = 0;
    int unit = 0;
    // Stays -1 until begin() runs, which tells a read that announced zero units from one that
    // never announced anything.
    int announced = -1;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> values;

    void begin(std::uint32_t address, bool, int unitSize, int &count) override
    {
        firstAddress = address;
        unit = unitSize;
        // Taken before the clamp below, because count is passed by reference and the reduced
        // number goes back to the caller.
        announced = count;
        count = std::min(count, maximum);
    }
    void value(std::uint32_t address, std::uint64_t v) override { values.emplace_back(address, v); }
};

class DebuggerMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target.memory.memoryMapList().add(0x1000, 0x1FFF, MemoryRange::ReadWrite, false);
        // Each byte holds the low eight bits of its own address, so expected values follow from
        // the address: 0x1FFF holds 0xFF.
        for (std::uint32_t i = 0; i < 0x1000; ++i)
            target.memory.bytes[0x1000 + i] = std::uint8_t(i);
        target.memory.logRaw = true;
    }

    ElfDwarfFiles files;
    RecordingHelpers helpers;
    // Declared after the helpers and before the debugger, since members are constructed in order
    // and each takes pointers to earlier ones.
    TestTarget target{&helpers};
    TestDebugger debugger{&target, &files};
};

TEST_F(DebuggerMemoryTest, UnitReadsAreAlignedAndBoundedByTheMemoryRange)
{
    Receiver words;
    // The start rounds down to 0x1000 and the six bytes end at 0x1008, which gives two words,
    // lowest byte first.
    debugger.readMemory(0, 0x1002, 6, 4, true, &words);
    EXPECT_EQ(words.firstAddress, 0x1000u);
    ASSERT_EQ(words.values.size(), 2u);
    EXPECT_EQ(words.values[0], (std::pair<std::uint32_t, std::uint64_t>{0x1000, 0x03020100}));
    EXPECT_EQ(words.values[1], (std::pair<std::uint32_t, std::uint64_t>{0x1004, 0x07060504}));

    Receiver halves;
    // Bytes 0x1003 to 0x1005 touch the halves at 0x1002 and 0x1004, so three bytes asked for
    // become two units.
    debugger.readMemory(0, 0x1003, 3, 2, true, &halves);
    EXPECT_EQ(halves.firstAddress, 0x1002u);
    ASSERT_EQ(halves.values.size(), 2u);
    EXPECT_EQ(halves.values[1].second, 0x0504u);

    // 0x20 bytes before the end of the range, no more than 0x20 bytes are read.
    EXPECT_EQ(debugger.validMemoryLength(0, 0x1FE0), 0x20u);
    Receiver bytes;
    debugger.readMemory(0, 0x1FE0, 0x100, 1, true, &bytes);
    EXPECT_EQ(bytes.announced, 0x20);
    EXPECT_EQ(bytes.values.size(), 0x20u);
    EXPECT_EQ(bytes.values.back(), (std::pair<std::uint32_t, std::uint64_t>{0x1FFF, 0xFF}));

    // Outside every range nothing is read.
    EXPECT_EQ(debugger.validMemoryLength(0, 0x3000), 0u);
    Receiver outside;
    target.memory.calls.clear();
    debugger.readMemory(0, 0x3000, 16, 4, true, &outside);
    EXPECT_EQ(outside.announced, 0);
    EXPECT_TRUE(outside.values.empty());
    EXPECT_TRUE(target.memory.calls.empty());
}

TEST_F(DebuggerMemoryTest, BlockReadsTakeUnitsInTheTargetByteOrder)
{
    Receiver units;
    units.maximum = 2;
    target.memory.calls.clear();
    // With unit access off the odd start is kept; nine bytes make three units, of which the
    // receiver takes two.
    debugger.readMemory(0, 0x1001, 9, 3, false, &units);
    EXPECT_EQ(units.announced, 3);
    ASSERT_EQ(units.values.size(), 2u);
    EXPECT_EQ(units.values[0], (std::pair<std::uint32_t, std::uint64_t>{0x1001, 0x030201}));
    EXPECT_EQ(units.values[1], (std::pair<std::uint32_t, std::uint64_t>{0x1004, 0x060504}));

    // A unit the target cannot access as one is announced and not read.
    Receiver odd;
    target.memory.calls.clear();
    debugger.readMemory(0, 0x1000, 6, 3, true, &odd);
    EXPECT_EQ(odd.announced, 2);
    EXPECT_TRUE(odd.values.empty());
    EXPECT_TRUE(target.memory.calls.empty());
}

TEST_F(DebuggerMemoryTest, WritesGoWithTheirWidth)
{
    // Only the low two bytes, 0xCCDD, are written, so 0x1102 keeps its fill value 0x02.
    debugger.writeMemoryValue(0, 0x1100, 0xAABBCCDD, 2, true);
    EXPECT_EQ(target.memory.bytes[0x1100], 0xDD);
    EXPECT_EQ(target.memory.bytes[0x1101], 0xCC);
    EXPECT_EQ(target.memory.bytes[0x1102], 0x02);
    // A copy of all the memory shows that the refused three-byte unit write changed nothing
    // anywhere.
    const auto before = target.memory.bytes;
    debugger.writeMemoryValue(0, 0x1100, 0x112233, 3, true);
    EXPECT_EQ(target.memory.bytes, before);
    // The same value written as a block goes out as 0x33, 0x22, 0x11.
    debugger.writeMemoryValue(0, 0x1100, 0x112233, 3, false);
    EXPECT_EQ(target.memory.bytes[0x1102], 0x11);

    std::uint8_t block[4] = {9, 8, 7, 6};
    EXPECT_EQ(debugger.writeMemoryBlock(0, 0x1200, 4, block), 4u);
    std::uint8_t back[4] = {};
    EXPECT_EQ(debugger.readMemoryBlock(0, 0x1200, 4, back), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), (std::vector<std::uint8_t>{9, 8, 7, 6}));
}

} // namespace
