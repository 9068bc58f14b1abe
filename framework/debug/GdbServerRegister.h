#pragma once

#include <QString>

#include <cstdint>

// One register of a GDB server's target description.
struct GdbServerRegister
{
    QString name; // lower case
    int regnum = -1;
    int bitSize = -1;
    // The last value read or written through the register cache.
    std::uint64_t value = 0;
    // Byte offset in the general block (the "g" reply); -1 when the register is not in it.
    int offset = -1;

    int byteSize() const { return (bitSize - 1) / 8 + 1; }
    bool inGeneralBlock() const { return offset >= 0; }
};
