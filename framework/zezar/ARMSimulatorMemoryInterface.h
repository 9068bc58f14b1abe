#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

class MemoryRegion;

// The simulated address space as the simulator sees it: accesses by address that succeed only
// where one region holds the whole access.
class ARMSimulatorMemoryInterface
{
public:
    ARMSimulatorMemoryInterface() = default;
    ARMSimulatorMemoryInterface(const ARMSimulatorMemoryInterface &) = delete;
    ARMSimulatorMemoryInterface &operator=(const ARMSimulatorMemoryInterface &) = delete;
    virtual ~ARMSimulatorMemoryInterface() = default;

    // Builds the regions from segment descriptions; false at the first one it cannot read.
    virtual bool configure(bool littleEndian, const QList<QByteArray> &descriptions) = 0;
    virtual void resetMemory() = 0;
    virtual void erase(std::uint32_t address, std::uint32_t length) = 0;
    virtual bool writeByte(std::uint32_t address, std::uint8_t value) = 0;
    virtual bool writeHalf(std::uint32_t address, std::uint16_t value) = 0;
    virtual bool writeWord(std::uint32_t address, std::uint32_t value) = 0;
    virtual bool readByte(std::uint32_t address, std::uint8_t &value) = 0;
    virtual bool readHalf(std::uint32_t address, std::uint16_t &value) = 0;
    virtual bool readWord(std::uint32_t address, std::uint32_t &value) = 0;
    virtual bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) = 0;
    virtual bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) = 0;
    // The first region holding [address, address + length), with the offset into it.
    virtual MemoryRegion *findRegion(std::uint32_t address, std::uint32_t length, std::uint32_t &offset) = 0;
};
