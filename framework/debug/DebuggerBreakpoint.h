#pragma once

#include <QString>

// A breakpoint as the debugger hands it to the breakpoint view: whether it is enabled, whether
// setting it succeeded, and why not.
class DebuggerBreakpoint
{
public:
    DebuggerBreakpoint() = default;
    DebuggerBreakpoint(const DebuggerBreakpoint &) = delete;
    DebuggerBreakpoint &operator=(const DebuggerBreakpoint &) = delete;
    virtual ~DebuggerBreakpoint();

    // Set when the debugger makes it; cleared when a debug start designates it as its own
    // start-up completion or initial breakpoint. A designated breakpoint still stops the target.
    bool enabled = true;
    bool set = true;
    QString message;
};
