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
    auto count = std::uint8_t(name.size() + 1);
    appendHex(line, count, 2);
    std::uint8_t sum = count;
    for (const char c : name) {
        appendHex(line, std::uint8_t(c), 2);
        sum = std::uint8_t(sum + std::uint8_t(c));
    }
    appendHex(line, std::uint8_t(~sum), 2);
    line += '\n';
    write(line);
}

void SRecordBuffer::writeRecord(std::uint32_t start, const std::uint8_t *bytes, int count)
{
    const int addressBytes = start <= 0xFFFF ? 2 : start < 0xFFFFFF ? 3 : 4;
    std::string line = "S";
    line += char('1' + addressBytes - 2);
    const auto length = std::uint8_t(addressBytes + count + 1);
    appendHex(line, length, 2);
    std::uint8_t sum = length;
    for (int i = addressBytes - 1; i >= 0; --i) {
        const auto b = std::uint8_t(start >> (8 * i));
        appendHex(line, b, 2);
        sum = std::uint8_t(sum + b);
    }
    for (int i = 0; i < count; ++i) {
        appendHex(line, bytes[i], 2);
        sum = std::uint8_t(sum + bytes[i]);
    }
    appendHex(line, std::uint8_t(~sum), 2);
    line += '\n';
    write(line);
}

void SRecordBuffer::finish(std::uint32_t entry)
{
    flush();
    const auto high = std::uint8_t(entry >> 8);
    const auto low = std::uint8_t(entry);
    std::string line = "S903";
    appendHex(line, high, 2);
    appendHex(line, low, 2);
    appendHex(line, std::uint8_t(~(3 + high + low)), 2);
    line += '\n';
    write(line);
    close();
}
