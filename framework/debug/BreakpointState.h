#pragma once

// The state of a breakpoint entry; stored in session files as its number.
enum BreakpointState : int {
    BreakpointDeleted = 1,
    BreakpointEnabled = 2,
    BreakpointDisabled = 3,
    BreakpointNotSet = 4,
};
