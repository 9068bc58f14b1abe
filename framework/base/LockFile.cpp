#include "base/LockFile.h"

#include "base/Encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QTx {

namespace {

// A holder removes the lock file before it lets the lock go, so a lock placed on a file that is
// no longer the one under the name protects nothing and has to be taken again.
bool isCurrentFile(int descriptor, const QString &name)
{
    struct stat opened = {};
    struct stat named = {};
    if (fstat(descriptor, &opened) != 0 || stat(QFile::encodeName(name).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LockFile::LockFile(const QString &name)
    : file(name)
{
}

LockFile::~LockFile()
{
    unlock();
}

bool LockFile::tryLock()
{
    if (held)
        return true;
    // Each retry follows a holder that released the lock between our open and our lock.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (!file.open(QIODevice::ReadWrite))
            return false;
        if (!lockOpenFile(file)) {
            file.close();
            return false;
        }
        if (isCurrentFile(file.handle(), file.fileName())) {
            held = true;
            return true;
        }
        file.close();
    }
    return false;
}

bool LockFile::lock(int timeoutMilliseconds)
{
    if (tryLock())
        return true;
    for (int attempt = 0; attempt < timeoutMilliseconds / 10; ++attempt) {
        sleepMilliseconds(10);
        if (tryLock())
            return true;
    }
    return false;
}

void LockFile::unlock()
{
    if (!held)
        return;
    // Remove the name while the lock is still ours; closing first would let a waiter lock
    // the old file just before the name goes away.
    ::unlink(QFile::encodeName(file.fileName()).constData());
    file.close();
    held = false;
}

} // namespace QTx

bool lockOpenFile(QFile &file)
{
    const int descriptor = file.handle();
    if (descriptor < 0)
        return false;
    struct flock region = {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;
    return fcntl(descriptor, F_SETLK, &region) == 0;
}
