#pragma once

#include <cstdint>
#include <map>
#include <memory>

// How often the instruction at each address ran. Counts live in pages of one counter per
// byte address, so the simulator bumps a counter without a search per instruction; reading
// walks the pages in ascending address order.
class ZEZARExecutionCounts
{
public:
    static constexpr int pageShift = 12;
    static constexpr std::uint32_t pageBytes = 1u << pageShift;

    // The counters of the page that holds address, indexed by address AND (pageBytes - 1).
    std::uint32_t *page(std::uint32_t address);
    void increment(std::uint32_t address) { ++page(address)[address & (pageBytes - 1)]; }
    void clear();

    // Cursor to the lowest counted address.
    void begin();
    // The next (address, count) in ascending order; false after the last.
    bool next(std::uint32_t &address, std::uint32_t &count);

private:
    using Page = std::unique_ptr<std::uint32_t[]>;
    std::map<std::uint32_t, Page> pages;
    std::uint32_t lastPageNumber = 0;
    std::uint32_t *lastPage = nullptr;
    std::map<std::uint32_t, Page>::const_iterator cursorPage = pages.cend();
    std::uint32_t cursorIndex = 0;
};
