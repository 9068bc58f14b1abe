/*
 * Keeps the contents of a memory region in pages that are made when something is first written to
 * them. Each access masks its offset down to a page base and searches the page list for it; a
 * write makes the page if it is missing, while a read falls back to the fill byte. Halves and
 * words are put together from single bytes, so the two subclasses fix the byte order whatever the
 * host's is. Offsets are not compared with the region's size here, so callers must keep within it.
 */
#include "zezar/SparseMemoryRegion.h"

#include <algorithm>
#include <cstring>

SparseMemoryRegion::SparseMemoryRegion(std::uint32_t size, std::uint8_t fillByte, bool isWritable)
    : bytes(size)
    , fillValue(fillByte)
    , writable(isWritable)
{
}

void SparseMemoryRegion::clear()
{
    // Without pages every byte reads as the fill byte again. A read-only region keeps its
    // contents.
    if (writable)
        pages.clear();
}

void SparseMemoryRegion::resetFill(std::uint8_t fillByte)
{
    // Works on read-only regions too. The pages have to go because their unwritten bytes still
    // hold the old fill value.
    pages.clear();
    fillValue = fillByte;
}

std::uint8_t *SparseMemoryRegion::page(std::uint32_t offset, bool create)
{
    // The mask needs a page size that is a power of two: offset 0x234567 has base 0x200000 and
    // lies 0x34567 into that page.
    const std::uint32_t base = offset & ~(pageBytes - 1);
    for (Page &p : pages) {
        if (p.offset == base)
            return p.data.get();
    }
    if (!create)
        return nullptr;
    Page fresh;
    fresh.offset = base;
    fresh.data = std::make_unique<std::uint8_t[]>(pageBytes);
    // One written byte brings a whole page into being, so the rest of it must go on reading as the
    // fill byte.
    std::memset(fresh.data.get(), fillValue, pageBytes);
    pages.push_back(std::move(fresh));
    // The bytes are a heap block of their own, so the pointer survives growth of the vector; clear
    // and resetFill end it.
    return pages.back().data.get();
}

const std::uint8_t *SparseMemoryRegion::page(std::uint32_t offset) const
{
    const std::uint32_t base = offset & ~(pageBytes - 1);
    for (const Page &p : pages) {
        if (p.offset == base)
            return p.data.get();
    }
    return nullptr;
}

void SparseMemoryRegion::writeByte(std::uint32_t offset, std::uint8_t value)
{
    page(offset, true)[offset & (pageBytes - 1)] = value;
}

std::uint8_t SparseMemoryRegion::readByte(std::uint32_t offset) const
{
    const std::uint8_t *data = page(offset);
    return data ? data[offset & (pageBytes - 1)] : fillValue;
}

// Blocks are moved a page piece at a time, with the same result as byte by byte.
void SparseMemoryRegion::writeBlock(std::uint32_t offset, std::uint32_t length, const std::uint8_t *data)
{
    while (length > 0) {
        const std::uint32_t within = offset & (pageBytes - 1);
        // Cuts the block at the page border: 5 bytes at 0xFFFFE go as 2 bytes, then 3 at 0x100000.
        const std::uint32_t piece = std::min(length, pageBytes - within);
        std::memcpy(page(offset, true) + within, data, piece);
        offset += piece;
        data += piece;
        length -= piece;
    }
}

void SparseMemoryRegion::readBlock(std::uint32_t offset, std::uint32_t length, std::uint8_t *buffer) const
{
    while (length > 0) {
        const std::uint32_t within = offset & (pageBytes - 1);
        const std::uint32_t piece = std::min(length, pageBytes - within);
        // Reading makes no page, so looking through untouched memory costs no storage.
        if (const std::uint8_t *data = page(offset))
            std::memcpy(buffer, data + within, piece);
        else
            std::memset(buffer, fillValue, piece);
        offset += piece;
        buffer += piece;
        length -= piece;
    }
}

void SparseMemoryRegion::fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value)
{
    while (count > 0) {
        const std::uint32_t within = offset & (pageBytes - 1);
        const std::uint32_t piece = std::min(count, pageBytes - within);
        // Pages are made even when value equals the fill byte.
        std::memset(page(offset, true) + within, value, piece);
        offset += piece;
        count -= piece;
    }
}

void LittleSparseMemoryRegion::writeHalf(std::uint32_t offset, std::uint16_t value)
{
    writeByte(offset, static_cast<std::uint8_t>(value));
    writeByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t LittleSparseMemoryRegion::readHalf(std::uint32_t offset) const
{
    return static_cast<std::uint16_t>(readByte(offset) | (readByte(offset + 1) << 8));
}

void LittleSparseMemoryRegion::writeWord(std::uint32_t offset, std::uint32_t value)
{
    // Low byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        writeByte(offset + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t LittleSparseMemoryRegion::readWord(std::uint32_t offset) const
{
    std::uint32_t value = 0;
    // Runs from the highest address down, as the most significant byte lies there and must be
    // shifted in first.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | readByte(offset + static_cast<std::uint32_t>(i));
    return value;
}

void BigSparseMemoryRegion::writeHalf(std::uint32_t offset, std::uint16_t value)
{
    writeByte(offset, static_cast<std::uint8_t>(value >> 8));
    writeByte(offset + 1, static_cast<std::uint8_t>(value));
}

std::uint16_t BigSparseMemoryRegion::readHalf(std::uint32_t offset) const
{
    return static_cast<std::uint16_t>((readByte(offset) << 8) | readByte(offset + 1));
}

void BigSparseMemoryRegion::writeWord(std::uint32_t offset, std::uint32_t value)
{
    // The shifts are 24, 16, 8 and 0, so 0x11223344 is stored as 11 22 33 44.
    for (int i = 0; i < 4; ++i)
        writeByte(offset + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(value >> (24 - 8 * i)));
}

std::uint32_t BigSparseMemoryRegion::readWord(std::uint32_t offset) const
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | readByte(offset + static_cast<std::uint32_t>(i));
    return value;
}
