/*
 * Answers which unit covers an address from a list of ranges ordered by start. The ranges come
 * from read(), which decodes the lookup sets of a section and sorts at its end, or singly from
 * add(), after which sort() must run before find(), as its binary search relies on the order.
 */
#include "debug/DwarfAddressRangeIndex.h"

#include "debug/DwarfReader.h"

#include <algorithm>

DwarfAddressRangeIndex::DwarfAddressRangeIndex(bool bigEndian)
    : m_bigEndian(bigEndian)
{
}

void DwarfAddressRangeIndex::read(const std::uint8_t *data, std::uint32_t size)
{
    if (!data)
        return;
    m_ranges.reserve(size / 8);
    DwarfReader::forEachLookupSet(data, size, m_bigEndian, [this, data](DwarfReader &set, std::uint32_t setStart,
                                                                           std::uint32_t unitOffset) {
        const std::uint8_t addressSize = set.u8();
        set.u8(); // segment selector size
        // Tuples start at the header padded to twice the address size; only 4-byte addresses
        // are read.
        if (set.ok() && addressSize == 4 && set.setCursor(data + setStart + 16)) {
            // A tuple is 8 bytes. The closing pair of zeros is dropped like an empty range.
            while (set.left() >= 8) {
                const std::uint32_t start = set.u32();
                const std::uint32_t rangeLength = set.u32();
                if (start != 0 && rangeLength != 0)
                    add(unitOffset, start, rangeLength);
            }
        }
    });
    sort();
}

void DwarfAddressRangeIndex::add(std::uint32_t unitOffset, std::uint32_t start, std::uint32_t length)
{
    auto range = std::make_unique<DwarfAddressRange>();
    range->unitOffset = unitOffset;
    range->start = start;
    range->length = length;
    m_ranges.push_back(std::move(range));
}

void DwarfAddressRangeIndex::sort()
{
    std::sort(m_ranges.begin(), m_ranges.end(),
              [](const auto &a, const auto &b) { return a->start < b->start; });
}

const DwarfAddressRange *DwarfAddressRangeIndex::find(std::uint32_t address) const
{
    auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), address,
                               [](const auto &range, std::uint32_t wanted) { return range->start < wanted; });
    // Unless a range starts exactly at the address, the candidate is the one before: with starts
    // 0x100 and 0x200, address 0x180 first lands on 0x200 and steps back to 0x100.
    if (at == m_ranges.end() || (*at)->start != address) {
        if (at == m_ranges.begin())
            return nullptr;
        --at;
    }
    const DwarfAddressRange *range = at->get();
    // The end is computed in 64 bits; start 0xfffffff0 with length 0x20 would otherwise wrap to
    // 0x10.
    return std::uint64_t(address) < std::uint64_t(range->start) + range->length ? range : nullptr;
}

void DwarfAddressRangeIndex::dump(std::FILE *stream) const
{
    for (const auto &range : m_ranges)
        std::fprintf(stream, "cuoffset 0x%x address 0x%x length %d\n", unsigned(range->unitOffset), unsigned(range->start),
                     int(range->length));
}
