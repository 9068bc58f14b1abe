// A program that installs the crash handler and then crashes, for the crash handler tests.
//   crash_victim handler <dumps folder> <reporter or ""> <how>
//   crash_victim install <root user folder> <installation folder> <how>
// how: segv, abort, thread, overflow, thread-overflow or none. "thread" crashes in a second
// thread, after printing that thread's id; "overflow" overflows the stack, "thread-overflow"
// does so in a thread started after the handler, again printing its id.
#include "base/CrashHandler.h"
#include "base/Directories.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Read at run time, so the compiler cannot see that it is null.
int *volatile nowhere = nullptr;
// Never reached; read at run time, so that the recursion below has an end the compiler cannot
// rule out.
volatile int bottom = -1;

int overflow(int depth)
{
    volatile char frame[256];
    frame[0] = char(depth);
    if (depth == bottom)
        return 0;
    return overflow(depth + 1) + frame[0];
}

int crash(const char *how)
{
    if (std::strcmp(how, "segv") == 0)
        *nowhere = 1;
    else if (std::strcmp(how, "abort") == 0)
        std::abort();
    else if (std::strcmp(how, "thread") == 0) {
        std::thread([] {
            std::printf("%ld\n", long(::syscall(SYS_gettid)));
            std::fflush(stdout);
            *nowhere = 1;
        }).join();
    } else if (std::strcmp(how, "overflow") == 0) {
        return overflow(0);
    } else if (std::strcmp(how, "thread-overflow") == 0) {
        std::thread([] {
            std::printf("%ld\n", long(::syscall(SYS_gettid)));
            std::fflush(stdout);
            overflow(0);
        }).join();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const QString first = QString::fromLocal8Bit(argv[2]);
    const QString second = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(argv[1], "handler") == 0) {
        const auto handler = std::make_unique<CrashHandler>(first, second);
        return crash(argv[4]);
    }
    if (std::strcmp(argv[1], "install") == 0) {
        setInstallationDirectory(second + QStringLiteral("/bin/crash_victim"), 1);
        installCrashHandler(first, true);
        return crash(argv[4]);
    }
    return 2;
}
