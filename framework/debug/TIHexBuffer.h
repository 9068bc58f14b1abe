#pragma once

#include "debug/RecordCodeBuffer.h"

// TI-TXT: an @address line wherever the data jumps, lines of bytes, q at the end.
class TIHexBuffer : public RecordCodeBuffer
{
public:
    explicit TIHexBuffer(const QString &fileName);

    void finish(std::uint32_t entry) override;

protected:
    void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) override;

private:
    std::uint32_t m_expected = 0xFFFFFFFF;
};
