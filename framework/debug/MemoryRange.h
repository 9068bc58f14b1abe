#pragma once

#include <cstdint>
#include <string>

// One closed address range [low, high] with its access and an optional name.
class MemoryRange
{
public:
    enum Access : std::int32_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

    // The bounds may come in either order.
    MemoryRange(std::uint32_t a, std::uint32_t b, std::int32_t access, const char *name = nullptr);

    std::uint32_t low() const { return m_low; }
    std::uint32_t high() const { return m_high; }
    // high - low + 1 in 32-bit arithmetic, so the whole address space reads as 0.
    std::uint32_t length() const { return m_high - m_low + 1; }
    std::int32_t access() const { return m_access; }
    // Null when the range has no name.
    const char *name() const { return m_hasName ? m_name.c_str() : nullptr; }

    bool contains(std::uint32_t address) const { return m_low <= address && address <= m_high; }
    bool containsRange(std::uint32_t a, std::uint32_t b) const { return contains(a) && contains(b); }
    bool overlaps(const MemoryRange &other) const
    {
        return m_low <= other.m_high && other.m_low <= m_high;
    }
    bool lowLess(const MemoryRange &other) const { return m_low < other.m_low; }

    void setLow(std::uint32_t low) { m_low = low; }
    void setHigh(std::uint32_t high) { m_high = high; }

private:
    std::uint32_t m_low = 0;
    std::uint32_t m_high = 0;
    std::int32_t m_access = ReadWrite;
    bool m_hasName = false;
    std::string m_name;
};
