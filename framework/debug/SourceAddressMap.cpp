/*
 * Keeps two sorted tables: rows by address, and files by path, each file pointing to its own rows
 * in line order. addLine is the one writer and keeps both in step; the exact look-ups are binary
 * searches that rely on that order. Address queries go through the row table, line queries through
 * a file's own list. Records are held by unique_ptr, so they stay put when the vectors grow, but a
 * replaced row is freed and pointers to it die.
 */
#include "debug/SourceAddressMap.h"

#include <algorithm>

namespace {

bool lineBelow(const LineRecord *record, std::int32_t line)
{
    return record->line < line;
}

// True when the relative path names the end of the wanted path by whole components.
bool endsWithComponents(const QString &wanted, const QString &relative)
{
    if (relative.isEmpty() || !wanted.endsWith(relative))
        return false;
    if (wanted.size() == relative.size())
        return true;
    // With '/' as the separator, app/main.c matches /src/app/main.c because index 15 - 10 - 1 = 4
    // holds a separator, while pp/main.c finds an 'a' at index 5 and does not match.
    return wanted.at(wanted.size() - relative.size() - 1) == QChar(pathSeparatorChar);
}

} // namespace

// The vectors grow geometrically, so a large program reallocates them only a few times; no
// room is taken up front for programs that never need it.
SourceAddressMap::SourceAddressMap() = default;

SourceAddressMap::~SourceAddressMap() = default;

std::vector<std::unique_ptr<LineRecord>>::const_iterator SourceAddressMap::lowerBound(std::uint32_t address) const
{
    return std::lower_bound(m_lines.begin(), m_lines.end(), address,
                            [](const std::unique_ptr<LineRecord> &record, std::uint32_t wanted) { return record->address < wanted; });
}

LineRecord *SourceAddressMap::addLine(const Path &path, std::int32_t line, std::uint32_t address)
{
    if (path.isEmpty())
        return nullptr;
    auto fileAt = std::lower_bound(m_files.begin(), m_files.end(), path,
                                   [](const std::unique_ptr<SourceFileRecord> &record, const Path &wanted) { return record->path < wanted; });
    if (fileAt == m_files.end() || (*fileAt)->path != path) {
        // The file is entered before the address is checked, so a file whose rows all lose to
        // another file's records stands here without lines.
        auto record = std::make_unique<SourceFileRecord>();
        record->path = path;
        fileAt = m_files.insert(fileAt, std::move(record));
    }
    SourceFileRecord *file = fileAt->get();

    // Addresses stay unique in m_lines: a record already there is kept or replaced, never doubled.
    // The offset turns the const iterator into one that the erase below can reassign.
    auto rowAt = m_lines.begin() + (lowerBound(address) - m_lines.cbegin());
    if (rowAt != m_lines.end() && (*rowAt)->address == address) {
        LineRecord *existing = rowAt->get();
        if (existing->file != file || existing->line >= line)
            return existing;
        // Same file, lower line: the new row replaces it.
        std::vector<LineRecord *> &own = file->lines;
        // Several records may share a line, so the search starts at the first of them and walks on
        // to this very record. It must leave this list before m_lines frees it, or a dangling
        // pointer would stay behind.
        auto at = std::lower_bound(own.begin(), own.end(), existing->line, lineBelow);
        while (at != own.end() && *at != existing)
            ++at;
        if (at != own.end())
            own.erase(at);
        rowAt = m_lines.erase(rowAt);
    }
    auto record = std::make_unique<LineRecord>();
    record->address = address;
    record->line = line;
    record->file = file;
    LineRecord *added = record.get();
    // rowAt is still the sorted place: the first row above the address, or the one that followed
    // the erased row.
    m_lines.insert(rowAt, std::move(record));
    std::vector<LineRecord *> &own = file->lines;
    own.insert(std::lower_bound(own.begin(), own.end(), line, lineBelow), added);
    return added;
}

bool SourceAddressMap::lineAt(std::uint32_t address, Path &path, std::int32_t &line, std::uint32_t &from,
                              std::uint32_t &to) const
{
    const auto at = lowerBound(address);
    if (at == m_lines.end() || (*at)->address != address)
        return false;
    const auto next = at + 1;
    path = (*at)->file->path;
    line = (*at)->line;
    from = address;
    // Rows at 0x100 and 0x108 give the range 0x100 to 0x107. Addresses are unique, so the next one
    // is higher and to cannot fall below from.
    to = next != m_lines.end() ? (*next)->address - 1 : address;
    if (line == 0 && next != m_lines.end())
        line = (*next)->line;
    return true;
}

bool SourceAddressMap::lineRange(std::uint32_t address, std::uint32_t low, std::uint32_t high, Path &path,
                                 std::int32_t &line, std::uint32_t &from, std::uint32_t &to) const
{
    auto at = lowerBound(address);
    if (at == m_lines.end() || (*at)->address != address) {
        // Without an exact hit the row before covers the address; below the first row there is
        // none.
        if (at == m_lines.begin())
            return false;
        --at;
    }
    const auto next = at + 1;
    const LineRecord *record = at->get();
    if (record->address >= low && record->address <= high) {
        from = record->address;
        to = next != m_lines.end() && (*next)->address < high ? (*next)->address - 1 : high;
        path = record->file->path;
        line = record->line;
        return true;
    }
    // The covering row starts outside the function, so the next row answers if it lies inside,
    // with from set to low. For the range 0x104 to 0x120 and rows at 0x100 and 0x108, address
    // 0x105 gives 0x104 to 0x107.
    if (next != m_lines.end() && (*next)->address >= low && (*next)->address <= high) {
        from = low;
        to = (*next)->address - 1;
        path = (*next)->file->path;
        line = (*next)->line;
        return true;
    }
    return false;
}

SourceFileRecord *SourceAddressMap::findFile(const Path &path) const
{
    const auto at = std::lower_bound(m_files.begin(), m_files.end(), path,
                                     [](const std::unique_ptr<SourceFileRecord> &record, const Path &wanted) { return record->path < wanted; });
    return at != m_files.end() && (*at)->path == path ? at->get() : nullptr;
}

SourceFileRecord *SourceAddressMap::fileForLine(const Path &path) const
{
    if (SourceFileRecord *exact = findFile(path))
        return exact;
    const QString wanted = path.toString();
    // Files are sorted by path, so where several relative paths fit, the first in that order is
    // taken.
    for (const auto &record : m_files) {
        if (record->path.isRelative() && endsWithComponents(wanted, record->path.toString()))
            return record.get();
    }
    return nullptr;
}

bool SourceAddressMap::addressesOfLine(const Path &path, std::int32_t line, std::vector<std::uint32_t> &addresses) const
{
    const SourceFileRecord *file = fileForLine(path);
    if (!file)
        return false;
    auto at = std::lower_bound(file->lines.begin(), file->lines.end(), line, lineBelow);
    if (at == file->lines.end() || (*at)->line != line)
        return false;
    // Appends without clearing, so addresses keeps what the caller already had in it.
    for (; at != file->lines.end() && (*at)->line == line; ++at)
        addresses.push_back((*at)->address);
    return true;
}

bool SourceAddressMap::lowestAddressOfLine(const Path &path, std::int32_t line, std::uint32_t &address) const
{
    std::vector<std::uint32_t> addresses;
    if (!addressesOfLine(path, line, addresses))
        return false;
    // A true answer means at least one address was added, so the minimum exists. The search is
    // needed because records of one line are not in address order.
    address = *std::min_element(addresses.begin(), addresses.end());
    return true;
}

void SourceAddressMap::dump(std::FILE *stream) const
{
    std::fprintf(stream, "Addresses:\n");
    for (const auto &record : m_lines)
        std::fprintf(stream, "0x%x %d %s\n", unsigned(record->address), int(record->line),
                     record->file->path.toString().toUtf8().constData());
    std::fprintf(stream, "Sources:\n");
    for (const auto &file : m_files) {
        std::fprintf(stream, "File: %s\n", file->path.toString().toUtf8().constData());
        for (const LineRecord *record : file->lines)
            std::fprintf(stream, "Line: %d 0x%x\n", int(record->line), unsigned(record->address));
    }
}
