/*
 * Parses S-record text line by line in the constructor: the type digit decides how many address
 * bytes follow, data goes into section space, end records set the entry point, and each line read
 * must pass its checksum.
 */
#include "debug/SRecordLoadFile.h"

#include "base/HException.h"

SRecordLoadFile::SRecordLoadFile(const char *fileName)
{
    std::uint16_t dataRecords = 0;
    readLines(fileName, 529, [&](Line &line) {
        if (line.endOfFile)
            return false;
        if (line.at(0) != 'S')
            throw HException("no leading 'S' character");
        const char type = line.at(1);
        line.cursor = 2;
        std::uint8_t sum = 0;
        const std::uint8_t count = parseAsciiByte(line, sum);
        // Reads a big-endian number, adding its bytes to the sum: 12 and 34 give 0x1234.
        auto number = [&](int bytes) {
            std::uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | parseAsciiByte(line, sum);
            return v;
        };
        auto data = [&](int addressBytes) {
            const std::uint32_t address = number(addressBytes);
            // The count includes address and checksum: 19 with a two-byte address leaves 16 data
            // bytes.
            const auto n = std::uint8_t(count - addressBytes - 1);
            std::uint8_t *bytes = sectionSpace(address, n);
            for (unsigned i = 0; i < n; ++i)
                bytes[i] = parseAsciiByte(line, sum);
            ++dataRecords;
        };
        switch (type) {
        case '0':
            // The header text is read only to bring it into the sum; a count of 1 means there is
            // none.
            if (count != 1) {
                const auto n = std::uint8_t(count - 1);
                for (unsigned i = 0; i < n; ++i)
                    parseAsciiByte(line, sum);
            }
            break;
        case '1':
            data(2);
            break;
        case '2':
            data(3);
            break;
        case '3':
            data(4);
            break;
        case '5':
            // The record holds 16 bits, and dataRecords wraps at 65536 likewise.
            if (number(2) != dataRecords)
                throw HException("incorrect data record count");
            break;
        case '7':
            setEntryPoint(number(4));
            break;
        case '8':
            setEntryPoint(number(3));
            break;
        case '9':
            setEntryPoint(number(2));
            break;
        default:
            break;
        }
        // Read without the sum, which must cover only the bytes before it.
        const std::uint8_t checksum = parseAsciiByte(line);
        if (checksum != std::uint8_t(~sum))
            throw HException("invalid checksum");
        return true;
    });
}
