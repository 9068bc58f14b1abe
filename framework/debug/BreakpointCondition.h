#pragma once

#include <cstdint>
#include <vector>

class Expression;

// One condition of an expression breakpoint, ready for the target's breakpoint or data-event
// support: a location (memory or a register) and what about it must hold.
struct BreakpointCondition
{
    enum Kind {
        Access = 0,
        OutsideAccess = 1,
        Equal = 2,
        NotEqual = 3,
        GreaterEqual = 4,
        LessEqual = 5,
        Greater = 6,
        Less = 7
    };

    int kind = Access;
    // The address is a register number.
    bool isRegister = false;
    std::uint32_t address = 0;
    int size = 0;
    // The constant compared with; 0 for the access kinds.
    std::uint32_t value = 0;
    // Applied to the location's value before the comparison.
    std::uint32_t mask = 0xFFFFFFFFu;
};

using BreakpointConditionList = std::vector<BreakpointCondition>;

// Appends the conditions of a parsed breakpoint expression (&& and || of conditions, left
// first; ! of a range); throws DebuggerBreakpointFailure for a form the targets cannot stop
// on. Conditions appended before a failure stay in the list.
void collectBreakpointConditions(Expression *expression, BreakpointConditionList &conditions);
// The condition of an expression without logical operators; throws DebuggerBreakpointFailure.
BreakpointCondition breakpointCondition(Expression *expression);
