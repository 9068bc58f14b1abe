#pragma once

#include "debug/StandardLoadFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class ExpandingLoadFileSection;

// The shared machinery of the line-based readers: line pieces with their numbers, hex byte
// decoding and sections that grow while consecutive records continue them.
class TextLoadFile : public StandardLoadFile
{
public:
    ~TextLoadFile() override;

    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    // The sections were built while the file was read.
    bool readSections() override { return true; }

protected:
    // One piece of a line as read, line end included; a cursor walks it.
    struct Line
    {
        const char *text = nullptr;
        std::size_t length = 0;
        std::size_t cursor = 0;
        bool endOfFile = false;

        char at(std::size_t index) const { return index < length ? text[index] : '\0'; }
    };
    // Called for every line piece, then once with endOfFile set unless it stopped first;
    // returns false to stop reading.
    using LineHandler = std::function<bool(Line &)>;

    TextLoadFile();

    // Reads the file in pieces of at most maxLine characters; an error while a piece is handled
    // is rethrown with " : line N" appended.
    static void readLines(const char *fileName, std::size_t maxLine, const LineHandler &handler);
    // Two hex digits at the cursor, high nibble first; the cursor passes every character read.
    static std::uint8_t parseAsciiByte(Line &line);
    static std::uint8_t parseAsciiByte(Line &line, std::uint8_t &sum);

    // Room for a run of n bytes at address: appended to the current section when the run
    // continues it, else in a new one.
    std::uint8_t *sectionSpace(std::uint32_t address, std::uint32_t n);

private:
    ExpandingLoadFileSection *m_current = nullptr;
};
