#pragma once

#include "debug/DwarfAttributeValue.h"

#include <cstdint>
#include <cstdio>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;

// The location lists of a program: ".debug_loc" for units up to version 4, ".debug_loclists"
// for version 5, each entry relative to the unit's base address until a base-address entry
// replaces it.
class DwarfLocationLists
{
public:
    explicit DwarfLocationLists(bool bigEndian);

    void setLocations(const std::uint8_t *data, std::uint32_t size);
    void setLocationLists(const std::uint8_t *data, std::uint32_t size);

    // The expression of the list at the offset that applies at the link-time pc, and its
    // length; null when no entry applies or the list is not inside its section.
    const std::uint8_t *find(std::uint32_t offset, std::uint32_t pc, std::uint32_t &length,
                             const DwarfCompilationUnit *unit) const;

    // The ".debug_loc" section as text.
    void dump(std::FILE *stream) const;

private:
    const std::uint8_t *findInLocations(std::uint32_t offset, std::uint32_t pc, std::uint32_t &length,
                                        const DwarfCompilationUnit *unit) const;
    const std::uint8_t *findInLocationLists(std::uint32_t offset, std::uint32_t pc, std::uint32_t &length,
                                            const DwarfCompilationUnit *unit) const;

    bool m_bigEndian = false;
    const std::uint8_t *m_locations = nullptr;
    std::uint32_t m_locationsSize = 0;
    const std::uint8_t *m_locationLists = nullptr;
    std::uint32_t m_locationListsSize = 0;
};

// The location expression an attribute value of the entry gives at the run-time pc: a block
// itself, or the entry of a location list that applies at that pc.
const std::uint8_t *locationExpression(std::uint32_t pc, const DwarfDebuggingInformationEntry *entry,
                                       DwarfValueClass valueClass, std::uint32_t value, const std::uint8_t *data,
                                       std::uint32_t &length);
