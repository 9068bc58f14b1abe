#pragma once

#include "debug/SymbolicDebuggerInterface.h"

// The debugger layer of the GCC main-window variant, which never talks to a target.
class GDBDebugger : public SymbolicDebuggerInterface
{
public:
    ~GDBDebugger() override;
};
