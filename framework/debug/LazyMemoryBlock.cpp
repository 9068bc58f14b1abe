/*
 * Serves block accesses by reading and writing target memory at the cursor, with no cache, so
 * repeated reads may see different values. Sequential accesses move the cursor past what they
 * touched, while strings and bit fields leave it where it was. Values and bit fields pass through
 * a zeroed local buffer, so bytes that a read does not fill count as 0.
 */
#include "debug/LazyMemoryBlock.h"

#include "debug/ByteOrder.h"
#include "debug/DebugExpressionParser.h"

#include <cstring>

namespace {

// Values and bit-field units go through an 8-byte buffer (9 with the byte after a unit).
constexpr int bufferSize = 9;

} // namespace

LazyMemoryBlock::LazyMemoryBlock(DebugExpressionParser &parser, bool bigEndian, int space, std::uint32_t base)
    : m_parser(&parser)
    , m_bigEndian(bigEndian)
    , m_space(space)
    , m_base(base)
{
}

LazyMemoryBlock::~LazyMemoryBlock() = default;

void LazyMemoryBlock::read(int n, void *dst)
{
    // The parser reaches nothing for a space outside 0 to 3.
    if (n > 0)
        m_parser->readMemory(m_space, address(), n, dst);
    m_cursor += n;
}

void LazyMemoryBlock::write(int n, const void *src)
{
    if (n > 0)
        m_parser->writeMemory(m_space, address(), n, src);
    m_cursor += n;
}

std::uint64_t LazyMemoryBlock::readValue(int n)
{
    if (n <= 0 || n > 8) {
        // An oversized value is skipped without touching the target, so the fields after it keep
        // their positions.
        m_cursor += n > 0 ? n : 0;
        return 0;
    }
    std::uint8_t buffer[bufferSize] = {};
    read(n, buffer);
    return getSizedValue(buffer, 0, n, m_bigEndian);
}

void LazyMemoryBlock::writeValue(std::uint64_t value, int n)
{
    if (n <= 0 || n > 8) {
        m_cursor += n > 0 ? n : 0;
        return;
    }
    std::uint8_t buffer[bufferSize] = {};
    putSizedValue(buffer, 0, value, n, m_bigEndian);
    write(n, buffer);
}

void LazyMemoryBlock::readString(int n, char *dst)
{
    if (n <= 0)
        return;
    std::memset(dst, 0, std::size_t(n));
    read(n, dst);
    // Undoes the advance made by read.
    m_cursor -= n;
    // Without a terminator in the n bytes, the last one is given up for it, leaving n - 1
    // characters.
    if (!std::memchr(dst, 0, std::size_t(n)))
        dst[n - 1] = 0;
}

std::uint64_t LazyMemoryBlock::readBitField(int offset, int n, int bitOffset, int bitSize)
{
    // A negative bit offset means that the field reaches into one more byte: n = 4 with offset -3
    // transfers 5 bytes.
    const int unit = n + (bitOffset < 0 ? 1 : 0);
    if (n <= 0 || unit > bufferSize)
        return 0;
    std::uint8_t buffer[bufferSize] = {};
    const int saved = m_cursor;
    m_cursor += offset;
    read(unit, buffer);
    m_cursor = saved;
    return extractBitField(buffer, 0, n, bitOffset, bitSize, m_bigEndian, false);
}

void LazyMemoryBlock::writeBitField(std::uint64_t value, int offset, int n, int bitOffset, int bitSize)
{
    const int unit = n + (bitOffset < 0 ? 1 : 0);
    if (n <= 0 || unit > bufferSize)
        return;
    std::uint8_t buffer[bufferSize] = {};
    const int saved = m_cursor;
    m_cursor += offset;
    // The whole unit is read first so that the bits around the field are written back unchanged.
    read(unit, buffer);
    insertBitField(buffer, 0, value, n, bitOffset, bitSize, m_bigEndian, false);
    // The read moved the cursor, so it is set back to the unit for the write.
    m_cursor = saved + offset;
    write(unit, buffer);
    m_cursor = saved;
}
