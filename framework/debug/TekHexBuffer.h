#pragma once

#include "debug/RecordCodeBuffer.h"

// Tektronix extended hex: % records with digit-sum checksums, type 6 data, type 8 end.
class TekHexBuffer : public RecordCodeBuffer
{
public:
    explicit TekHexBuffer(const QString &fileName);

    void finish(std::uint32_t entry) override;

protected:
    void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) override;

private:
    void writeTekRecord(int type, std::uint32_t address, const std::uint8_t *bytes, int count);
};
