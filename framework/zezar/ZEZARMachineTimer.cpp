/*
 * Time is derived, not ticked: callers pass the instruction count and the stored offset turns it
 * into mtime. configure() comes first and finds out which of the two registers have memory behind
 * them. After that the caller reports accesses to their bytes, with show() before a read and
 * timeWritten() or comparatorWritten() after a write, so that memory and the kept values agree.
 */
#include "zezar/ZEZARMachineTimer.h"

#include "zezar/StandardARMSimulatorMemoryImpl.h"

void ZEZARMachineTimer::configure(StandardARMSimulatorMemoryImpl *target, std::uint32_t timerAddress,
                                  std::uint32_t comparatorAddress, std::uint64_t instructions)
{
    memory = target;
    timerAt = timerAddress;
    comparatorAt = comparatorAddress;
    std::uint64_t value = 0;
    // Writing the values back gives them pages, so they can be watched by their host bytes.
    timerMapped = read(timerAt, value);
    if (timerMapped) {
        write(timerAt, value);
        // Unsigned wraparound is intended: mtime 100 at instruction 250 stores 150 below zero, and
        // time(260) still gives 110.
        offset = value - instructions;
    }
    comparatorMapped = read(comparatorAt, comparator);
    if (comparatorMapped)
        write(comparatorAt, comparator);
}

bool ZEZARMachineTimer::read(std::uint32_t address, std::uint64_t &value) const
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // Both halves must be readable; otherwise value is left untouched.
    if (!memory || !memory->readWord(address, low) || !memory->readWord(address + 4, high))
        return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

void ZEZARMachineTimer::write(std::uint32_t address, std::uint64_t value) const
{
    if (memory && memory->writeWord(address, static_cast<std::uint32_t>(value)))
        memory->writeWord(address + 4, static_cast<std::uint32_t>(value >> 32));
}

void ZEZARMachineTimer::setTime(std::uint64_t value, std::uint64_t instructions)
{
    offset = value - instructions;
    if (timerMapped)
        write(timerAt, value);
}

void ZEZARMachineTimer::show(std::uint64_t instructions)
{
    if (timerMapped)
        write(timerAt, time(instructions));
}

void ZEZARMachineTimer::timeWritten(std::uint64_t instructions)
{
    std::uint64_t value = 0;
    if (timerMapped && read(timerAt, value))
        offset = value - instructions;
}

void ZEZARMachineTimer::comparatorWritten()
{
    if (comparatorMapped)
        read(comparatorAt, comparator);
}

bool ZEZARMachineTimer::expired(std::uint64_t instructions) const
{
    return timerMapped && comparatorMapped && time(instructions) >= comparator;
}

std::uint64_t ZEZARMachineTimer::deadline(std::uint64_t instructions) const
{
    if (!timerMapped || !comparatorMapped || expired(instructions))
        return never;
    const std::uint64_t remaining = comparator - time(instructions);
    // Compared against the room left below never, because adding first could wrap. With mtime 40,
    // comparator 100 and 500 instructions run, the deadline is 560.
    return remaining > never - instructions ? never : instructions + remaining;
}
