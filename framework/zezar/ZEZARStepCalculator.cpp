/*
 * Interprets instructions by their effect on the address alone. step() fetches one and hands it to
 * the decoder, which calls its handler; handlers that do not change the flow come from the macro
 * below and add the instruction size. Those that need register values use them while first is set
 * and otherwise set stop without moving, because the registers describe the state before the first
 * instruction. nextStopAddress drives this loop and returns the address it ended on.
 */
#include "zezar/ZEZARStepCalculator.h"

#include "debug/TargetMemoryInterface.h"
#include "zezar/ZEZARTargetInterface.h"
#include "zezar/ZEZARTargetState.h"

namespace {

template<typename... Operands>
constexpr void unused(const Operands &...)
{
}

// The compressed handlers are those named c followed by an upper-case letter (csrrw is not).
constexpr std::uint32_t handlerSize(const char *name)
{
    return name[0] == 'c' && name[1] >= 'A' && name[1] <= 'Z' ? 2 : 4;
}

static_assert(handlerSize("cAddi4spn") == 2 && handlerSize("cNop") == 2 && handlerSize("csrrwi") == 4
              && handlerSize("addi") == 4);

} // namespace

// Defines one handler per entry of the list. The size comes from the handler's spelled name, so
// renaming a handler can change how far it advances.
#define ZEZAR_FALL_THROUGH(name, parameters, arguments)                                                            \
    void ZEZARFallThroughDecode::name parameters                                                                   \
    {                                                                                                              \
        unused arguments;                                                                                          \
        address += handlerSize(#name);                                                                             \
    }
ZEZAR_DECODE_HANDLERS(ZEZAR_FALL_THROUGH)
#undef ZEZAR_FALL_THROUGH

ZEZARStepCalculator::ZEZARStepCalculator(const ZEZARTargetState &registers, TargetMemoryInterface &memory)
    : m_registers(registers)
    , m_memory(memory)
{
}

ZEZARStepCalculator::ZEZARStepCalculator(ZEZARTargetInterface &target)
    : ZEZARStepCalculator(target, target)
{
}

std::uint32_t ZEZARStepCalculator::nextStopAddress(const ZEZARTargetState &registers, TargetMemoryInterface &memory,
                                                   std::uint32_t start, std::uint32_t end, bool overCalls)
{
    ZEZARStepCalculator calculator(registers, memory);
    calculator.address = start;
    calculator.overCalls = overCalls;
    calculator.first = true;
    for (int count = 1;; ++count) {
        calculator.step();
        calculator.first = false;
        // Tested after the step, so one instruction is interpreted even when start is at or past
        // end. With start 0x100 and end 0x110, a 4-byte addi leads to 0x104; a bne there sets stop
        // and 0x104 is returned.
        if (calculator.stop || calculator.address >= end || count >= maximumInstructions
            || calculator.address <= start)
            return calculator.address;
    }
}

std::uint32_t ZEZARStepCalculator::nextStopAddress(ZEZARTargetInterface &target, std::uint32_t start,
                                                   std::uint32_t end, bool overCalls)
{
    return nextStopAddress(target, target, start, end, overCalls);
}

void ZEZARStepCalculator::step()
{
    // One read for the whole word where it can be had; a halfword at the end of readable
    // memory is still a compressed instruction.
    std::uint32_t word = 0;
    if (m_memory.readUint32s(address, 1, &word)) {
        if ((word & 3) == 3)
            decode(address, word);
        else
            decodeCompressed(address, std::uint16_t(word));
        return;
    }
    std::uint16_t halfword = 0;
    // Low bits of 11 mark the first half of a 32-bit instruction whose second half could not be
    // read, so that case ends in stop.
    if (m_memory.readUint16s(address, 1, &halfword) && (halfword & 3) != 3) {
        decodeCompressed(address, halfword);
        return;
    }
    stop = true;
}

std::uint32_t ZEZARStepCalculator::x(std::uint32_t n) const
{
    return n == 0 ? 0 : m_registers.readX(int(n));
}

void ZEZARStepCalculator::branch(bool taken, std::int32_t offset, std::uint32_t size)
{
    // Unsigned wrap-around handles backward branches: from 0x110, offset -8 is added as 0xFFFFFFF8
    // and gives 0x108.
    address += taken ? std::uint32_t(offset) : size;
}

void ZEZARStepCalculator::jal(std::uint32_t rd, std::int32_t offset)
{
    // A non-zero rd receives the return address, which marks a call; with rd 0 it is a plain jump
    // and is followed even when overCalls is set.
    address += overCalls && rd != 0 ? 4 : std::uint32_t(offset);
}

void ZEZARStepCalculator::jalr(std::uint32_t rd, std::uint32_t rs1, std::int32_t offset)
{
    // Stepping over a call needs no register value, so this test comes before first and works
    // anywhere in the run.
    if (overCalls && rd != 0)
        address += 4;
    else if (first)
        address = x(rs1) + std::uint32_t(offset);
    else
        stop = true;
}

void ZEZARStepCalculator::beq(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    // Later in the run the operands may have changed, so the address stays on the branch and the
    // next step can evaluate it with current registers.
    if (!first)
        stop = true;
    else
        branch(x(rs1) == x(rs2), offset, 4);
}

void ZEZARStepCalculator::bne(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(x(rs1) != x(rs2), offset, 4);
}

void ZEZARStepCalculator::blt(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    // Signed comparison: 0xFFFFFFFF counts as -1 and is less than 1, whereas bltu sees it as the
    // largest value and does not branch.
    if (!first)
        stop = true;
    else
        branch(std::int32_t(x(rs1)) < std::int32_t(x(rs2)), offset, 4);
}

void ZEZARStepCalculator::bge(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(std::int32_t(x(rs1)) >= std::int32_t(x(rs2)), offset, 4);
}

void ZEZARStepCalculator::bltu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(x(rs1) < x(rs2), offset, 4);
}

void ZEZARStepCalculator::bgeu(std::uint32_t rs1, std::uint32_t rs2, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(x(rs1) >= x(rs2), offset, 4);
}

void ZEZARStepCalculator::cJal(std::int32_t offset)
{
    address += overCalls ? 2 : std::uint32_t(offset);
}

void ZEZARStepCalculator::cJ(std::int32_t offset)
{
    address += std::uint32_t(offset);
}

void ZEZARStepCalculator::cBeqz(std::uint32_t rs1, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(x(rs1) == 0, offset, 2);
}

void ZEZARStepCalculator::cBnez(std::uint32_t rs1, std::int32_t offset)
{
    if (!first)
        stop = true;
    else
        branch(x(rs1) != 0, offset, 2);
}

void ZEZARStepCalculator::cJr(std::uint32_t rs1)
{
    if (first)
        address = x(rs1);
    else
        stop = true;
}

void ZEZARStepCalculator::cJalr(std::uint32_t rs1)
{
    // This form has no rd to test: it always links, so overCalls alone decides whether it is
    // passed over.
    if (overCalls)
        address += 2;
    else if (first)
        address = x(rs1);
    else
        stop = true;
}

void ZEZARStepCalculator::unknownInstruction(std::uint32_t)
{
    // The address stays on the instruction, as its effect on the flow is not known.
    stop = true;
}
