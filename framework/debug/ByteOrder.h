#pragma once

#include <cstddef>
#include <cstdint>

// Numbers at a byte offset of a buffer, big-endian when the flag is set, else little-endian.
// None of these checks bounds: callers know their buffers.

inline std::uint16_t getUInt16(const void *data, std::size_t offset, bool bigEndian)
{
    const auto *p = static_cast<const std::uint8_t *>(data) + offset;
    return bigEndian ? std::uint16_t((p[0] << 8) | p[1]) : std::uint16_t((p[1] << 8) | p[0]);
}

inline void putUInt16(void *data, std::size_t offset, std::uint32_t value, bool bigEndian)
{
    auto *p = static_cast<std::uint8_t *>(data) + offset;
    const auto hi = std::uint8_t(value >> 8);
    const auto lo = std::uint8_t(value);
    p[0] = bigEndian ? hi : lo;
    p[1] = bigEndian ? lo : hi;
}

inline std::uint32_t getUInt32(const void *data, std::size_t offset, bool bigEndian)
{
    const auto *p = static_cast<const std::uint8_t *>(data) + offset;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(p[bigEndian ? 3 - i : i]) << (8 * i);
    return v;
}

inline void putUInt32(void *data, std::size_t offset, std::uint32_t value, bool bigEndian)
{
    auto *p = static_cast<std::uint8_t *>(data) + offset;
    for (int i = 0; i < 4; ++i)
        p[bigEndian ? 3 - i : i] = std::uint8_t(value >> (8 * i));
}

inline std::uint64_t getUInt64(const void *data, std::size_t offset, bool bigEndian)
{
    const auto *p = static_cast<const std::uint8_t *>(data) + offset;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(p[bigEndian ? 7 - i : i]) << (8 * i);
    return v;
}

inline void putUInt64(void *data, std::size_t offset, std::uint64_t value, bool bigEndian)
{
    auto *p = static_cast<std::uint8_t *>(data) + offset;
    for (int i = 0; i < 8; ++i)
        p[bigEndian ? 7 - i : i] = std::uint8_t(value >> (8 * i));
}

// An n-byte value, zero-extended; n of 0 or less gives 0. Beyond 8 bytes only the eight
// least significant bytes count.
std::uint64_t getSizedValue(const void *data, std::size_t offset, int n, bool bigEndian);

// Stores the low n bytes of value; n of 0 or less stores nothing, bytes beyond the eighth get 0.
void putSizedValue(void *data, std::size_t offset, std::uint64_t value, int n, bool bigEndian);

// A bit field of the n-byte unit at offset. bitOffset counts from the least significant bit
// when lsbOffsets is set, otherwise from the most significant bit of the unit; a negative
// MSB-based offset reaches into the byte after the unit.
std::uint64_t extractBitField(const void *data, std::size_t offset, int n, int bitOffset,
                              int bitSize, bool bigEndian, bool lsbOffsets);

// Stores value into that bit field, leaving the bits around it unchanged.
void insertBitField(void *data, std::size_t offset, std::uint64_t value, int n, int bitOffset,
                    int bitSize, bool bigEndian, bool lsbOffsets);
