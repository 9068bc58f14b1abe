/*
 * Tests that QTx::LockFile admits one holder at a time, within a process and between processes. A
 * helper program acts as the other process: it either holds the lock until its input is closed or
 * repeatedly updates a shared counter under it.
 */
#include "base/LockFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Another program holding a lock until its standard input is closed.
std::unique_ptr<QProcess> holdLockElsewhere(const QString &lockName)
{
    auto holder = std::make_unique<QProcess>();
    holder->start(SETTINGS_TEST_HELPER, {"lock", lockName});
    EXPECT_TRUE(holder->waitForStarted(5000));
    // Waits for a whole line; once "locked" has arrived the helper holds the lock, so no sleep is
    // needed.
    while (!holder->canReadLine() && holder->waitForReadyRead(5000)) {
    }
    EXPECT_EQ(holder->readLine(), QByteArray("locked\n"));
    return holder;
}

void release(QProcess &holder)
{
    // End of input tells the helper to let go and exit.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_EQ(holder.exitCode(), 0);
}

} // namespace

TEST(LockFile, CreatesTheFileAndRemovesItOnUnlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("settings.xml.lck");
    QTx::LockFile lock(name);
    EXPECT_FALSE(QFile::exists(name));
    ASSERT_TRUE(lock.tryLock());
    // Trying again while already holding the lock succeeds, and the single unlock below still
    // releases it.
    EXPECT_TRUE(lock.tryLock());
    EXPECT_TRUE(QFile::exists(name));
    lock.unlock();
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(QFile::exists(name));

    // A file left behind by a program that died blocks nobody.
    QFile leftover(name);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(lock.lock(5000));
    // Well under the 5000 ms limit, so the lock was not won by waiting it out.
    EXPECT_LT(timer.elapsed(), 4000);
}

TEST(LockFile, IsExclusiveBetweenProcesses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("settings.xml.lck");
    auto holder = holdLockElsewhere(name);

    QTx::LockFile lock(name);
    EXPECT_FALSE(lock.tryLock());
    QElapsedTimer timer;
    timer.start();
    // Must keep trying for about the given time before it reports failure.
    EXPECT_FALSE(lock.lock(200));
    EXPECT_GE(timer.elapsed(), 150);
    // Giving up never removes the holder's file.
    lock.unlock();
    EXPECT_TRUE(QFile::exists(name));

    release(*holder);
    EXPECT_FALSE(QFile::exists(name));
    // The same object can still take the lock after its failed attempts.
    EXPECT_TRUE(lock.lock(1000));
}

TEST(LockFile, NeverLetsTwoProcessesInAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lockName = dir.filePath("count.lck");
    const QString counterName = dir.filePath("counter");
    const int processes = 3;
    const int iterations = 100;
    std::vector<std::unique_ptr<QProcess>> counters;
    // All helpers are started before any is waited for, so that their runs can overlap.
    for (int i = 0; i < processes; ++i) {
        counters.push_back(std::make_unique<QProcess>());
        counters.back()->start(SETTINGS_TEST_HELPER, {"count", lockName, counterName, QString::number(iterations)});
    }
    for (auto &counter : counters) {
        ASSERT_TRUE(counter->waitForFinished(30000));
        EXPECT_EQ(counter->exitCode(), 0);
    }
    QFile counter(counterName);
    ASSERT_TRUE(counter.open(QIODevice::ReadOnly));
    // Three processes adding 100 each must give 300; two inside at once could overwrite each
    // other's update and leave less.
    EXPECT_EQ(counter.readAll().toInt(), processes * iterations);
}
