/*
 * Passes block copies and fills straight to the target region with offset and length unchanged,
 * without checking them against the view's own size.
 */
#include "zezar/AliasedMemoryRegion.h"

AliasedMemoryRegion::AliasedMemoryRegion(std::uint32_t size, MemoryRegion &other)
    : bytes(size)
    , target(other)
{
    // Copied once: later setKind calls on either region do not reach the other.
    regionKind = other.kind();
}

void AliasedMemoryRegion::writeBlock(std::uint32_t offset, std::uint32_t length, const std::uint8_t *data)
{
    target.writeBlock(offset, length, data);
}

void AliasedMemoryRegion::readBlock(std::uint32_t offset, std::uint32_t length, std::uint8_t *buffer) const
{
    target.readBlock(offset, length, buffer);
}

void AliasedMemoryRegion::fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value)
{
    target.fill(offset, count, value);
}
