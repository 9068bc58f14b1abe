#pragma once

#include "debug/StandardLoadFile.h"

#include <cstdint>
#include <memory>

// A raw image: the whole file as one section "data" at the load address the user sets.
class BinaryLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws HException when it cannot be opened or read.
    explicit BinaryLoadFile(const char *fileName);
    ~BinaryLoadFile() override;

    bool hasAddresses() const override { return false; }
    void setLoadAddress(std::uint32_t address) override;
    bool readSections() override;

private:
    std::unique_ptr<std::uint8_t[]> m_image;
    std::uint32_t m_imageSize = 0;
    std::uint32_t m_loadAddress = 0;
};
