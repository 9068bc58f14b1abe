#pragma once

#include "debug/DebuggerBreakpoint.h"

#include <cstdint>
#include <vector>

// A RISC-V breakpoint: the addresses it occupies in the target's breakpoint table (the first
// is the one shown and the one a step moves), whether it is a code or a data breakpoint, and
// whether a hit deletes it.
class ZEZARBreakpoint : public DebuggerBreakpoint
{
public:
    ZEZARBreakpoint() = default;
    ZEZARBreakpoint(std::uint32_t address, bool code, bool temporary);
    ~ZEZARBreakpoint() override;

    // Every breakpoint the debugger hands out is placed: a failed one is never kept.
    bool isSet() const override { return true; }
    QString description() const override { return addressText(); }
    // "0x" and the first address in eight lower-case digits; "" without an address.
    QString addressText() const override;
    std::uint32_t currentCount() const override { return count; }
    std::uint32_t size() const override { return 0; }
    bool isPermanent() const override { return enabled; }
    void refresh() override {}

    // The first address, or 0 without one.
    std::uint32_t address() const { return addresses.empty() ? 0 : addresses.front(); }
    bool hasAddress(std::uint32_t address) const;

    std::vector<std::uint32_t> addresses;
    bool code = true;
    bool temporary = false;
    std::uint32_t count = 1;
};
