/*
 * Produces S-record text: the constructor puts out the header, writeRecord turns each pending
 * record of the base class into one data line, and finish adds the end record and closes.
 */
#include "debug/SRecordBuffer.h"

namespace {

// The count byte must describe the header, so the name in it is kept below 255 bytes.
constexpr int maximumHeaderName = 254;

} // namespace

SRecordBuffer::SRecordBuffer(const QString &fileName)
    : RecordCodeBuffer(fileName)
{
    const QByteArray name = fileName.toLocal8Bit().left(maximumHeaderName);
    std::string line = "S0";
    std::uint8_t sum = 0;
    // The count covers the name and the checksum byte, so 254 name bytes give 255.
    appendSummedByte(line, sum, std::uint8_t(name.size() + 1));
    for (const char c : name)
        appendSummedByte(line, sum, std::uint8_t(c));
    appendHex(line, std::uint8_t(~sum), 2);
    line += '\n';
    write(line);
}

void SRecordBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    const int addressBytes = start <= 0xFFFF ? 2 : start < 0xFFFFFF ? 3 : 4;
    std::string line = "S";
    line += char('1' + addressBytes - 2);
    std::uint8_t sum = 0;
    // Address, data and checksum: 16 bytes at 0x1000 give 2 + 16 + 1 = 19, written as 13.
    appendSummedByte(line, sum, std::uint8_t(addressBytes + count + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        appendSummedByte(line, sum, std::uint8_t(start >> (8 * i)));
    for (int i = 0; i < count; ++i)
        appendSummedByte(line, sum, bytes[i]);
    appendHex(line, std::uint8_t(~sum), 2);
    line += '\n';
    write(line);
}

void SRecordBuffer::finish(std::uint32_t entry)
{
    // The pending bytes must go out before the end record.
    flush();
    std::string line = "S9";
    std::uint8_t sum = 0;
    appendSummedByte(line, sum, 3);
    appendSummedByte(line, sum, std::uint8_t(entry >> 8));
    appendSummedByte(line, sum, std::uint8_t(entry));
    // Ones' complement of the sum: entry 0 sums to 3, which gives S9030000FC.
    appendHex(line, std::uint8_t(~sum), 2);
    line += '\n';
    write(line);
    close();
}
