#pragma once

#include <cstdint>

// A POSIX shared-memory block mapped into this program. Both ends of a channel call `create`
// with the same name and length: the first makes the block, the second attaches to it.
class SharedMemory
{
public:
    SharedMemory();
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // `name` is not copied: the caller keeps it alive as long as this object.
    bool create(const char *name, uint32_t length);
    // Unmaps the block and removes its name when this object created or attached it.
    void close();

    void *address() const { return mapping; }
    uint32_t size() const { return length; }
    const char *blockName() const { return name; }

private:
    bool attached = false;
    void *mapping = nullptr;
    uint32_t length = 0;
    const char *name = nullptr;
};
