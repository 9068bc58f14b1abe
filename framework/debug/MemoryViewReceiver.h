#pragma once

#include <cstdint>

// Receives a memory read of the memory views: first how many units will come (the receiver
// may lower the count), then each unit in address order.
class MemoryViewReceiver
{
public:
    virtual ~MemoryViewReceiver() = default;

    virtual void begin(std::uint32_t address, bool bigEndian, int unitSize, int &count) = 0;
    virtual void value(std::uint32_t address, std::uint64_t value) = 0;
};
