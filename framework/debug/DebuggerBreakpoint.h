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

    bool enabled = true;
    bool set = true;
    QString message;
};
