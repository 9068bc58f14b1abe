/*
 * Formats code bytes as Tektronix extended hex text. writeRecord turns a run of bytes into a type
 * 6 record, and finish flushes pending bytes before it writes the type 8 record and closes the
 * output, so nothing can follow the end record. Both go through writeTekRecord.
 */
#include "debug/TekHexBuffer.h"

TekHexBuffer::TekHexBuffer(const QString &fileName)
    : RecordCodeBuffer(fileName)
{
}

void TekHexBuffer::writeTekRecord(int type, std::uint32_t address, const std::uint8_t *bytes, int count)
{
    int addressDigits = 1;
    // Address 0 still gets one digit. The limit of 8 also keeps the shift below 32 bits.
    while (addressDigits < 8 && (address >> (4 * addressDigits)) != 0)
        ++addressDigits;
    std::string body;
    // The 6 counts length (2), type (1), checksum (2) and digit count (1), but not the percent
    // sign. Address 0x1234 with 16 bytes gives 6 + 4 + 32 = 42, written as 2A.
    appendHex(body, std::uint32_t(6 + addressDigits + 2 * count), 2);
    appendHex(body, std::uint32_t(type), 1);
    const std::size_t checksumAt = body.size();
    appendHex(body, std::uint32_t(addressDigits), 1);
    appendHex(body, address, addressDigits);
    for (int i = 0; i < count; ++i)
        appendHex(body, bytes[i], 2);
    // The checksum covers neither itself nor the percent sign, so it is inserted after the
    // summing.
    unsigned sum = 0;
    for (const char c : body)
        sum += unsigned(c <= '9' ? c - '0' : c - 'A' + 10);
    std::string checksum;
    appendHex(checksum, sum & 0xFF, 2);
    body.insert(checksumAt, checksum);
    write("%" + body + "\n");
}

void TekHexBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    writeTekRecord(6, start, bytes, count);
}

void TekHexBuffer::finish(std::uint32_t entry)
{
    flush();
    m_current = m_recordStart = entry;
    writeTekRecord(8, entry, nullptr, 0);
    close();
}
