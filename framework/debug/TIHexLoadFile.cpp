/*
 * Loads a TI-TXT file line by line into sections. An address line sets the current position, a
 * data line stores its bytes there and moves it on, and q ends the reading.
 */
#include "debug/TIHexLoadFile.h"

#include "base/Encoding.h"
#include "base/HException.h"

namespace {

bool endsAddress(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || u < 0x20 || u == 0x7F || u >= 0x80;
}

} // namespace

TIHexLoadFile::TIHexLoadFile(const char *fileName)
{
    std::uint32_t current = 0;
    readLines(fileName, 63, [&](Line &line) {
        if (line.endOfFile)
            throw HException("unexpected end of file");
        const char first = line.at(0);
        if (first == 'q')
            return false;
        if (first == '@') {
            std::uint32_t value = 0;
            for (std::size_t i = 1; i < line.length && !endsAddress(line.text[i]); ++i) {
                int digit = 0;
                value = hexDigitValue(line.text[i], &digit) ? (value << 4) | std::uint32_t(digit) : 0xFFFFFFFFu;
            }
            current = value;
            return true;
        }
        // Each byte takes two digits and a space, with no space after the last: 16 bytes make 47
        // characters, and (47 + 1) / 3 is 16. Byte i therefore starts at column 3 * i.
        const auto count = std::uint32_t((line.length + 1) / 3);
        std::uint8_t *bytes = sectionSpace(current, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            line.cursor = 3 * std::size_t(i);
            bytes[i] = parseAsciiByte(line);
        }
        current += count;
        return true;
    });
}
