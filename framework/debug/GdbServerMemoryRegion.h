#pragma once

#include <cstdint>

// One entry of a GDB server's memory map.
struct GdbServerMemoryRegion
{
    enum Kind { Other = 0, Ram = 1, Flash = 2 };

    int kind = Other;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // Flash erase block size; 0 when the map gives none.
    std::uint32_t blockSize = 0;

    bool contains(std::uint32_t address) const { return address >= start && address - start < length; }
};
