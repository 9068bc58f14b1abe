/*
 * Supplies what line-based load file readers share. readLines feeds pieces of the file to a
 * handler, which can decode hex pairs with parseAsciiByte and get room for the bytes from
 * sectionSpace. Sections collect in m_sections, while m_current points to the one that the next
 * run may continue.
 */
#include "debug/TextLoadFile.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "debug/ExpandingLoadFileSection.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// One piece of a line: up to max characters, ending after a line feed.
std::size_t readPiece(std::FILE *f, std::vector<char> &buffer, std::size_t max)
{
    std::size_t n = 0;
    while (n < max) {
        const int c = std::getc(f);
        if (c == EOF)
            break;
        buffer[n++] = char(c);
        if (c == '\n')
            break;
    }
    return n;
}

} // namespace

TextLoadFile::TextLoadFile() = default;

TextLoadFile::~TextLoadFile() = default;

void TextLoadFile::readLines(const char *fileName, std::size_t maxLine, const LineHandler &handler)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName, "r"));
    if (!file)
        throw HException(std::string("cannot open ") + fileName);
    // One extra character leaves room for the terminator after a full piece.
    std::vector<char> buffer(maxLine + 1);
    for (int lineNumber = 1;; ++lineNumber) {
        Line line;
        line.length = readPiece(file.get(), buffer, maxLine);
        buffer[line.length] = '\0';
        line.text = buffer.data();
        // An empty piece can only mean the end of the file, since a blank line still holds its
        // line feed.
        line.endOfFile = line.length == 0;
        bool more = false;
        try {
            // Only HException gets the line number appended; other exceptions pass through
            // unchanged.
            more = handler(line);
        } catch (const HException &e) {
            file.reset();
            throw HException(e.message + " : line " + std::to_string(lineNumber));
        }
        if (!more || line.endOfFile)
            return;
    }
}

std::uint8_t TextLoadFile::parseAsciiByte(Line &line)
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        // Past the end of the piece reads as '\0', which is no hex digit.
        int digit = 0;
        const bool isDigit = hexDigitValue(line.at(line.cursor), &digit);
        if (line.cursor < line.length)
            ++line.cursor;
        if (!isDigit)
            throw HException("invalid ASCII encoded byte");
        // The first digit ends up in the high nibble: "3A" gives 3, then 3 * 16 + 10 = 58.
        value = (value << 4) | digit;
    }
    return std::uint8_t(value);
}

// Also adds the byte to a running checksum, which wraps modulo 256.
std::uint8_t TextLoadFile::parseAsciiByte(Line &line, std::uint8_t &sum)
{
    const std::uint8_t b = parseAsciiByte(line);
    sum = std::uint8_t(sum + b);
    return b;
}

std::uint8_t *TextLoadFile::sectionSpace(std::uint32_t address, std::uint32_t n)
{
    // A run that would wrap past the top of the address space has no address for its tail.
    if (std::uint64_t(address) + n > 0x100000000ull)
        throw HException("data beyond the end of the address space");
    // A section at 0x100 with 0x10 bytes is continued by a run at 0x110, while one at 0x120 starts
    // a new section. The 64-bit sum keeps a section that ends at the top of the address space from
    // matching address 0.
    if (!m_current || std::uint64_t(m_current->address()) + m_current->size() != address) {
        auto section = std::make_unique<ExpandingLoadFileSection>("", address);
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; m_sections
        // then owns the section.
        m_current = section.get();
        m_sections.add(std::move(section));
    }
    return m_current->grow(n);
}
