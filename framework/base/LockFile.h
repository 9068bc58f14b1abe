#pragma once

#include <QFile>
#include <QString>

namespace QTx {

// A lock file held by an exclusive POSIX record lock on it, not by its existence: a file left
// behind by a program that died blocks nobody.
class LockFile
{
public:
    explicit LockFile(const QString &name);
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    virtual ~LockFile();

    bool tryLock();
    bool lock(int timeoutMilliseconds);
    void unlock();
    bool isLocked() const { return held; }

private:
    QFile file;
    bool held = false;
};

} // namespace QTx

// Places an exclusive record lock over the whole open file without waiting.
bool lockOpenFile(QFile &file);
