#include "LtoSymbolTable.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"
#include "debug/ElfSection.h"

#include <cstring>

std::vector<LtoSymbolTable::Entry> LtoSymbolTable::read(const ElfSection &section)
{
    const std::uint8_t *data = section.data();
    const std::uint32_t size = section.dataSize();
    std::vector<Entry> entries;
    std::uint32_t at = 0;
    // A NUL-terminated string at the position, which then moves past it.
    auto string = [&](QString *text) {
        const void *end = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
        if (!end)
            throw HException("truncated LTO symbol table");
        const auto length = std::uint32_t(static_cast<const std::uint8_t *>(end) - (data + at));
        if (text)
            *text = QString::fromLatin1(reinterpret_cast<const char *>(data + at), int(length));
        at += length + 1;
    };
    // Kind, visibility, an 8-byte size and the 4-byte slot follow the two strings.
    constexpr std::uint32_t fixedPart = 1 + 1 + 8 + 4;
    while (at < size) {
        Entry entry;
        string(&entry.name);
        string(nullptr); // the comdat group
        if (size - at < fixedPart)
            throw HException("truncated LTO symbol table");
        entry.kind = data[at];
        entry.slot = getUInt32(data, at + 10, false);
        at += fixedPart;
        entries.push_back(entry);
    }
    return entries;
}
