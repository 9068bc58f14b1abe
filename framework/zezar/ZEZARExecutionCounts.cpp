/*
 * Counts sit in zero-filled pages made on first touch and kept in an ordered map. A one-entry
 * cache of the last page spares the map lookup while addresses stay within 4096 bytes, and a
 * cursor over the same map hands out the nonzero counters.
 */
#include "zezar/ZEZARExecutionCounts.h"

std::uint32_t *ZEZARExecutionCounts::page(std::uint32_t address)
{
    const std::uint32_t number = address >> pageShift;
    if (lastPage && number == lastPageNumber)
        return lastPage;
    Page &slot = pages[number];
    if (!slot)
        slot = std::make_unique<std::uint32_t[]>(pageBytes);
    lastPageNumber = number;
    lastPage = slot.get();
    return lastPage;
}

void ZEZARExecutionCounts::clear()
{
    pages.clear();
    lastPage = nullptr;
    // Parked at the end, so next() returns false until begin() is called again.
    cursorPage = pages.end();
    cursorIndex = 0;
}

void ZEZARExecutionCounts::begin()
{
    cursorPage = pages.begin();
    cursorIndex = 0;
}

bool ZEZARExecutionCounts::next(std::uint32_t &address, std::uint32_t &count)
{
    for (; cursorPage != pages.end(); ++cursorPage, cursorIndex = 0) {
        const std::uint32_t *counters = cursorPage->second.get();
        while (cursorIndex < pageBytes) {
            const std::uint32_t index = cursorIndex++;
            if (counters[index] != 0) {
                // Page 0x80001 with index 0x234 gives address 0x80001234.
                address = (cursorPage->first << pageShift) | index;
                count = counters[index];
                return true;
            }
        }
    }
    return false;
}
