/*
 * Holds the destructor of the breakpoint base class, defined out of line.
 */
#include "debug/DebuggerBreakpoint.h"

DebuggerBreakpoint::~DebuggerBreakpoint() = default;
