#pragma once

#include "zezar/ZEZARBreakpointTable.h"
#include "zezar/ZEZARExecutionCounts.h"
#include "zezar/ZEZARExecutionTrace.h"

#include <array>
#include <cstdint>

class ZEZARSimulatorCore;

// What every RISC-V target interface keeps of its target: the architectural registers, the
// breakpoint table, the execution trace and counts, the instruction count and the address of
// the terminal control block. The simulator executes on these registers directly; the
// hardware interfaces fill them from the target.
class ZEZARTargetState
{
public:
    static constexpr int csrCount = 4096;

    ZEZARTargetState() = default;
    ZEZARTargetState(const ZEZARTargetState &) = delete;
    ZEZARTargetState &operator=(const ZEZARTargetState &) = delete;
    virtual ~ZEZARTargetState() = default;

    std::uint32_t pc() const { return programCounter; }
    void setPc(std::uint32_t value) { programCounter = value; }
    // writeX stores into x0 as well; callers never pass 0.
    std::uint32_t readX(int n) const { return x[static_cast<std::size_t>(n & 31)]; }
    void writeX(int n, std::uint32_t value) { x[static_cast<std::size_t>(n & 31)] = value; }
    std::uint32_t readFloatBits(int n) const { return static_cast<std::uint32_t>(f[index(n)]); }
    float readFloat(int n) const;
    void writeFloatBits(int n, std::uint32_t bits) { f[index(n)] = 0xFFFFFFFF00000000ull | bits; }
    void writeFloat(int n, float value);
    bool isNanBoxed(int n) const { return (f[index(n)] >> 32) == 0xFFFFFFFFu; }
    std::uint64_t readDouble(int n) const { return f[index(n)]; }
    void writeDouble(int n, std::uint64_t value) { f[index(n)] = value; }
    std::uint32_t csrCell(std::uint32_t number) const { return csr[number & (csrCount - 1)]; }
    void setCsrCell(std::uint32_t number, std::uint32_t value) { csr[number & (csrCount - 1)] = value; }

    // One CSR as the target has it; the simulator keeps fflags, frm and fcsr in one word.
    virtual std::uint32_t readRegisters(std::uint32_t number);
    virtual void writeRegisters(std::uint32_t number, std::uint32_t value);
    virtual void terminalControl(bool enable, std::uint32_t address);
    // The placement of a new breakpoint address: a non-zero handle, or 0 when it failed.
    virtual std::uint32_t setBreakpoint(std::uint32_t address, int kind);
    virtual void clearBreakpoint(std::uint32_t handle, int kind);

    // Shared placements: a second breakpoint at an address only counts one more use.
    bool addBreakpoint(std::uint32_t address, int kind);
    bool removeBreakpoint(std::uint32_t address, int kind);
    bool hasBreakpointAt(std::uint32_t address) const { return breakpoints.contains(address); }
    // Forgets every breakpoint without asking the target to clear them.
    void forgetBreakpoints() { breakpoints.clear(); }
    const ZEZARBreakpointTable &breakpointTable() const { return breakpoints; }

    std::uint32_t beginTrace() { return trace.begin(instructions); }
    std::uint32_t nextTrace() { return trace.nextAddress(); }
    void clearTrace() { trace.clear(instructions); }
    void beginExecutionCounts() { counts.begin(); }
    bool nextExecutionCount(std::uint32_t &address, std::uint32_t &count) { return counts.next(address, count); }
    std::uint64_t instructionCount() const { return instructions; }
    std::uint32_t terminalControlBlock() const { return terminalBlock; }

    // Every connect starts from here: registers, CSRs, breakpoints, trace, counts and the
    // instruction count are cleared; the pc and the terminal stay.
    void clearState();

private:
    friend class ZEZARSimulatorCore;

    static std::size_t index(int n) { return static_cast<std::size_t>(n & 31); }

    std::uint32_t programCounter = 0;
    std::array<std::uint32_t, 32> x{};
    std::array<std::uint64_t, 32> f{};
    std::array<std::uint32_t, csrCount> csr{};
    ZEZARBreakpointTable breakpoints;
    ZEZARExecutionTrace trace;
    ZEZARExecutionCounts counts;
    std::uint64_t instructions = 0;
    std::uint32_t terminalBlock = 0;
};
