#pragma once

#include <cstdint>

class ZEZARSimulatorCore;

// One instruction decoded once for its address: the handler to run and its operands. The one
// signed operand a handler takes (an immediate or offset) has a field of its own; register
// numbers, CSR numbers, modes and flags fit 16 bits. 32 bytes, so code pages stay small.
struct ZEZARDecodedInstruction
{
    using Execute = void (*)(ZEZARSimulatorCore &core, const ZEZARDecodedInstruction &instruction);

    // Null until the address is decoded.
    Execute execute = nullptr;
    std::int32_t immediate = 0;
    std::uint16_t length = 0;
    std::uint16_t field[6] = {};
};

static_assert(sizeof(ZEZARDecodedInstruction) == 32);
