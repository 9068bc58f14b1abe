#pragma once

#include <cstdint>

class DwarfCompilationUnit;

// Value classes; other layers test these numbers.
enum class DwarfValueClass : int {
    Unsigned = 0, // unsigned constants, flags, addresses
    Signed = 1,
    Block = 2, // blocks, expressions, 8- and 16-byte constants
    Reference = 3, // references and section offsets
    String = 4,
};

// One decoded attribute of an entry, copied by value. data points into the section for
// blocks, strings and the 8- and 16-byte forms; unit is set for unit-relative references.
struct DwarfAttributeValue
{
    std::uint32_t attribute = 0;
    // For DW_FORM_indirect the form actually read.
    std::uint32_t form = 0;
    DwarfValueClass valueClass = DwarfValueClass::Unsigned;
    // Constant, address, offset or reference; for blocks and strings the length of data.
    std::uint32_t value = 0;
    const std::uint8_t *data = nullptr;
    DwarfCompilationUnit *unit = nullptr;

    // The zero-terminated text of a string value; null for other classes and for strings
    // that could not be found.
    const char *text() const
    {
        return valueClass == DwarfValueClass::String ? reinterpret_cast<const char *>(data) : nullptr;
    }
};
