#pragma once

#include <cstdint>

class ZEZARSimulatorCore;

// One instruction decoded once for its address: the handler to run and its operands in
// handler order.
struct ZEZARDecodedInstruction
{
    using Execute = void (*)(ZEZARSimulatorCore &core, const ZEZARDecodedInstruction &instruction);

    // Null until the address is decoded.
    Execute execute = nullptr;
    std::int32_t operand[6] = {};
    std::uint32_t length = 0;
};
