/*
 * Stores each entry twice, once keyed by address and once by line. add fills both vectors in call
 * order, and sort then orders each by its key, which the binary searches in the two lookups depend
 * on. A failed lookup returns false and leaves the output arguments as they were.
 */
#include "debug/AddressLineMap.h"

#include <algorithm>

void AddressLineMap::add(std::int32_t line, std::uint32_t address, std::uint32_t size)
{
    // Grow in fixed steps: a long listing is appended entry by entry.
    if (m_byAddress.size() == m_byAddress.capacity())
        m_byAddress.reserve(m_byAddress.capacity() + 1024);
    if (m_byLine.size() == m_byLine.capacity())
        m_byLine.reserve(m_byLine.capacity() + 100);
    m_byAddress.push_back({address, size, line});
    m_byLine.push_back({line, address, size});
}

void AddressLineMap::sort()
{
    std::sort(m_byAddress.begin(), m_byAddress.end(),
              [](const ByAddress &a, const ByAddress &b) { return a.address < b.address; });
    std::sort(m_byLine.begin(), m_byLine.end(),
              [](const ByLine &a, const ByLine &b) { return a.line < b.line; });
}

bool AddressLineMap::lineForAddress(std::uint32_t address, std::int32_t &line) const
{
    const auto it = std::lower_bound(m_byAddress.begin(), m_byAddress.end(), address,
                                     [](const ByAddress &e, std::uint32_t a) { return e.address < a; });
    if (it == m_byAddress.end() || it->address > address || address - it->address >= it->size)
        return false;
    line = it->line;
    return true;
}

bool AddressLineMap::addressForLine(std::int32_t line, std::uint32_t &address, std::uint32_t &size) const
{
    const auto it = std::lower_bound(m_byLine.begin(), m_byLine.end(), line,
                                     [](const ByLine &e, std::int32_t l) { return e.line < l; });
    if (it == m_byLine.end() || it->line != line)
        return false;
    address = it->address;
    size = it->size;
    return true;
}
