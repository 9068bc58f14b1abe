#pragma once

#include <cstdint>

class StandardARMSimulatorMemoryImpl;

// The machine timer: the 64-bit mtime register counts executed instructions and MTIP is
// mtime >= mtimecmp. Both registers lie in simulated memory. mtime is kept as an offset from
// the instruction count and written into memory only when something reads it there; a write
// there sets it. A register outside every memory region is absent: no time, no interrupt.
class ZEZARMachineTimer
{
public:
    static constexpr std::uint64_t never = ~0ull;

    void configure(StandardARMSimulatorMemoryImpl *memory, std::uint32_t timerAddress,
                   std::uint32_t comparatorAddress, std::uint64_t instructions);

    bool hasTimer() const { return timerMapped; }
    bool hasComparator() const { return comparatorMapped; }
    std::uint32_t timerAddress() const { return timerAt; }
    std::uint32_t comparatorAddress() const { return comparatorAt; }

    std::uint64_t time(std::uint64_t instructions) const { return offset + instructions; }
    void setTime(std::uint64_t value, std::uint64_t instructions);
    // Shows the current mtime in memory, for a read of its bytes.
    void show(std::uint64_t instructions);
    // Takes mtime or mtimecmp from memory after a write to their bytes.
    void timeWritten(std::uint64_t instructions);
    void comparatorWritten();

    // Whether MTIP holds once this many instructions ran, and the instruction count at
    // which it next starts to hold (never while it holds or without a comparator).
    bool expired(std::uint64_t instructions) const;
    std::uint64_t deadline(std::uint64_t instructions) const;

private:
    bool read(std::uint32_t address, std::uint64_t &value) const;
    void write(std::uint32_t address, std::uint64_t value) const;

    StandardARMSimulatorMemoryImpl *memory = nullptr;
    std::uint32_t timerAt = 0;
    std::uint32_t comparatorAt = 0;
    bool timerMapped = false;
    bool comparatorMapped = false;
    std::uint64_t offset = 0;
    std::uint64_t comparator = 0;
};
