#pragma once

#include "debug/RecordCodeBuffer.h"

// Motorola S-records: an S0 header with the file name, S1/S2/S3 data by address width, S9 end.
class SRecordBuffer : public RecordCodeBuffer
{
public:
    explicit SRecordBuffer(const QString &fileName);

    void finish(std::uint32_t entry) override;

protected:
    void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) override;

};
