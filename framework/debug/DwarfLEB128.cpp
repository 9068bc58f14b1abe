/*
 * Decodes LEB128 numbers of either signedness through one shared loop, which also hands back the
 * bit count and last byte that sign extension needs.
 */
#include "debug/DwarfLEB128.h"

namespace {

std::uint32_t readLEB128(const std::uint8_t *&cursor, std::uint32_t limit, unsigned &shift, std::uint8_t &last)
{
    std::uint32_t result = 0;
    shift = 0;
    last = 0;
    for (std::uint32_t i = 0; i < limit; ++i) {
        last = *cursor++;
        if (shift < 32)
            result |= std::uint32_t(last & 0x7f) << shift;
        shift += 7;
        if (!(last & 0x80))
            break;
    }
    return result;
}

} // namespace

std::uint32_t readULEB128(const std::uint8_t *&cursor, std::uint32_t limit)
{
    unsigned shift = 0;
    std::uint8_t last = 0;
    return readLEB128(cursor, limit, shift, last);
}

std::int32_t readSLEB128(const std::uint8_t *&cursor, std::uint32_t limit)
{
    unsigned shift = 0;
    std::uint8_t last = 0;
    std::uint32_t result = readLEB128(cursor, limit, shift, last);
    // The single byte 0x7f leaves shift at 7 with bit 6 set, so 0xffffff80 is merged in and gives
    // -1.
    if (shift < 32 && (last & 0x40))
        result |= ~std::uint32_t(0) << shift;
    return std::int32_t(result);
}
