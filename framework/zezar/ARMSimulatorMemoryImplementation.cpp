/*
 * Turns addressed memory accesses into operations on a single region. Each method asks findRegion
 * for the region holding the whole range and for the offset within it, then passes the access on
 * with that offset in place of the address. Where no region matches, the accesses that return bool
 * report false and leave memory unchanged. Block reads alone accept a range that is only partly
 * covered.
 */
#include "zezar/ARMSimulatorMemoryImplementation.h"

#include "zezar/MemoryRegion.h"

#include <cstring>

void ARMSimulatorMemoryImplementation::erase(std::uint32_t address, std::uint32_t length)
{
    std::uint32_t offset = 0;
    // Fills with 0xFF, and does nothing, without telling the caller, when no region holds the
    // whole range.
    if (MemoryRegion *region = findRegion(address, length, offset))
        region->fill(offset, length, 0xFF);
}

bool ARMSimulatorMemoryImplementation::writeByte(std::uint32_t address, std::uint8_t value)
{
    std::uint32_t offset = 0;
    MemoryRegion *region = findRegion(address, 1, offset);
    if (!region)
        return false;
    region->writeByte(offset, value);
    return true;
}

bool ARMSimulatorMemoryImplementation::writeHalf(std::uint32_t address, std::uint16_t value)
{
    std::uint32_t offset = 0;
    // Asking for 2 bytes means both must lie in the region, so a half-word starting on its last
    // byte is refused.
    MemoryRegion *region = findRegion(address, 2, offset);
    if (!region)
        return false;
    region->writeHalf(offset, value);
    return true;
}

bool ARMSimulatorMemoryImplementation::writeWord(std::uint32_t address, std::uint32_t value)
{
    std::uint32_t offset = 0;
    MemoryRegion *region = findRegion(address, 4, offset);
    if (!region)
        return false;
    region->writeWord(offset, value);
    return true;
}

bool ARMSimulatorMemoryImplementation::readByte(std::uint32_t address, std::uint8_t &value)
{
    std::uint32_t offset = 0;
    const MemoryRegion *region = findRegion(address, 1, offset);
    // On failure the caller's value keeps its old content, so the result must be checked before
    // using it.
    if (!region)
        return false;
    value = region->readByte(offset);
    return true;
}

bool ARMSimulatorMemoryImplementation::readHalf(std::uint32_t address, std::uint16_t &value)
{
    std::uint32_t offset = 0;
    const MemoryRegion *region = findRegion(address, 2, offset);
    if (!region)
        return false;
    value = region->readHalf(offset);
    return true;
}

bool ARMSimulatorMemoryImplementation::readWord(std::uint32_t address, std::uint32_t &value)
{
    std::uint32_t offset = 0;
    const MemoryRegion *region = findRegion(address, 4, offset);
    if (!region)
        return false;
    value = region->readWord(offset);
    return true;
}

bool ARMSimulatorMemoryImplementation::writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    std::uint32_t offset = 0;
    MemoryRegion *region = findRegion(address, length, offset);
    // Unlike readBlock there is no partial fallback: the block is written whole or not at all.
    if (!region)
        return false;
    region->writeBlock(offset, length, data);
    return true;
}

bool ARMSimulatorMemoryImplementation::readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    std::uint32_t offset = 0;
    if (const MemoryRegion *region = findRegion(address, length, offset)) {
        region->readBlock(offset, length, buffer);
        return true;
    }
    // The full range did not fit, so look up just the first byte; this also sets offset afresh for
    // the arithmetic below.
    const MemoryRegion *first = findRegion(address, 1, offset);
    if (!first)
        return false;
    // Must come before the copy, which then overwrites the leading bytes and leaves 0xCD in the
    // rest.
    std::memset(buffer, 0xCD, length);
    // With a region of 0x100 bytes, offset 0xF0 and length 0x20, available is 0x10: 16 real bytes
    // are followed by 16 bytes of 0xCD. Taking the smaller of available and length keeps the copy
    // inside both region and buffer.
    const std::uint32_t available = first->size() - offset;
    first->readBlock(offset, available < length ? available : length, buffer);
    return true;
}
