/*
 * Decodes the records line by line, keeping the current address bases between lines and adding up
 * the bytes of each record for its checksum. Data goes straight into section space, before the
 * checksum is known; a mismatch throws out of the constructor, so no object with the bad bytes
 * remains.
 */
#include "debug/IntelHexLoadFile.h"

#include "base/HException.h"

IntelHexLoadFile::IntelHexLoadFile(const char *fileName)
{
    std::uint32_t segmentBase = 0;
    std::uint32_t upperLinear = 0;
    readLines(fileName, 529, [&](Line &line) {
        // Reaching the end here means no end record came first, so the file is treated as cut off.
        if (line.endOfFile)
            throw HException("invalid end of file in hex file");
        if (line.at(0) != ':')
            throw HException("missing record mark in hex file");
        line.cursor = 1;
        std::uint8_t sum = 0;
        const std::uint8_t count = parseAsciiByte(line, sum);
        // Parsed in its own statement because C++ does not fix the order in which the operands of
        // | are evaluated, and each call moves the cursor.
        const std::uint32_t high = parseAsciiByte(line, sum);
        const std::uint32_t offset = (high << 8) | parseAsciiByte(line, sum);
        const std::uint8_t type = parseAsciiByte(line, sum);
        bool more = true;
        auto word = [&] {
            const std::uint32_t h = parseAsciiByte(line, sum);
            return (h << 8) | parseAsciiByte(line, sum);
        };
        switch (type) {
        case 0: {
            // An upper part of 0x0800 with offset 0x1234 gives 0x08001234; a segment of 0x1000
            // with offset 0x10 gives 0x10010.
            const std::uint32_t address = ((upperLinear << 16) | offset) + (segmentBase << 4);
            std::uint8_t *bytes = sectionSpace(address, count);
            for (unsigned i = 0; i < count; ++i)
                bytes[i] = parseAsciiByte(line, sum);
            break;
        }
        case 1:
            more = false;
            break;
        case 2:
            segmentBase = word();
            break;
        case 3:
        case 5: {
            const std::uint32_t h = word();
            setEntryPoint((h << 16) | word());
            break;
        }
        case 4:
            upperLinear = word();
            break;
        default:
            break;
        }
        // Read without adding to the sum, which must cover only the bytes before it.
        const std::uint8_t checksum = parseAsciiByte(line);
        if (checksum != std::uint8_t(-sum))
            throw HException("invalid checksum");
        return more;
    });
}
