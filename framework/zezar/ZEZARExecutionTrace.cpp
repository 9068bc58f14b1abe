#include "zezar/ZEZARExecutionTrace.h"

ZEZARExecutionTrace::ZEZARExecutionTrace()
    : ring(std::make_unique<std::uint32_t[]>(capacity))
{
}

void ZEZARExecutionTrace::clear()
{
    recorded = 0;
    cursor = 0;
    remaining = 0;
}

std::uint32_t ZEZARExecutionTrace::begin()
{
    const bool wrapped = recorded >= capacity;
    remaining = wrapped ? capacity : static_cast<std::uint32_t>(recorded);
    cursor = wrapped ? static_cast<std::uint32_t>(recorded & (capacity - 1)) : 0;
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
