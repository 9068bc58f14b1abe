/*
 * Steps through instructions one at a time, using the fetch and decode of ZEZARStepCalculator, and
 * records what they do to the stack. The overrides here also move address past their instruction,
 * since step() leaves the advance to the handlers. An sp adjustment that is not negative sets
 * stop, which ends the loop in scan. The results are left in frameAdjustment and savedOffsets for
 * the caller to read.
 */
#include "zezar/ZEZARStackComputer.h"

#include "zezar/ZEZARRegisterNumbers.h"

namespace registers = ZEZARRegisterNumbers;

ZEZARStackComputer::ZEZARStackComputer(const ZEZARTargetState &registers, TargetMemoryInterface &memory)
    : ZEZARStepCalculator(registers, memory)
{
    // Following a call would mix the callee's own sp adjustments and saves into this function's
    // result.
    overCalls = true;
}

void ZEZARStackComputer::scan(std::uint32_t start, std::uint32_t pc)
{
    // Neither stop nor the results are reset here, so a new function needs a new object.
    address = start;
    first = false;
    for (int count = 0; count < maximumInstructions && !stop && address < pc && address >= start; ++count)
        step();
}

void ZEZARStackComputer::adjustSp(std::int32_t imm)
{
    if (imm < 0)
        frameAdjustment = imm;
    else
        stop = true;
}

void ZEZARStackComputer::saved(std::uint32_t reg, std::int32_t offset)
{
    if (reg < 32)
        savedOffsets[reg] = offset;
}

// The base handler would set stop here because first is false; falling through lets the scan go on
// past the branch.
void ZEZARStackComputer::beq(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::bne(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::blt(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::bge(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::bltu(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::bgeu(std::uint32_t, std::uint32_t, std::int32_t)
{
    address += 4;
}

void ZEZARStackComputer::cBeqz(std::uint32_t, std::int32_t)
{
    address += 2;
}

void ZEZARStackComputer::cBnez(std::uint32_t, std::int32_t)
{
    address += 2;
}

void ZEZARStackComputer::sw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    if (rs1 == std::uint32_t(registers::sp))
        saved(rs2, offset);
    address += 4;
}

void ZEZARStackComputer::addi(std::uint32_t rd, std::uint32_t rs1, std::int32_t imm)
{
    if (rd == std::uint32_t(registers::sp) && rs1 == std::uint32_t(registers::sp))
        adjustSp(imm);
    address += 4;
}

void ZEZARStackComputer::cAddi(std::uint32_t rd, std::int32_t imm)
{
    if (rd == std::uint32_t(registers::sp))
        adjustSp(imm);
    address += 2;
}

void ZEZARStackComputer::cAddi16sp(std::int32_t imm)
{
    adjustSp(imm);
    address += 2;
}

void ZEZARStackComputer::cSwsp(std::uint32_t rs2, std::int32_t offset)
{
    saved(rs2, offset);
    address += 2;
}
