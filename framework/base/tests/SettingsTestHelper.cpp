// A second program on the same settings file for the settings tests: it holds the lock, writes
// changes, rewrites the file without end until it is killed, or counts under the lock.
#include "base/LockFile.h"
#include "base/Settings.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Exits with 2 if the lock is not free within 5 seconds. The lock lasts as long as the local
// object, so it is held through the wait for the end of input.
int holdLock(const QString &lockName)
{
    QTx::LockFile lock(lockName);
    if (!lock.lock(5000))
        return 2;
    std::printf("locked\n");
    // Standard output is a pipe here and would be buffered; without the flush the test would not
    // see the line while the lock is held.
    std::fflush(stdout);
    // Held until the test closes our standard input.
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// Takes name and value in turn; a last name without a value is ignored.
int setValues(const QString &fileName, int count, char **pairs)
{
    Settings settings;
    settings.open(Path(fileName));
    for (int i = 0; i + 1 < count; i += 2) {
        if (std::strcmp(pairs[i + 1], "-") == 0)
            settings.remove(QString::fromUtf8(pairs[i]));
        else
            settings.setValue(QString::fromUtf8(pairs[i]), QString::fromUtf8(pairs[i + 1]));
    }
    // The result of sync does not tell whether the write worked, so the exit code comes from
    // isDirty.
    settings.sync();
    return settings.isDirty() ? 1 : 0;
}

// Gives the keys of one round the same number, so a reader can tell a mixed file. It returns only
// when a save fails.
int rewriteForever(const QString &fileName, int count)
{
    Settings settings;
    settings.open(Path(fileName));
    for (int round = 1;; ++round) {
        for (int i = 0; i < count; ++i)
            settings.setValue(QString::asprintf("key%05d", i), QString::asprintf("round %d of a value long enough to take time %d", round, i));
        if (!settings.save())
            return 1;
    }
}

// Reads, adds one and writes back under a fresh lock per step. Programs running this together lose
// no count only if the lock really excludes.
int countUnderLock(const QString &lockName, const QString &counterName, int iterations)
{
    for (int i = 0; i < iterations; ++i) {
        QTx::LockFile lock(lockName);
        if (!lock.lock(20000))
            return 2;
        QFile counter(counterName);
        if (!counter.open(QIODevice::ReadWrite))
            return 3;
        // An empty or new file reads as 0.
        const int value = counter.readAll().toInt();
        counter.resize(0);
        // Reading moved the position to the old end, so it must go back before writing.
        counter.seek(0);
        counter.write(QByteArray::number(value + 1));
        counter.close();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "lock") == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]));
    // For "set file a 1", argc is 5, which leaves 2 arguments starting at "a".
    if (argc >= 3 && std::strcmp(argv[1], "set") == 0)
        return setValues(QString::fromLocal8Bit(argv[2]), argc - 3, argv + 3);
    if (argc >= 4 && std::strcmp(argv[1], "rewrite") == 0)
        return rewriteForever(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc >= 5 && std::strcmp(argv[1], "count") == 0)
        return countUnderLock(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "settings_test_helper: unknown mode\n");
    return 64;
}
