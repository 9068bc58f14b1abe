/*
 * Reads and writes numbers, raw bytes, strings and bit fields in a fixed buffer. Each access first
 * asks fits whether its bytes lie inside the block. Number and raw accesses then advance the
 * cursor, while strings and bit fields leave it in place.
 */
#include "debug/MemoryBlock.h"

#include "debug/ByteOrder.h"

#include <cstring>

// A negative capacity becomes 0, yet at least one byte is allocated. m_capacity is declared before
// m_data, so it is already set when the size is computed. The buffer starts zeroed.
MemoryBlock::MemoryBlock(int capacity, bool bigEndian)
    : m_capacity(capacity > 0 ? capacity : 0)
    , m_data(std::make_unique<std::uint8_t[]>(std::size_t(m_capacity > 0 ? m_capacity : 1)))
    , m_bigEndian(bigEndian)
{
}

MemoryBlock::~MemoryBlock() = default;

bool MemoryBlock::fits(std::int64_t offset, std::int64_t n) const
{
    if (m_cursor < 0 || m_cursor > m_capacity || n < 0)
        return false;
    const std::int64_t start = m_cursor + offset;
    // With capacity 8 and cursor 6, two bytes fit and move the cursor to 8, where only empty
    // accesses still fit; four bytes would end at 10 and are refused.
    return start >= 0 && start + n <= m_capacity;
}

std::uint64_t MemoryBlock::readValue(int n)
{
    if (!fits(0, n))
        return 0;
    const std::uint64_t v = getSizedValue(m_data.get(), std::size_t(m_cursor), n, m_bigEndian);
    m_cursor += n;
    return v;
}

void MemoryBlock::writeValue(std::uint64_t value, int n)
{
    if (!fits(0, n))
        return;
    putSizedValue(m_data.get(), std::size_t(m_cursor), value, n, m_bigEndian);
    m_cursor += n;
}

void MemoryBlock::read(int n, void *dst)
{
    if (!fits(0, n))
        return;
    if (n)
        std::memcpy(dst, m_data.get() + m_cursor, std::size_t(n));
    m_cursor += n;
}

void MemoryBlock::write(int n, const void *src)
{
    if (!fits(0, n))
        return;
    if (n)
        std::memcpy(m_data.get() + m_cursor, src, std::size_t(n));
    m_cursor += n;
}

void MemoryBlock::readString(int n, char *dst)
{
    if (n <= 0)
        return;
    // Clearing first yields an empty string when the n bytes do not all fit, even if a terminator
    // lies within the block.
    std::memset(dst, 0, std::size_t(n));
    if (fits(0, n))
        std::memcpy(dst, m_data.get() + m_cursor, std::size_t(n));
    // Without a terminator the last byte is given up: n = 4 over "ABCD" yields "ABC".
    if (!std::memchr(dst, 0, std::size_t(n)))
        dst[n - 1] = 0;
}

std::uint64_t MemoryBlock::readBitField(int offset, int n, int bitOffset, int bitSize)
{
    // A negative bitOffset demands one more byte, so a 4-byte unit then needs 5 bytes inside the
    // block.
    if (!fits(offset, std::int64_t(n) + (bitOffset < 0 ? 1 : 0)))
        return 0;
    return extractBitField(m_data.get(), std::size_t(m_cursor + offset), n, bitOffset, bitSize,
                           m_bigEndian, false);
}

void MemoryBlock::writeBitField(std::uint64_t value, int offset, int n, int bitOffset, int bitSize)
{
    if (!fits(offset, std::int64_t(n) + (bitOffset < 0 ? 1 : 0)))
        return;
    insertBitField(m_data.get(), std::size_t(m_cursor + offset), value, n, bitOffset, bitSize,
                   m_bigEndian, false);
}
