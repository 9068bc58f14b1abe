#pragma once

#include <cstdint>

// A breakpoint or watchpoint that a GDB-server target puts into the target while it runs.
struct GdbServerBreakpoint
{
    // The protocol's Z types.
    enum Type { Software = 0, Hardware = 1, WriteWatchpoint = 2, ReadWatchpoint = 3, AccessWatchpoint = 4 };

    int type = Hardware;
    std::uint64_t address = 0;
    // The length argument of the Z packet.
    std::uint64_t kind = 0;
    int useCount = 1;

    int addUses(int delta)
    {
        useCount += delta;
        return useCount;
    }
};
