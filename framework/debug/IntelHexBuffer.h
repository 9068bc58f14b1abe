#pragma once

#include "debug/RecordCodeBuffer.h"

// Intel HEX: data records that never cross 64 KiB, extended linear address records above it.
class IntelHexBuffer : public RecordCodeBuffer
{
public:
    explicit IntelHexBuffer(const QString &fileName);

    void finish(std::uint32_t entry) override;

protected:
    void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) override;
    bool breaksBefore(std::uint32_t address) const override { return (address & 0xFFFF) == 0; }

private:
    std::uint32_t m_lastExtended = 0;
};
