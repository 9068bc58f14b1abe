#pragma once

#include <cstdint>
#include <vector>

class DwarfCompilationUnit;
struct DwarfAttributeValue;

// One address range [start, end) at link-time addresses.
struct DwarfRange
{
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The readers of DW_AT_ranges lists: ".debug_ranges" for units up to version 4,
// ".debug_rnglists" for version 5. Entries are relative to the unit's base address until a
// base-address entry replaces it; a list ends only at its end-of-list entry.
class DwarfRangeLists
{
public:
    explicit DwarfRangeLists(bool bigEndian);

    void setRanges(const std::uint8_t *data, std::uint32_t size);
    void setRangeLists(const std::uint8_t *data, std::uint32_t size);

    // Appends the non-empty ranges of the list at the offset; false when the list is not
    // inside its section or breaks off before its end entry (what was read stays appended).
    bool ranges(const DwarfCompilationUnit *unit, std::uint32_t offset, std::vector<DwarfRange> &ranges) const;
    // The same for a DW_AT_ranges value (a section offset, already resolved for rnglistx).
    bool ranges(const DwarfCompilationUnit *unit, const DwarfAttributeValue &value, std::vector<DwarfRange> &ranges) const;

private:
    bool readRanges(const DwarfCompilationUnit *unit, std::uint32_t offset, std::vector<DwarfRange> &ranges) const;
    bool readRangeLists(const DwarfCompilationUnit *unit, std::uint32_t offset, std::vector<DwarfRange> &ranges) const;

    bool m_bigEndian = false;
    const std::uint8_t *m_ranges = nullptr;
    std::uint32_t m_rangesSize = 0;
    const std::uint8_t *m_rangeLists = nullptr;
    std::uint32_t m_rangeListsSize = 0;
};
