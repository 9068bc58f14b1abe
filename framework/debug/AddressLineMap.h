#pragma once

#include <cstdint>
#include <vector>

// Two-way index between addresses and listing lines, built while a region is disassembled.
class AddressLineMap
{
public:
    void add(std::int32_t line, std::uint32_t address, std::uint32_t size);
    // Required once after the last add and before any lookup.
    void sort();
    bool lineForAddress(std::uint32_t address, std::int32_t &line) const;
    bool addressForLine(std::int32_t line, std::uint32_t &address, std::uint32_t &size) const;

private:
    struct ByAddress
    {
        std::uint32_t address;
        std::uint32_t size;
        std::int32_t line;
    };
    struct ByLine
    {
        std::int32_t line;
        std::uint32_t address;
        std::uint32_t size;
    };

    std::vector<ByAddress> m_byAddress;
    std::vector<ByLine> m_byLine;
};
