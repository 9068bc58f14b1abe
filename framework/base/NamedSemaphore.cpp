/*
 * Shares a counting semaphore between processes by mapping a small file under /dev/shm into
 * memory. Opening first tries to create the file and, if the name is taken, attaches to the
 * existing one; the other operations work on the mapped sem_t and do nothing useful until an open
 * has succeeded. Failures inside the file helpers travel through errno, which is why they save it
 * around their cleanup calls.
 */
#include "base/NamedSemaphore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where sem_open keeps the semaphore of a name; empty for a name it would refuse.
std::string semaphoreFile(const char *name)
{
    while (*name == '/')
        ++name;
    // The prefix "sem." takes 4 characters of the file name, so the rest may have at most NAME_MAX
    // - 4. Leading slashes are gone by now: "/jobs" gives /dev/shm/sem.jobs, while "/a/b" is
    // refused.
    if (!*name || std::strchr(name, '/') || std::strlen(name) > NAME_MAX - 4)
        return std::string();
    return std::string("/dev/shm/sem.") + name;
}

// The mapping outlives the descriptor, so callers close fd straight afterwards.
sem_t *mapSemaphore(int fd)
{
    void *address = ::mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<sem_t *>(address);
}

// A write may take only part of the data, so the loop advances by what was accepted and repeats a
// call that a signal interrupted.
bool writeAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// Made complete under a temporary name and then linked to its own, so that nobody ever sees
// it half made; the link fails with EEXIST when the name is taken.
sem_t *createSemaphore(const std::string &file, unsigned initialValue)
{
    std::string temporary = "/dev/shm/sem.atrium-XXXXXX";
    // mkostemp replaces the X's in place, so the string then holds the real path for link and
    // unlink.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    sem_t initial;
    std::memset(&initial, 0, sizeof initial);
    sem_t *mapped = nullptr;
    int error = 0;
    // The order matters: mode and contents must be final before link publishes the file. The 1
    // passed to sem_init makes the semaphore shared between processes.
    if (::fchmod(fd, 0600) != 0 || ::sem_init(&initial, 1, initialValue) != 0
        || !writeAll(fd, &initial, sizeof initial) || !(mapped = mapSemaphore(fd))
        || ::link(temporary.c_str(), file.c_str()) != 0) {
        error = errno;
        if (mapped)
            ::munmap(mapped, sizeof(sem_t));
        mapped = nullptr;
    }
    ::unlink(temporary.c_str());
    ::close(fd);
    errno = error;
    return mapped;
}

// Only a semaphore of ours that nobody else may open.
sem_t *attachSemaphore(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    sem_t *mapped = nullptr;
    if (::fstat(fd, &status) != 0) {
        // errno says why
    } else if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
               || (status.st_mode & 077) != 0 || status.st_size < off_t(sizeof(sem_t))) {
        errno = EACCES;
    } else {
        mapped = mapSemaphore(fd);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return mapped;
}

} // namespace

NamedSemaphore::NamedSemaphore() = default;

NamedSemaphore::~NamedSemaphore()
{
    if (semaphore)
        ::munmap(semaphore, sizeof(sem_t));
}

bool NamedSemaphore::open(const char *semaphoreName, unsigned initialValue)
{
    if (semaphore || !semaphoreName)
        return false;
    const std::string file = semaphoreFile(semaphoreName);
    if (file.empty()) {
        errno = EINVAL;
        return false;
    }
    // The initial value counts only for the creator; attaching keeps the current count.
    sem_t *opened = createSemaphore(file, initialValue);
    if (!opened && errno == EEXIST)
        opened = attachSemaphore(file);
    if (!opened)
        return false;
    semaphore = opened;
    name = semaphoreName;
    return true;
}

// The timeout is in milliseconds. From 10.9 s, 2300 ms gives 12 s and 1,200,000,000 ns, which
// carries over to 13.2 s.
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
    // The deadline is absolute, so retrying after a signal doesn't lengthen the wait.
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

// Removes only the name; existing mappings keep working until they are unmapped.
void NamedSemaphore::unlink()
{
    if (semaphore)
        ::sem_unlink(name);
}
