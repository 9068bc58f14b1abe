#pragma once

#include <cstdint>

class ZEZARSimulatorCore;

// One instruction decoded once for its address: the handler to run and its operands in
// handler order.
struct ZEZARDecodedInstruction
{
    using Execute = void (*)(ZEZARSimulatorCore &core, const ZEZARDecodedInstruction &instruction);

    Execute execute = nullptr;
    std::int32_t operand[6] = {};
    // 0 for the jumps to themselves that stop the hart before they run.
    std::uint32_t length = 0;
    std::uint32_t encoding = 0;
};
