#pragma once

#include "debug/CodeBuffer.h"

#include <string>

// The base of the text-record writers: one record of up to 16 bytes pending at a time.
class RecordCodeBuffer : public CodeBuffer
{
public:
    void setAddress(std::uint32_t address) override;
    void putByte(std::uint8_t byte) override;

protected:
    explicit RecordCodeBuffer(const QString &fileName);

    // Writes the pending record, if any, and starts the next one at the current address.
    void flush();
    virtual void writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count) = 0;
    // Whether the record must end before the byte at this address.
    virtual bool breaksBefore(std::uint32_t) const { return false; }

    static void appendHex(std::string &text, std::uint32_t value, int digits);
    // Two hex digits of a record byte that counts towards the record's checksum.
    static void appendSummedByte(std::string &text, std::uint8_t &sum, std::uint8_t byte);

    std::uint32_t m_recordStart = 0;
    std::uint8_t m_record[16] = {};
};
