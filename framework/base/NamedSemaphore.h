#pragma once

#include <cstdint>

#include <semaphore.h>
#include <time.h>

// A POSIX named semaphore shared between processes.
class NamedSemaphore
{
public:
    static constexpr uint32_t waitForever = 0xFFFFFFFFu;

    NamedSemaphore();
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore &) = delete;
    NamedSemaphore &operator=(const NamedSemaphore &) = delete;

    // Creates the semaphore or attaches to an existing one (the initial value then has no
    // effect). `name` is not copied: the caller keeps it alive as long as this object.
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
