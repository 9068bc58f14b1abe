#pragma once

#include <QString>

#include <cstdint>

// One stretch of simulated memory, addressed by offsets below its size (the memory checks
// the offsets before it calls).
class MemoryRegion
{
public:
    MemoryRegion() = default;
    MemoryRegion(const MemoryRegion &) = delete;
    MemoryRegion &operator=(const MemoryRegion &) = delete;
    virtual ~MemoryRegion() = default;

    // Back to the fill byte where the region is writable; read-only regions keep their bytes.
    virtual void clear() {}
    virtual void resetFill(std::uint8_t fillByte) = 0;
    virtual void writeByte(std::uint32_t offset, std::uint8_t value) = 0;
    virtual std::uint8_t readByte(std::uint32_t offset) const = 0;
    virtual void writeHalf(std::uint32_t offset, std::uint16_t value) = 0;
    virtual std::uint16_t readHalf(std::uint32_t offset) const = 0;
    virtual void writeWord(std::uint32_t offset, std::uint32_t value) = 0;
    virtual std::uint32_t readWord(std::uint32_t offset) const = 0;
    virtual void writeBlock(std::uint32_t offset, std::uint32_t length, const std::uint8_t *data) = 0;
    virtual void readBlock(std::uint32_t offset, std::uint32_t length, std::uint8_t *buffer) const = 0;
    virtual void fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value) = 0;
    virtual std::uint32_t size() const = 0;
    virtual bool contains(std::uint32_t offset) const { return offset < size(); }
    virtual void setName(const QString &text) = 0;
    virtual QString name() const = 0;
    virtual void setKind(std::uint32_t value) = 0;
    virtual std::uint32_t kind() const = 0;

    // For the simulator's direct access: the little-endian bytes of the page holding offset
    // (the page starts at offset AND NOT (pageSize - 1)), created when asked; null when there
    // is none. pageSize is 0 where the region cannot be reached directly.
    virtual std::uint8_t *directPage(std::uint32_t offset, bool create)
    {
        (void)offset;
        (void)create;
        return nullptr;
    }
    virtual std::uint32_t pageSize() const { return 0; }
};
