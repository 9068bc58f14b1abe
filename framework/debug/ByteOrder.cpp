/*
 * Reads and writes whole numbers and bit fields in raw buffers. Both bit field functions load the
 * unit through getSizedValue, ask fieldShift where the field lies and mask with fieldMask;
 * insertBitField then writes the changed unit back through putSizedValue. Nothing is kept between
 * calls.
 */
#include "debug/ByteOrder.h"

namespace {

// The low bitSize bits set: 5 gives 0x1F. A size of 64 or more is answered apart because shifting
// a 64-bit value by 64 is undefined.
std::uint64_t fieldMask(int bitSize)
{
    if (bitSize <= 0)
        return 0;
    if (bitSize >= 64)
        return ~std::uint64_t(0);
    return (std::uint64_t(1) << bitSize) - 1;
}

// The shift of a field within its unit value, and whether the byte after the unit belongs to it.
int fieldShift(int n, int bitOffset, int bitSize, bool lsbOffsets, bool &extraByte)
{
    extraByte = false;
    if (lsbOffsets)
        return bitOffset;
    // MSB-based: with n 4, offset 3 and size 5 the shift is 32 - 3 - 5 = 24. The remainder keeps
    // the sign, so offset -3 gives 32 + 3 - 5 = 30, and bits 32 to 34 come from the extra byte. n
    // must not be 0 here; both callers return earlier for that.
    const int unitBits = 8 * n;
    if (bitOffset < 0)
        extraByte = true;
    return unitBits - (bitOffset % unitBits) - bitSize;
}

} // namespace

std::uint64_t getSizedValue(const void *data, std::size_t offset, int n, bool bigEndian)
{
    const auto *p = static_cast<const std::uint8_t *>(data) + offset;
    switch (n) {
    case 1:
        return p[0];
    case 2:
        return getUInt16(data, offset, bigEndian);
    case 4:
        return getUInt32(data, offset, bigEndian);
    case 8:
        return getUInt64(data, offset, bigEndian);
    default:
        break;
    }
    std::uint64_t v = 0;
    if (n <= 0)
        return v;
    // The bytes 12 34 56 give 0x123456; beyond eight bytes the leading ones are shifted out.
    if (bigEndian) {
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
    } else {
        for (int i = 0; i < n && i < 8; ++i)
            v |= std::uint64_t(p[i]) << (8 * i);
    }
    return v;
}

void putSizedValue(void *data, std::size_t offset, std::uint64_t value, int n, bool bigEndian)
{
    auto *p = static_cast<std::uint8_t *>(data) + offset;
    switch (n) {
    case 1:
        p[0] = std::uint8_t(value);
        return;
    case 2:
        putUInt16(data, offset, std::uint32_t(value), bigEndian);
        return;
    case 4:
        putUInt32(data, offset, std::uint32_t(value), bigEndian);
        return;
    case 8:
        putUInt64(data, offset, value, bigEndian);
        return;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        // Shifting by 64 or more is undefined, hence the zero from the ninth byte on.
        const std::uint8_t b = i < 8 ? std::uint8_t(value >> (8 * i)) : 0;
        p[bigEndian ? n - 1 - i : i] = b;
    }
}

std::uint64_t extractBitField(const void *data, std::size_t offset, int n, int bitOffset,
                              int bitSize, bool bigEndian, bool lsbOffsets)
{
    if (n <= 0)
        return 0;
    std::uint64_t v = getSizedValue(data, offset, n, bigEndian);
    bool extraByte = false;
    const int s = fieldShift(n, bitOffset, bitSize, lsbOffsets, extraByte);
    if (extraByte) {
        const auto *p = static_cast<const std::uint8_t *>(data) + offset;
        v |= std::uint64_t(p[n]) << ((8 * n) & 63);
    }
    // Masking the count with 63 keeps the shift defined for odd offsets.
    return (v >> (unsigned(s) & 63)) & fieldMask(bitSize);
}

void insertBitField(void *data, std::size_t offset, std::uint64_t value, int n, int bitOffset,
                    int bitSize, bool bigEndian, bool lsbOffsets)
{
    if (n <= 0)
        return;
    auto *p = static_cast<std::uint8_t *>(data) + offset;
    std::uint64_t v = getSizedValue(data, offset, n, bigEndian);
    bool extraByte = false;
    const int s = fieldShift(n, bitOffset, bitSize, lsbOffsets, extraByte);
    const unsigned extraShift = unsigned(8 * n) & 63;
    if (extraByte)
        v |= std::uint64_t(p[n]) << extraShift;
    const unsigned shift = unsigned(s) & 63;
    const std::uint64_t mask = fieldMask(bitSize);
    // Clears the field, then fills it: 5 in a 3-bit field at shift 4 turns 0xFF into 0x8F, then
    // 0xDF.
    v = (v & ~(mask << shift)) | ((value & mask) << shift);
    putSizedValue(data, offset, v, n, bigEndian);
    // The byte after the unit is stored on its own, the way extractBitField reads it, so both
    // byte orders keep the unit's own bytes in place.
    if (extraByte)
        p[n] = std::uint8_t(v >> extraShift);
}
