#pragma once

#include "debug/MemoryRange.h"

#include <cstdint>
#include <memory>
#include <vector>

// An owning list of address ranges in ascending order of low address. Ranges may overlap
// unless they were added with merging.
class MemoryRangeList
{
public:
    MemoryRangeList() = default;
    MemoryRangeList(const MemoryRangeList &) = delete;
    MemoryRangeList &operator=(const MemoryRangeList &) = delete;
    ~MemoryRangeList();

    // Adds one range; with merge set, same-access ranges that overlap or adjoin it are absorbed.
    void add(std::uint32_t low, std::uint32_t high, std::int32_t access, bool merge, const char *name);
    void add(std::uint32_t low, std::uint32_t high, std::int32_t access, bool merge);

    // The first range in list order that holds the address (or both addresses); null if none.
    const MemoryRange *findContaining(std::uint32_t address) const;
    const MemoryRange *findRangeContaining(std::uint32_t a, std::uint32_t b) const;

    bool overlaps(const MemoryRangeList &other) const;
    // True when min(a, b)..max(a, b) lies in one range or a chain of adjoining same-access ranges.
    bool covers(std::uint32_t a, std::uint32_t b) const;

    int count() const { return int(m_ranges.size()); }
    const MemoryRange *at(int index) const { return m_ranges[std::size_t(index)].get(); }
    // Last high - first low + 1 with firstToLast, else the sum of the lengths (32-bit).
    std::uint32_t span(bool firstToLast) const;
    void clear();

private:
    bool absorbOverlapping(MemoryRange &r);
    bool absorbAdjacent(MemoryRange &r);

    std::vector<std::unique_ptr<MemoryRange>> m_ranges;
};
