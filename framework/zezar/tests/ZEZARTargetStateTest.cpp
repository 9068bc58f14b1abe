/*
 * Checks the target state and its helper tables from the outside: shared breakpoints, registers,
 * the execution trace and the execution counts. The breakpoint tests go through a subclass that
 * overrides the two placement hooks, so a test can compare what the table holds with what was
 * asked of the target. The trace and the counts are both read by calling begin and then stepping
 * until the end is signalled.
 */
#include "zezar/ZEZARTargetState.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// Records the placements the table asks for; placing fails for the address refused.
class RecordingState : public ZEZARTargetState
{
public:
    std::uint32_t setBreakpoint(std::uint32_t address, int kind) override
    {
        placed.push_back({address, kind});
        // Zero means the placement failed and uses up no handle, so successful placements are
        // numbered 100, 101, 102 in order.
        return address == refused ? 0 : nextHandle++;
    }
    void clearBreakpoint(std::uint32_t handle, int kind) override { cleared.push_back({handle, kind}); }

    struct Call
    {
        std::uint32_t value;
        int kind;
    };
    std::vector<Call> placed;
    std::vector<Call> cleared;
    std::uint32_t nextHandle = 100;
    std::uint32_t refused = 0xFFFFFFFF;
};

TEST(ZEZARTargetState, SharedBreakpointPlacement)
{
    RecordingState state;
    EXPECT_TRUE(state.addBreakpoint(0x1000, 0));
    EXPECT_TRUE(state.addBreakpoint(0x1000, 0));
    EXPECT_EQ(state.placed.size(), 1u);
    EXPECT_TRUE(state.removeBreakpoint(0x1000, 0));
    EXPECT_TRUE(state.hasBreakpointAt(0x1000));
    // The use count went from 2 to 1, so the target must not be touched until the second removal.
    EXPECT_TRUE(state.cleared.empty());
    EXPECT_TRUE(state.removeBreakpoint(0x1000, 0));
    ASSERT_EQ(state.cleared.size(), 1u);
    EXPECT_EQ(state.cleared[0].value, 100u);
    EXPECT_FALSE(state.hasBreakpointAt(0x1000));
    EXPECT_FALSE(state.removeBreakpoint(0x1000, 0));
}

TEST(ZEZARTargetState, RemovingKeepsTheListContiguous)
{
    RecordingState state;
    for (std::uint32_t address : {0x10u, 0x20u, 0x30u})
        ASSERT_TRUE(state.addBreakpoint(address, 1));
    // A second use of 0x30 raises its count to 2 but keeps handle 102 from the first placement.
    ASSERT_TRUE(state.addBreakpoint(0x30, 1));
    ASSERT_TRUE(state.removeBreakpoint(0x10, 1));
    const ZEZARBreakpointTable &table = state.breakpointTable();
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.entry(0).address, 0x20u);
    EXPECT_EQ(table.entry(0).useCount, 1u);
    EXPECT_EQ(table.entry(0).handle, 101u);
    EXPECT_EQ(table.entry(1).address, 0x30u);
    EXPECT_EQ(table.entry(1).useCount, 2u);
    EXPECT_EQ(table.entry(1).handle, 102u);
    // Reads one slot past the count on purpose: after the entries move down, the vacated slot must
    // be zeroed.
    EXPECT_EQ(table.entry(2).address, 0u);
    EXPECT_EQ(table.entry(2).useCount, 0u);
}

TEST(ZEZARTargetState, BreakpointAtAddressZero)
{
    RecordingState state;
    // Unused slots hold address 0, so a lookup has to go by the entries in use and not by the
    // address alone.
    EXPECT_FALSE(state.hasBreakpointAt(0));
    ASSERT_TRUE(state.addBreakpoint(0, 0));
    EXPECT_EQ(state.placed.size(), 1u);
    EXPECT_TRUE(state.hasBreakpointAt(0));
    ASSERT_TRUE(state.addBreakpoint(0x40, 0));
    // Entries after the one at 0 are still found.
    EXPECT_TRUE(state.hasBreakpointAt(0x40));
    EXPECT_TRUE(state.removeBreakpoint(0, 0));
    EXPECT_FALSE(state.hasBreakpointAt(0));
    EXPECT_TRUE(state.hasBreakpointAt(0x40));
}

TEST(ZEZARTargetState, FailedPlacementsStoreNothing)
{
    RecordingState state;
    state.refused = 0x2000;
    EXPECT_FALSE(state.addBreakpoint(0x2000, 0));
    EXPECT_FALSE(state.hasBreakpointAt(0x2000));
    for (std::uint32_t i = 0; i < ZEZARBreakpointTable::capacity; ++i)
        ASSERT_TRUE(state.addBreakpoint(0x10000 + 4 * i, 0));
    // The hook would accept 0x8000; the refusal comes from the table being full.
    EXPECT_FALSE(state.addBreakpoint(0x8000, 0));
    EXPECT_TRUE(state.addBreakpoint(0x10000, 0)); // one more use of a placed address still works
    EXPECT_FALSE(state.hasBreakpointAt(0x8000));
    // Forgetting drops the entries without calling clearBreakpoint, hence no recorded clears
    // below.
    state.forgetBreakpoints();
    EXPECT_FALSE(state.hasBreakpointAt(0x10000));
    EXPECT_EQ(state.cleared.size(), 0u);
}

TEST(ZEZARTargetState, RegistersAndNanBoxing)
{
    ZEZARTargetState state;
    state.writeFloat(3, -1.5f);
    EXPECT_TRUE(state.isNanBoxed(3));
    EXPECT_EQ(state.readFloat(3), -1.5f);
    // A boxed float fills the upper 32 bits of its 64-bit register with ones.
    EXPECT_EQ(state.readDouble(3) >> 32, 0xFFFFFFFFu);
    // writeFloat turns a NaN into the canonical 0x7FC00000, while writeFloatBits below keeps the
    // sign bit and stores 0xFFC00000 as given.
    state.writeFloat(4, std::bit_cast<float>(0xFFC00000u));
    EXPECT_EQ(state.readFloatBits(4), 0x7FC00000u);
    state.writeFloatBits(5, 0xFFC00000u);
    EXPECT_EQ(state.readFloatBits(5), 0xFFC00000u);
    // The upper half is 0x400921FB, not all ones, so this is no boxed float; readFloatBits still
    // returns the raw lower half.
    state.writeDouble(6, 0x400921FB54442D18ull);
    EXPECT_FALSE(state.isNanBoxed(6));
    EXPECT_EQ(state.readFloatBits(6), 0x54442D18u);
    state.writeX(7, 9);
    state.setPc(0x80000000);
    state.writeRegisters(0x340, 0x1234);
    EXPECT_EQ(state.readRegisters(0x340), 0x1234u);
    state.terminalControl(true, 0x20000000);
    // Clears the integer, float and numbered registers, but the pc and the terminal control block
    // must survive.
    state.clearState();
    EXPECT_EQ(state.readX(7), 0u);
    EXPECT_EQ(state.readDouble(6), 0u);
    EXPECT_EQ(state.readRegisters(0x340), 0u);
    EXPECT_EQ(state.pc(), 0x80000000u);
    EXPECT_EQ(state.terminalControlBlock(), 0x20000000u);
    state.terminalControl(false, 0x20000000);
    EXPECT_EQ(state.terminalControlBlock(), 0u);
}

TEST(ZEZARTargetState, TraceKeepsTheNewestAddresses)
{
    ZEZARExecutionTrace trace;
    // The caller owns the running number. Starting at 7 shows that the trace counts from the value
    // given to clear, not from zero.
    std::uint64_t sequence = 7;
    trace.clear(sequence);
    EXPECT_EQ(trace.begin(sequence), 0u);
    EXPECT_EQ(trace.nextAddress(), 0u);
    for (std::uint32_t i = 1; i <= 3; ++i)
        trace.record(sequence++, 0x100 * i);
    ASSERT_EQ(trace.begin(sequence), 3u);
    EXPECT_EQ(trace.nextAddress(), 0x100u);
    EXPECT_EQ(trace.nextAddress(), 0x200u);
    EXPECT_EQ(trace.nextAddress(), 0x300u);
    // Zero marks the end of the trace.
    EXPECT_EQ(trace.nextAddress(), 0u);

    trace.clear(sequence);
    // Five more than fit: addresses 1 to 5 are overwritten, so reading starts at 6 and ends at the
    // total.
    const std::uint32_t total = ZEZARExecutionTrace::capacity + 5;
    for (std::uint32_t i = 1; i <= total; ++i)
        trace.record(sequence++, i);
    ASSERT_EQ(trace.begin(sequence), ZEZARExecutionTrace::capacity);
    EXPECT_EQ(trace.nextAddress(), 6u);
    std::uint32_t last = 0;
    // Starts at 1 because the oldest address was already taken above.
    for (std::uint32_t i = 1; i < ZEZARExecutionTrace::capacity; ++i)
        last = trace.nextAddress();
    EXPECT_EQ(last, total);
    EXPECT_EQ(trace.nextAddress(), 0u);
}

TEST(ZEZARTargetState, CountsComeOutInAddressOrder)
{
    ZEZARExecutionCounts counts;
    // Covers unsigned order (0x80001000 after 0x7FFFFFFE), neighbours counted apart (0x10 and
    // 0x11) and address 0, which is a valid entry here because next signals the end by its return
    // value.
    for (std::uint32_t address : {0x80001000u, 0x10u, 0x80001000u, 0x7FFFFFFEu, 0x10u, 0x10u, 0x0u, 0x11u})
        counts.increment(address);
    counts.begin();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    while (counts.next(address, count))
        seen.emplace_back(address, count);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x0, 1}, {0x10, 3}, {0x11, 1}, {0x7FFFFFFE, 1}, {0x80001000, 2}};
    EXPECT_EQ(seen, expected);
    counts.clear();
    counts.begin();
    EXPECT_FALSE(counts.next(address, count));
}

} // namespace
