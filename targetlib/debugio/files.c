/* Host files through the debugger, with the debugger's handles as file descriptors. The debugger
   seeks only to absolute positions and does not report the current one, so a seek from the
   current position is refused. */
#include "Semihosting.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

/* The debugger's open modes: "rb", "r+b", "wb", "w+b", "ab", "a+b". */
enum { ModeRead = 1, ModeReadUpdate = 3, ModeWrite = 5, ModeWriteUpdate = 7, ModeAppend = 9, ModeAppendUpdate = 11 };

static long openMode(int flags)
{
    const int access = flags & O_ACCMODE;
    if (access == O_RDONLY)
        return ModeRead;
    if (flags & O_APPEND)
        return access == O_RDWR ? ModeAppendUpdate : ModeAppend;
    if (flags & O_TRUNC)
        return access == O_RDWR ? ModeWriteUpdate : ModeWrite;
    return ModeReadUpdate;
}

int open(const char *path, int flags, ...)
{
    const long block[3] = {(long)path, openMode(flags), (long)strlen(path)};
    const long handle = __debugio_semihost(SemihostingOpen, block);
    if (handle < 0) {
        __debugio_set_errno();
        return -1;
    }
    return (int)handle;
}

int close(int fd)
{
    const long handle = fd;
    if (__debugio_semihost(SemihostingClose, &handle) != 0) {
        __debugio_set_errno();
        return -1;
    }
    return 0;
}

/* Reads and writes answer the number of bytes not transferred. */
ssize_t read(int fd, void *buffer, size_t count)
{
    const long block[3] = {fd, (long)buffer, (long)count};
    const long left = __debugio_semihost(SemihostingRead, block);
    if (left < 0 || (size_t)left > count) {
        __debugio_set_errno();
        return -1;
    }
    return (ssize_t)(count - (size_t)left);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    const long block[3] = {fd, (long)buffer, (long)count};
    const long left = __debugio_semihost(SemihostingWrite, block);
    if (left < 0 || (size_t)left > count) {
        __debugio_set_errno();
        return -1;
    }
    return (ssize_t)(count - (size_t)left);
}

off_t lseek(int fd, off_t offset, int whence)
{
    long position = (long)offset;
    if (whence == SEEK_END) {
        const long handle = fd;
        const long length = __debugio_semihost(SemihostingFileLength, &handle);
        if (length < 0) {
            __debugio_set_errno();
            return -1;
        }
        position += length;
    } else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    if (position < 0) {
        errno = EINVAL;
        return -1;
    }
    const long block[2] = {fd, position};
    if (__debugio_semihost(SemihostingSeek, block) != 0) {
        __debugio_set_errno();
        return -1;
    }
    return (off_t)position;
}

int isatty(int fd)
{
    const long handle = fd;
    return __debugio_semihost(SemihostingIsTerminal, &handle) == 1;
}

int unlink(const char *path)
{
    const long block[2] = {(long)path, (long)strlen(path)};
    if (__debugio_semihost(SemihostingRemove, block) != 0) {
        __debugio_set_errno();
        return -1;
    }
    return 0;
}
