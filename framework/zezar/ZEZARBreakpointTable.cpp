/*
 * Keeps breakpoint addresses in a fixed array whose first used entries are live, searched from the
 * front and kept in order on removal.
 */
#include "zezar/ZEZARBreakpointTable.h"

int ZEZARBreakpointTable::find(std::uint32_t address) const
{
    for (int i = 0; i < used; ++i) {
        if (entries[static_cast<std::size_t>(i)].address == address)
            return i;
    }
    return -1;
}

void ZEZARBreakpointTable::append(std::uint32_t address, std::uint32_t handle)
{
    // A full table drops the address without any sign; isFull tells beforehand.
    if (used == capacity)
        return;
    entries[static_cast<std::size_t>(used++)] = Entry{address, 1, handle};
}

void ZEZARBreakpointTable::removeAt(int index)
{
    if (index < 0 || index >= used)
        return;
    for (int i = index; i + 1 < used; ++i)
        entries[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i) + 1];
    // Blanks the slot freed at the end after the shift.
    entries[static_cast<std::size_t>(--used)] = Entry{};
}

void ZEZARBreakpointTable::clear()
{
    entries.fill(Entry{});
    used = 0;
}
