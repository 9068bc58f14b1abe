/*
 * Exercises a named, process-shared semaphore: its deadline arithmetic, its counting, its timed
 * waits and the rules for attaching to a name that exists already. Each test works on a name of
 * its own and unlinks it at the end, because such names outlive the process. Several tests go
 * behind the class with the system's own semaphore calls, or look at the file under /dev/shm, to
 * see what other programs would see.
 */
#include "base/NamedSemaphore.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process id keeps parallel runs apart and the serial number keeps calls within one run apart,
// for example "/atrium_sem_test_4711_1_zero". The name has its one slash at the front.
std::string uniqueName(const char *what)
{
    static int serial = 0;
    return "/atrium_sem_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)
           + "_" + what;
}

// Raised in a signal handler and read by the test, hence atomic.
std::atomic<int> interruptions{0};

void countInterruption(int)
{
    ++interruptions;
}

} // namespace

TEST(NamedSemaphoreTest, DeadlineCarriesMillisecondsIntoSeconds)
{
    // In the first case 1500 ms split into 1 s and 500 ms; 700000000 + 500000000 ns pass one
    // second, so the carry gives 7 s and 200000000 ns. The fourth lands exactly on a full second
    // and must give 0 ns, not 1000000000. The fifth has a time-out near the top of 32 bits, where
    // multiplying into nanoseconds in 32 bits would overflow.
    const struct
    {
        timespec now;
        uint32_t timeout;
        timespec deadline;
    } cases[] = {
        {{5, 700000000}, 1500, {7, 200000000}},
        {{5, 999999999}, 999, {6, 998999999}},
        {{5, 999999999}, 1, {6, 999999}},
        {{1, 500000000}, 500, {2, 0}},
        {{0, 0}, 0xFFFFFFFEu, {4294967, 294000000}},
        {{10, 0}, 0, {10, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeout);
        const timespec deadline = NamedSemaphore::deadlineAfter(c.now, c.timeout);
        EXPECT_EQ(deadline.tv_sec, c.deadline.tv_sec);
        EXPECT_EQ(deadline.tv_nsec, c.deadline.tv_nsec);
        // The system's timed wait rejects a nanosecond part of a full second or more.
        EXPECT_LT(deadline.tv_nsec, 1000000000L);
    }
}

TEST(NamedSemaphoreTest, TryWaitOnZeroFailsAtOnceAndSilently)
{
    const std::string name = uniqueName("zero");
    NamedSemaphore semaphore;
    ASSERT_TRUE(semaphore.open(name.c_str(), 0));
    testing::internal::CaptureStderr();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(semaphore.wait(0));
    EXPECT_LT(timer.elapsed(), 1000);
    // Running out of time is an ordinary result, so it must not be reported as an error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    semaphore.unlink();
}

TEST(NamedSemaphoreTest, CountsPostsAndInitialValue)
{
    const std::string name = uniqueName("count");
    NamedSemaphore semaphore;
    ASSERT_TRUE(semaphore.open(name.c_str(), 2));
    EXPECT_TRUE(semaphore.wait(0));
    // An endless wait returns here because the count is still 1; it then drops to 0 and the next
    // try fails.
    EXPECT_TRUE(semaphore.wait(NamedSemaphore::waitForever));
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.post();
    EXPECT_TRUE(semaphore.wait(1000));

    // A second open of the name attaches: its initial value has no effect.
    NamedSemaphore other;
    ASSERT_TRUE(other.open(name.c_str(), 5));
    // The count is 0 at this point, so this wait would succeed if the second open had applied its
    // 5.
    EXPECT_FALSE(other.wait(0));
    other.post();
    EXPECT_TRUE(semaphore.wait(0));

    // After unlink the open semaphore still works; the name makes a new one.
    semaphore.unlink();
    // Unlinking removes the name alone. Both open objects still share the old semaphore, so a post
    // through one is taken through the other.
    semaphore.post();
    EXPECT_TRUE(other.wait(0));
    NamedSemaphore fresh;
    ASSERT_TRUE(fresh.open(name.c_str(), 1));
    EXPECT_TRUE(fresh.wait(0));
    fresh.unlink();
}

TEST(NamedSemaphoreTest, TimedWaitExpiresAfterItsTimeOut)
{
    const std::string name = uniqueName("timed");
    NamedSemaphore semaphore;
    ASSERT_TRUE(semaphore.open(name.c_str(), 0));
    testing::internal::CaptureStderr();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(semaphore.wait(250));
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The lower bound leaves 10 ms of slack and the upper one allows for a busy machine.
    EXPECT_GE(elapsed, 240);
    EXPECT_LT(elapsed, 2000);
    semaphore.unlink();
}

// Signals arrive about every 20 ms during a 300 ms wait. Giving up at the first one would return
// far too early, and starting the full 300 ms again after each would never end while the signals
// go on.
TEST(NamedSemaphoreTest, InterruptedWaitResumesWithTheSameDeadline)
{
    const std::string name = uniqueName("eintr");
    NamedSemaphore semaphore;
    ASSERT_TRUE(semaphore.open(name.c_str(), 0));
    struct sigaction action = {};
    struct sigaction old = {};
    action.sa_handler = countInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait sees EINTR
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
    interruptions = 0;

    // Taken before the other thread starts, so the signals go to the waiting thread and not to the
    // one that sends them.
    const pthread_t waiter = ::pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer timer;
    timer.start();
    const bool taken = semaphore.wait(300);
    const qint64 elapsed = timer.elapsed();
    done = true;
    // The sender must have stopped before the old action comes back: the default action of SIGUSR1
    // ends the process, so a late signal would end the test run.
    interrupter.join();
    ::sigaction(SIGUSR1, &old, nullptr);

    EXPECT_FALSE(taken);
    // More than one interruption shows that the wait was resumed repeatedly.
    EXPECT_GT(interruptions.load(), 1);
    EXPECT_GE(elapsed, 290);
    EXPECT_LT(elapsed, 2000);
    semaphore.unlink();
}

// Calls on an object that was never opened must return quietly, and a null name must be refused.
TEST(NamedSemaphoreTest, ClosedSemaphoreFailsWithoutCrashing)
{
    NamedSemaphore semaphore;
    EXPECT_FALSE(semaphore.isOpen());
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.post();
    semaphore.unlink();
    EXPECT_FALSE(semaphore.open(nullptr, 0));
}

TEST(NamedSemaphoreTest, OnlyOurOwnOwnerOnlySemaphoreIsAttached)
{
    const struct
    {
        const char *name;
        mode_t mode;
        uid_t owner; // 0: ours
        bool attached;
    } cases[] = {
        {"ours and owner-only", 0600, 0, true},
        {"readable by the group", 0640, 0, false},
        {"open to everyone", 0666, 0, false},
        {"another user's", 0600, 65534, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made the way another program would make it, before we come to open it.
        const std::string name = uniqueName("stranger");
        // A usual mask such as 022 would turn 0666 into 0644; with mask 0 the semaphore gets
        // exactly the mode in the table.
        const mode_t mask = ::umask(0);
        sem_t *made = ::sem_open(name.c_str(), O_CREAT | O_EXCL, c.mode, 1);
        ::umask(mask);
        ASSERT_NE(made, SEM_FAILED);
        ::sem_close(made);
        // On Linux the semaphore "/x" is the file "/dev/shm/sem.x", so the leading slash is
        // dropped.
        const std::string file = "/dev/shm/sem." + name.substr(1);
        // A group of -1 leaves the group as it is. The case that needs root comes last, so the
        // others have run before the test can be skipped.
        if (c.owner != 0 && ::chown(file.c_str(), c.owner, gid_t(-1)) != 0) {
            ::sem_unlink(name.c_str());
            GTEST_SKIP() << "another user's file needs root to make";
        }

        NamedSemaphore semaphore;
        EXPECT_EQ(semaphore.open(name.c_str(), 0), c.attached);
        if (c.attached) {
            // The existing semaphore was made with the value 1, while open asks for 0. A wait that
            // succeeds at once therefore proves that the old one was attached.
            EXPECT_TRUE(semaphore.wait(0)) << "the existing semaphore, not a new one";
        }
        ::sem_unlink(name.c_str());
    }
}

TEST(NamedSemaphoreTest, MadeOwnerOnlyWhateverTheUmaskAndSharedWithSemOpen)
{
    const std::string name = uniqueName("made");
    // With mask 0 the system strips no permission bits, so the 0600 found below has to come from
    // the class itself.
    const mode_t mask = ::umask(0);
    NamedSemaphore semaphore;
    const bool opened = semaphore.open(name.c_str(), 0);
    ::umask(mask);
    ASSERT_TRUE(opened);
    struct stat status;
    ASSERT_EQ(::stat(("/dev/shm/sem." + name.substr(1)).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());

    // A peer that uses the system's own call meets the same semaphore.
    sem_t *peer = ::sem_open(name.c_str(), 0);
    ASSERT_NE(peer, SEM_FAILED);
    ::sem_post(peer);
    // Posts must cross in both directions: the peer's is taken here, and the next one is taken by
    // the peer.
    EXPECT_TRUE(semaphore.wait(0));
    semaphore.post();
    EXPECT_EQ(::sem_trywait(peer), 0);
    ::sem_close(peer);
    semaphore.unlink();
    EXPECT_NE(::stat(("/dev/shm/sem." + name.substr(1)).c_str(), &status), 0);

    NamedSemaphore refused;
    // A second slash inside the name and a name with nothing after the slash are both refused.
    EXPECT_FALSE(refused.open("/has/slash", 0));
    EXPECT_FALSE(refused.open("/", 0));
}
