#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The loadable bytes of a 32-bit little-endian RISC-V executable, placed at their physical
// addresses as a loader puts them (initialised data sits in flash until start-up copies it).
struct ElfImage
{
    struct Segment
    {
        std::uint32_t address = 0;
        std::vector<std::uint8_t> bytes;
    };

    bool valid = false;
    std::uint32_t entry = 0;
    std::vector<Segment> segments;

    static ElfImage read(const std::string &path)
    {
        ElfImage image;
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8)); };
        auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
        if (data.size() < 52 || std::memcmp(data.data(), "\x7F" "ELF\x01\x01", 6) != 0 || u16(18) != 243)
            return image;
        image.entry = u32(24);
        const std::size_t table = u32(28);
        const std::size_t entrySize = u16(42);
        const std::size_t count = u16(44);
        if (entrySize < 32 || table + count * entrySize > data.size())
            return image;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = table + i * entrySize;
            const std::uint32_t type = u32(at);
            const std::uint32_t offset = u32(at + 4);
            const std::uint32_t physical = u32(at + 12);
            const std::uint32_t fileSize = u32(at + 16);
            if (type != 1 || fileSize == 0)
                continue;
            if (static_cast<std::uint64_t>(offset) + fileSize > data.size())
                return image;
            image.segments.push_back({physical, std::vector<std::uint8_t>(data.begin() + offset,
                                                                         data.begin() + offset + fileSize)});
        }
        image.valid = true;
        return image;
    }
};
