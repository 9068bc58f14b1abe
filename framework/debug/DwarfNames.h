#pragma once

#include <cstdint>

// The standard names of DWARF codes, prefix included ("DW_TAG_subprogram"). An unknown code
// gives "unexpected DW_<kind> 0x<code>" in a per-thread buffer that is valid until the next
// call of any of these functions on that thread.
const char *dwarfTagName(std::uint32_t code);
const char *dwarfChildrenName(std::uint32_t code);
const char *dwarfAttributeName(std::uint32_t code);
const char *dwarfFormName(std::uint32_t code);
const char *dwarfOperationName(std::uint32_t code);
const char *dwarfBaseTypeEncodingName(std::uint32_t code);
const char *dwarfDecimalSignName(std::uint32_t code);
const char *dwarfEndianityName(std::uint32_t code);
const char *dwarfAccessibilityName(std::uint32_t code);
const char *dwarfVisibilityName(std::uint32_t code);
const char *dwarfVirtualityName(std::uint32_t code);
const char *dwarfLanguageName(std::uint32_t code);
const char *dwarfIdentifierCaseName(std::uint32_t code);
const char *dwarfCallingConventionName(std::uint32_t code);
const char *dwarfInlineName(std::uint32_t code);
const char *dwarfArrayOrderingName(std::uint32_t code);
const char *dwarfDiscriminantName(std::uint32_t code);
const char *dwarfLineStandardOpcodeName(std::uint32_t code);
const char *dwarfLineExtendedOpcodeName(std::uint32_t code);
const char *dwarfMacinfoName(std::uint32_t code);
