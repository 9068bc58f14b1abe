#pragma once

#include "debug/RecordCodeBuffer.h"

// A plain listing: an eight-digit address and up to 16 bytes per line.
class HexBuffer : public RecordCodeBuffer
{
public:
    explicit HexBuffer(const QString &fileName);

    void finish(std::uint32_t entry) override;

protected:
    void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) override;

};
