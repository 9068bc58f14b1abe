#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class ElfFile;

// The memory the simulator must provide for an executable: a -segments list of start;size
// pairs, or the ranges of the executable's loadable segments, written as the project's
// segment text.
class SimulatorSegments
{
public:
    using Range = std::pair<std::uint32_t, std::uint32_t>; // low, high (inclusive)

    // Pairs as strtoul reads them (base 0). Parsing stops at the first text that is no pair;
    // false then, with the pairs before it kept.
    static bool parseList(const char *text, std::vector<Range> &ranges);
    // Physical then virtual range of every PT_LOAD and PT_TLS header with memory.
    static void fromProgramHeaders(const ElfFile &file, std::vector<Range> &ranges);
    static QString text(const std::vector<Range> &ranges);
    // The ELF test of a file name: 52 readable bytes starting with the ELF magic.
    static bool isElfFile(const char *fileName);
};
