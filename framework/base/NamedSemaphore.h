#pragma once

#include <cstdint>

#include <semaphore.h>
#include <time.h>

// A POSIX named semaphore shared between processes. It is made exclusively and owner-only, and
// one that belongs to another user or that others may open is refused, as SharedMemory does.
// The semaphore lives in the file the system's sem_open uses for the name, so peers that use
// sem_open meet the same semaphore.
class NamedSemaphore
{
public:
    static constexpr uint32_t waitForever = 0xFFFFFFFFu;

    NamedSemaphore();
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore &) = delete;
    NamedSemaphore &operator=(const NamedSemaphore &) = delete;

    // Creates the semaphore or attaches to an existing one of ours (the initial value then has
    // no effect). `name` ("/" and a name without further "/") is not copied: the caller keeps
    // it alive as long as this object.
    bool open(const char *name, unsigned initialValue);
    // 0 tries once, `waitForever` blocks; false on time-out or error.
    bool wait(uint32_t timeout);
    void post();
    // Removes the name; those that have the semaphore open keep using it.
    void unlink();

    bool isOpen() const { return semaphore != nullptr; }

    // The absolute time `timeout` milliseconds after `now`, nanoseconds kept below one second.
    static timespec deadlineAfter(const timespec &now, uint32_t timeout);

private:
    sem_t *semaphore = nullptr;
    const char *name = nullptr;
};
