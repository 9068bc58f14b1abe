#pragma once

#include "zezar/ARMSimulatorMemoryInterface.h"

// The access operations built on findRegion; the regions themselves are the subclass's.
class ARMSimulatorMemoryImplementation : public ARMSimulatorMemoryInterface
{
public:
    void erase(std::uint32_t address, std::uint32_t length) override;
    bool writeByte(std::uint32_t address, std::uint8_t value) override;
    bool writeHalf(std::uint32_t address, std::uint16_t value) override;
    bool writeWord(std::uint32_t address, std::uint32_t value) override;
    bool readByte(std::uint32_t address, std::uint8_t &value) override;
    bool readHalf(std::uint32_t address, std::uint16_t &value) override;
    bool readWord(std::uint32_t address, std::uint32_t &value) override;
    bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override;
    // A block that runs past the end of its region is completed with 0xCD; false only when no
    // region holds the first byte.
    bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;
};
