/*
 * Parses each line into an address and its bytes, and stores the bytes in section space reserved
 * for that address before they are parsed.
 */
#include "debug/HexLoadFile.h"

#include "base/HException.h"

HexLoadFile::HexLoadFile(const char *fileName)
{
    readLines(fileName, 63, [&](Line &line) {
        if (line.endOfFile)
            return false;
        if (line.length <= 7)
            throw HException("invalid address");
        std::uint32_t address = 0;
        for (int i = 0; i < 4; ++i)
            address = (address << 8) | parseAsciiByte(line);
        // The count comes from the line length: " XX" per byte after the address.
        const auto count = std::uint32_t((line.length - 8) / 3);
        // A line of 56 characters gives (56 - 8) / 3 = 16 bytes; an address alone gives 0.
        std::uint8_t *bytes = sectionSpace(address, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (line.at(line.cursor) != ' ')
                throw HException("invalid seperator");
            ++line.cursor;
            bytes[i] = parseAsciiByte(line);
        }
        return true;
    });
}
