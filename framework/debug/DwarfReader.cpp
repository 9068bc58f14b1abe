/*
 * Decodes integers, LEB128 numbers, strings and raw blocks from a byte range while keeping the
 * cursor inside it. Each read checks the bytes left before it touches memory and goes through
 * fail() when there are too few. Failure is sticky: nothing sets m_ok back to true, not even a
 * later successful seek(). A caller can thus do several reads in a row and test ok() once before
 * using the values.
 */
#include "debug/DwarfReader.h"

#include "debug/ByteOrder.h"
#include "debug/DwarfLEB128.h"

#include <cstring>

DwarfReader::DwarfReader(const std::uint8_t *begin, const std::uint8_t *end, bool bigEndian)
    : m_begin(begin)
    , m_end(end)
    , m_cursor(begin)
    , m_bigEndian(bigEndian)
{
    // Two null pointers make a valid empty range, while a null begin with a non-null end starts
    // out failed. Reversed bounds give an empty range that is still ok until something is read.
    if (!begin || end < begin) {
        m_end = m_begin;
        m_cursor = m_begin;
        m_ok = begin != nullptr || end == nullptr;
    }
}

DwarfReader DwarfReader::inSection(const std::uint8_t *data, std::uint32_t sectionSize, std::uint32_t offset,
                                   bool bigEndian)
{
    if (!data || offset > sectionSize) {
        DwarfReader reader(data, data, bigEndian);
        // The constructor accepts two null pointers as ok, so the failure has to be set
        // explicitly.
        reader.fail();
        return reader;
    }
    DwarfReader reader(data, data + sectionSize, bigEndian);
    // The range still begins at the start of the section. offset() therefore counts from there,
    // and seek() can go back before the given offset.
    reader.m_cursor = data + offset;
    return reader;
}

bool DwarfReader::seek(std::uint32_t offset)
{
    if (offset > std::uint32_t(m_end - m_begin)) {
        fail();
        return false;
    }
    m_cursor = m_begin + offset;
    return true;
}

bool DwarfReader::setCursor(const std::uint8_t *position)
{
    if (position < m_begin || position > m_end) {
        fail();
        return false;
    }
    m_cursor = position;
    return true;
}

bool DwarfReader::limit(const std::uint8_t *position)
{
    // Compared with the cursor, not the beginning, so bytes already read cannot be cut off.
    if (position < m_cursor || position > m_end) {
        fail();
        return false;
    }
    m_end = position;
    return true;
}

void DwarfReader::fail()
{
    m_ok = false;
    // With no bytes left, later reads of one byte or more fail too, unless the cursor is moved
    // back.
    m_cursor = m_end;
}

std::uint8_t DwarfReader::u8()
{
    if (left() < 1) {
        fail();
        return 0;
    }
    return *m_cursor++;
}

std::uint16_t DwarfReader::u16()
{
    if (left() < 2) {
        fail();
        return 0;
    }
    const std::uint16_t value = getUInt16(m_cursor, 0, m_bigEndian);
    m_cursor += 2;
    return value;
}

std::uint32_t DwarfReader::u24()
{
    if (left() < 3) {
        fail();
        return 0;
    }
    const std::uint8_t *p = m_cursor;
    m_cursor += 3;
    // The bytes 01 02 03 give 0x010203 in big-endian order and 0x030201 in little-endian order.
    return m_bigEndian ? (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]
                       : (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

std::uint32_t DwarfReader::u32()
{
    if (left() < 4) {
        fail();
        return 0;
    }
    const std::uint32_t value = getUInt32(m_cursor, 0, m_bigEndian);
    m_cursor += 4;
    return value;
}

std::uint64_t DwarfReader::u64()
{
    if (left() < 8) {
        fail();
        return 0;
    }
    const std::uint64_t value = getUInt64(m_cursor, 0, m_bigEndian);
    m_cursor += 8;
    return value;
}

std::uint32_t DwarfReader::sized(unsigned bytes)
{
    switch (bytes) {
    case 1: return u8();
    case 2: return u16();
    case 3: return u24();
    case 4: return u32();
    // Consumes all eight bytes but keeps the low half: 0x100000002 becomes 2.
    case 8: return std::uint32_t(u64());
    default:
        fail();
        return 0;
    }
}

std::uint32_t DwarfReader::uleb()
{
    if (atEnd()) {
        fail();
        return 0;
    }
    const std::uint32_t value = readULEB128(m_cursor, left());
    // readULEB128() has moved the cursor past the bytes it used. A set top bit in the last of them
    // means that the number wanted another byte. The decoded value is still returned, so only ok()
    // shows the failure. The atEnd() test above makes sure that there is a byte to look back at.
    if (m_cursor[-1] & 0x80)
        fail();
    return value;
}

std::int32_t DwarfReader::sleb()
{
    if (atEnd()) {
        fail();
        return 0;
    }
    const std::int32_t value = readSLEB128(m_cursor, left());
    if (m_cursor[-1] & 0x80)
        fail();
    return value;
}

const char *DwarfReader::string(std::uint32_t *length)
{
    const void *terminator = atEnd() ? nullptr : std::memchr(m_cursor, 0, left());
    if (!terminator) {
        fail();
        if (length)
            *length = 0;
        return nullptr;
    }
    const auto *text = reinterpret_cast<const char *>(m_cursor);
    // The length leaves out the terminator, but the cursor skips it: "abc" gives 3 and moves by 4.
    // The returned text points into the section itself.
    const auto size = std::uint32_t(static_cast<const std::uint8_t *>(terminator) - m_cursor);
    if (length)
        *length = size;
    m_cursor += size + 1;
    return text;
}

const std::uint8_t *DwarfReader::bytes(std::uint32_t count)
{
    if (left() < count) {
        fail();
        return nullptr;
    }
    const std::uint8_t *start = m_cursor;
    m_cursor += count;
    return start;
}

bool DwarfReader::skip(std::uint32_t count)
{
    // Skipping nothing succeeds even on a reader without data, where bytes(0) returns a null
    // pointer without failing.
    return bytes(count) != nullptr || count == 0;
}
