#pragma once

#include <cstdint>
#include <map>

// How one register of the caller (or, under the key -1, the canonical frame address) is
// recovered. Setting a kind keeps the other two fields.
struct RegisterRule
{
    enum Kind : std::int32_t {
        Undefined = 0, // not recoverable
        SameValue = 1,
        Offset = 2, // saved at CFA + offset
        Register = 3, // held in another register
        RegisterOffset = 4, // the CFA rule: register + offset
        Architectural = 5,
    };

    std::int32_t kind = SameValue;
    std::int32_t reg = 0;
    std::int32_t offset = 0;
};

// Rules by register number, ascending; the CFA rule has the key -1.
using RuleSet = std::map<std::int32_t, RegisterRule>;
