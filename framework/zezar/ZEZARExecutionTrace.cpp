#include "zezar/ZEZARExecutionTrace.h"

ZEZARExecutionTrace::ZEZARExecutionTrace()
    : ring(std::make_unique<std::uint32_t[]>(capacity))
{
}

void ZEZARExecutionTrace::clear()
{
    next = 0;
    wrapped = false;
    cursor = 0;
    remaining = 0;
}

std::uint32_t ZEZARExecutionTrace::begin()
{
    remaining = wrapped ? capacity : next;
    cursor = wrapped ? next : 0;
    return remaining;
}

std::uint32_t ZEZARExecutionTrace::nextAddress()
{
    if (remaining == 0)
        return 0;
    const std::uint32_t address = ring[cursor];
    cursor = (cursor + 1) % capacity;
    --remaining;
    return address;
}
