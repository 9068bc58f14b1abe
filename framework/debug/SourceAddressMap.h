#pragma once

#include "base/Path.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

struct LineRecord;

// One source path of the map with its line records in ascending line order.
struct SourceFileRecord
{
    Path path;
    std::vector<LineRecord *> lines;
};

// One kept row of the line-number programs.
struct LineRecord
{
    std::uint32_t address = 0;
    std::int32_t line = 0;
    SourceFileRecord *file = nullptr;
};

// The line table of one program: source lines to code addresses and back. Filled row by row
// while the program's line-number programs run, read-only afterwards. Addresses are those
// the rows were entered with (the program's bias applied).
class SourceAddressMap
{
public:
    SourceAddressMap();
    SourceAddressMap(const SourceAddressMap &) = delete;
    SourceAddressMap &operator=(const SourceAddressMap &) = delete;
    virtual ~SourceAddressMap();

    // Enters one row. For an address that already has a record, the first file to reach it
    // keeps it and within one file the highest line wins. Answers the record that now stands
    // for the address, or null for an empty path.
    LineRecord *addLine(const Path &path, std::int32_t line, std::uint32_t address);

    // True only when a record has exactly this address; to is the byte before the next
    // record (the address itself for the last record). A line 0 row takes the next row's line.
    bool lineAt(std::uint32_t address, Path &path, std::int32_t &line, std::uint32_t &from,
                std::uint32_t &to) const;
    // The row holding the address inside the function range [low, high] (both inclusive).
    bool lineRange(std::uint32_t address, std::uint32_t low, std::uint32_t high, Path &path,
                   std::int32_t &line, std::uint32_t &from, std::uint32_t &to) const;

    SourceFileRecord *findFile(const Path &path) const;
    // The addresses of every record of that line; a path the map does not hold exactly is
    // matched against the relative paths it holds by whole trailing path components.
    bool addressesOfLine(const Path &path, std::int32_t line, std::vector<std::uint32_t> &addresses) const;
    bool lowestAddressOfLine(const Path &path, std::int32_t line, std::uint32_t &address) const;

    const std::vector<std::unique_ptr<SourceFileRecord>> &files() const { return m_files; }
    const std::vector<std::unique_ptr<LineRecord>> &lines() const { return m_lines; }

    void dump(std::FILE *stream) const;

private:
    // The first record whose address is not below the given one.
    std::vector<std::unique_ptr<LineRecord>>::const_iterator lowerBound(std::uint32_t address) const;
    SourceFileRecord *fileForLine(const Path &path) const;

    std::vector<std::unique_ptr<SourceFileRecord>> m_files;
    std::vector<std::unique_ptr<LineRecord>> m_lines;
};
