#pragma once

#include <QString>

#include <cstdint>

// A breakpoint as the debugger hands it to the breakpoint view: whether it is enabled, whether
// setting it succeeded, and why not.
class DebuggerBreakpoint
{
public:
    DebuggerBreakpoint() = default;
    DebuggerBreakpoint(const DebuggerBreakpoint &) = delete;
    DebuggerBreakpoint &operator=(const DebuggerBreakpoint &) = delete;
    virtual ~DebuggerBreakpoint();

    virtual bool isSet() const { return set; }
    virtual QString reason() const { return message; }
    virtual std::uint32_t currentCount() const { return 0; }
    virtual QString description() const { return addressText(); }
    virtual QString addressText() const { return QString(); }
    virtual std::uint32_t size() const { return 0; }
    // False for the debugger's own breakpoints (see enabled).
    virtual bool isPermanent() const { return enabled; }
    // Called when the breakpoint view applies an entry again while this breakpoint exists.
    virtual void refresh() {}

    // Set when the debugger makes it; cleared when a debug start designates it as its own
    // start-up completion or initial breakpoint. A designated breakpoint still stops the target.
    bool enabled = true;
    bool set = true;
    QString message;
};
