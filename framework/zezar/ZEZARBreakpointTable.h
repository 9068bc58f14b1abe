#pragma once

#include <array>
#include <cstdint>

// The addresses at which the target stops, each with a use count and the handle its
// placement returned. Used entries are contiguous from entry 0; a used count (not the value
// 0) ends the list, so address 0 is an ordinary breakpoint address.
class ZEZARBreakpointTable
{
public:
    static constexpr int capacity = 1024;

    struct Entry
    {
        std::uint32_t address = 0;
        std::uint32_t useCount = 0;
        std::uint32_t handle = 0;
    };

    int count() const { return used; }
    const Entry &entry(int index) const { return entries[static_cast<std::size_t>(index)]; }

    // The entry holding address, or -1.
    int find(std::uint32_t address) const;
    bool contains(std::uint32_t address) const
    {
        for (int i = 0; i < used; ++i) {
            if (entries[static_cast<std::size_t>(i)].address == address)
                return true;
        }
        return false;
    }
    bool isFull() const { return used == capacity; }

    void append(std::uint32_t address, std::uint32_t handle);
    // Drops the entry and moves the later ones down by one.
    void removeAt(int index);
    void addUse(int index) { ++entries[static_cast<std::size_t>(index)].useCount; }
    // Subtracts one use; answers the uses left.
    std::uint32_t dropUse(int index) { return --entries[static_cast<std::size_t>(index)].useCount; }
    void clear();

private:
    std::array<Entry, capacity> entries{};
    int used = 0;
};
