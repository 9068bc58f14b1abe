#include "base/SharedMemory.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

SharedMemory::SharedMemory() = default;

SharedMemory::~SharedMemory()
{
    // The name stays for the other end; only our mapping goes.
    if (mapping)
        ::munmap(mapping, length);
}

bool SharedMemory::create(const char *blockName, uint32_t blockLength)
{
    if (attached || !blockName || blockLength == 0)
        return false;

    bool made = true;
    int fd = ::shm_open(blockName, O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::shm_open(blockName, O_RDWR, 0);
    }
    if (fd < 0)
        return false;

    auto fail = [&]() {
        const int error = errno;
        ::close(fd);
        if (made)
            ::shm_unlink(blockName);
        errno = error;
        return false;
    };

    struct stat status;
    if (::fstat(fd, &status) != 0)
        return fail();
    if (made) {
        // The umask must not widen or narrow the owner-only access.
        if (::fchmod(fd, 0600) != 0)
            return fail();
    } else if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        // Somebody else's block, or one that others may change: never attach to it.
        errno = EACCES;
        return fail();
    }
    // Only grow: shrinking would cut the block under the other end's mapping.
    if (status.st_size < static_cast<off_t>(blockLength)) {
        if (::ftruncate(fd, static_cast<off_t>(blockLength)) != 0)
            return fail();
        if (::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(blockLength)) {
            errno = ENOSPC;
            return fail();
        }
    }

    void *address = ::mmap(nullptr, blockLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED)
        return fail();
    // The mapping keeps the block; the descriptor is not needed any more.
    ::close(fd);

    attached = true;
    mapping = address;
    length = blockLength;
    name = blockName;
    return true;
}

void SharedMemory::close()
{
    if (mapping) {
        ::munmap(mapping, length);
        mapping = nullptr;
    }
    if (attached) {
        ::shm_unlink(name);
        attached = false;
    }
}
