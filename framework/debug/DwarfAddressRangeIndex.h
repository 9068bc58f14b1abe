#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// One address range of a unit: [start, start + length).
struct DwarfAddressRange
{
    std::uint32_t unitOffset = 0; // of the unit header in ".debug_info"
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// Which unit holds an address: the ranges of ".debug_aranges", or those derived from the
// units when that section is missing. Sorted by start once complete.
class DwarfAddressRangeIndex
{
public:
    explicit DwarfAddressRangeIndex(bool bigEndian);

    void read(const std::uint8_t *data, std::uint32_t size);
    void add(std::uint32_t unitOffset, std::uint32_t start, std::uint32_t length);
    void sort();

    // The range holding the address; only the range starting at or before it is tried.
    const DwarfAddressRange *find(std::uint32_t address) const;

    const std::vector<std::unique_ptr<DwarfAddressRange>> &ranges() const { return m_ranges; }
    bool isEmpty() const { return m_ranges.empty(); }

    void dump(std::FILE *stream) const;

private:
    bool m_bigEndian = false;
    std::vector<std::unique_ptr<DwarfAddressRange>> m_ranges;
};
