#pragma once

#include "debug/CodeBuffer.h"

#include <array>
#include <map>

// A raw image from address 0 through the highest byte written, kept as sparse 4 KiB pages.
class BinaryBuffer : public CodeBuffer
{
public:
    explicit BinaryBuffer(const QString &fileName);
    ~BinaryBuffer() override;

    void setAddress(std::uint32_t address) override { m_current = address; }
    void putByte(std::uint8_t byte) override;
    // Writes the image densely; bytes of pages never touched are 0x00, untouched bytes of a
    // written page 0xFF. The entry is ignored.
    void finish(std::uint32_t entry) override;

private:
    using Page = std::array<std::uint8_t, 4096>;

    std::map<std::uint32_t, std::unique_ptr<Page>> m_pages;
    std::uint32_t m_highest = 0;
};
