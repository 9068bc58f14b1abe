#pragma once

#include "zezar/ARMSimulatorMemoryImplementation.h"

#include <memory>
#include <vector>

// The simulator's memory: one region per segment description in list order (the earlier one
// wins where they overlap), and the first segment mirrored at address 0 when nothing else is
// there. Erasing never changes simulated memory.
class StandardARMSimulatorMemoryImpl : public ARMSimulatorMemoryImplementation
{
public:
    struct Entry
    {
        std::uint32_t start = 0;
        std::unique_ptr<MemoryRegion> region;
    };

    StandardARMSimulatorMemoryImpl();
    ~StandardARMSimulatorMemoryImpl() override;

    // Descriptions: "RAM" or "ROM" followed by two descriptions (start, size; any base), or
    // one text "RX", "RWX" or "RW" followed by hexadecimal start, size and optional fill byte.
    // A region of size 0, one that runs past the 32-bit address space and one without a size
    // are refused.
    bool configure(bool littleEndian, const QList<QByteArray> &descriptions) override;
    void resetMemory() override;
    void erase(std::uint32_t address, std::uint32_t length) override;
    MemoryRegion *findRegion(std::uint32_t address, std::uint32_t length, std::uint32_t &offset) override;

    const std::vector<Entry> &entries() const { return regions; }

private:
    bool addDescription(bool littleEndian, const QList<QByteArray> &descriptions, int &index);
    void addRegion(bool littleEndian, std::uint32_t start, std::uint32_t size, std::uint8_t fill, bool writable,
                   std::uint32_t kind);

    std::vector<Entry> regions;
};
