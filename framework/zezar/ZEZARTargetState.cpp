/*
 * Implements the register conversions and the breakpoint bookkeeping shared by the targets.
 * addBreakpoint and removeBreakpoint call the virtual setBreakpoint and clearBreakpoint for an
 * address's first and last use, and the table counts the uses in between. Derived targets can
 * override that pair to place something on the target.
 */
#include "zezar/ZEZARTargetState.h"

#include <bit>

float ZEZARTargetState::readFloat(int n) const
{
    return std::bit_cast<float>(readFloatBits(n));
}

void ZEZARTargetState::writeFloat(int n, float value)
{
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // The negative default NaN, which x86 arithmetic produces, becomes RISC-V's canonical NaN;
    // other NaN patterns keep their bits.
    if (bits == 0xFFC00000u)
        bits = 0x7FC00000u;
    writeFloatBits(n, bits);
}

std::uint32_t ZEZARTargetState::readRegisters(std::uint32_t number)
{
    return csrCell(number);
}

void ZEZARTargetState::writeRegisters(std::uint32_t number, std::uint32_t value)
{
    setCsrCell(number, value);
}

void ZEZARTargetState::terminalControl(bool enable, std::uint32_t address)
{
    terminalBlock = enable ? address : 0;
}

std::uint32_t ZEZARTargetState::setBreakpoint(std::uint32_t, int)
{
    return 1;
}

void ZEZARTargetState::clearBreakpoint(std::uint32_t, int)
{
}

bool ZEZARTargetState::addBreakpoint(std::uint32_t address, int kind)
{
    // Looked up before the full test, so a full table still takes another use of a known address.
    const int existing = breakpoints.find(address);
    if (existing >= 0) {
        breakpoints.addUse(existing);
        return true;
    }
    // Tested before placing, so no placement is made that the table could not record.
    if (breakpoints.isFull())
        return false;
    const std::uint32_t handle = setBreakpoint(address, kind);
    if (handle == 0)
        return false;
    breakpoints.append(address, handle);
    return true;
}

bool ZEZARTargetState::removeBreakpoint(std::uint32_t address, int kind)
{
    const int index = breakpoints.find(address);
    if (index < 0)
        return false;
    if (breakpoints.dropUse(index) > 0)
        return true;
    // The handle must be read before removeAt drops the entry.
    clearBreakpoint(breakpoints.entry(index).handle, kind);
    breakpoints.removeAt(index);
    return true;
}

void ZEZARTargetState::clearState()
{
    x.fill(0);
    f.fill(0);
    csr.fill(0);
    breakpoints.clear();
    // Zeroed before trace.clear, which is given this count.
    instructions = 0;
    trace.clear(instructions);
    counts.clear();
}
