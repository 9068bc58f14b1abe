#include "base/NamedSemaphore.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

NamedSemaphore::NamedSemaphore() = default;

NamedSemaphore::~NamedSemaphore()
{
    if (semaphore)
        ::sem_close(semaphore);
}

bool NamedSemaphore::open(const char *semaphoreName, unsigned initialValue)
{
    if (semaphore || !semaphoreName)
        return false;
    sem_t *opened = ::sem_open(semaphoreName, O_CREAT, 0600, initialValue);
    if (opened == SEM_FAILED)
        return false;
    semaphore = opened;
    name = semaphoreName;
    return true;
}

timespec NamedSemaphore::deadlineAfter(const timespec &now, uint32_t timeout)
{
    timespec deadline = now;
    deadline.tv_sec += static_cast<time_t>(timeout / 1000);
    deadline.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += deadline.tv_nsec / 1000000000L;
        deadline.tv_nsec %= 1000000000L;
    }
    return deadline;
}

bool NamedSemaphore::wait(uint32_t timeout)
{
    if (!semaphore)
        return false;
    if (timeout == 0) {
        if (::sem_trywait(semaphore) == 0)
            return true;
        if (errno != EAGAIN)
            std::perror("sem_trywait");
        return false;
    }
    if (timeout == waitForever) {
        int result;
        do {
            result = ::sem_wait(semaphore);
        } while (result != 0 && errno == EINTR);
        if (result == 0)
            return true;
        std::perror("sem_wait");
        return false;
    }
    timespec now = {0, 0};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) {
        // A deadline from the epoch has passed: the wait becomes one try.
        std::perror("clock_gettime");
        now = {0, 0};
    }
    const timespec deadline = deadlineAfter(now, timeout);
    int result;
    do {
        result = ::sem_timedwait(semaphore, &deadline);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    if (errno != ETIMEDOUT)
        std::perror("sem_timedwait");
    return false;
}

void NamedSemaphore::post()
{
    if (semaphore && ::sem_post(semaphore) != 0)
        std::perror("sem_post");
}

void NamedSemaphore::unlink()
{
    if (semaphore)
        ::sem_unlink(name);
}
