/*
 * To replay the ring, begin() fixes how many addresses are left and where the oldest lies, and
 * nextAddress() then walks forward, wrapping at the end.
 */
#include "zezar/ZEZARExecutionTrace.h"

ZEZARExecutionTrace::ZEZARExecutionTrace()
    : ring(std::make_unique<std::uint32_t[]>(capacity))
{
}

void ZEZARExecutionTrace::clear(std::uint64_t sequence)
{
    start = sequence;
    cursor = 0;
    remaining = 0;
}

std::uint32_t ZEZARExecutionTrace::begin(std::uint64_t sequence)
{
    const std::uint64_t recorded = sequence - start;
    remaining = recorded < capacity ? static_cast<std::uint32_t>(recorded) : capacity;
    // Sequence 1048580 with start 0 leaves 1048576 addresses and puts the cursor at slot 4.
    cursor = static_cast<std::uint32_t>((sequence - remaining) & (capacity - 1));
    return remaining;
}

std::uint32_t ZEZARExecutionTrace::nextAddress()
{
    if (remaining == 0)
        return 0;
    const std::uint32_t address = ring[cursor];
    cursor = (cursor + 1) & (capacity - 1);
    --remaining;
    return address;
}
