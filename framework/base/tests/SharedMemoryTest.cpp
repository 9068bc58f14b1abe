/*
 * Checks named shared memory blocks, both inside one process and between two. For the second
 * process the test program starts itself again with an environment variable set; a static
 * initializer sees it, answers one request through the block and exits before any test runs. The
 * two ends take turns by semaphore: the request is in the block before the call is posted, and the
 * reply before the return is posted. The other tests cover access rights, sizing, name removal and
 * misuse.
 */
#include "base/SharedMemory.h"
#include "testsupport/FileSizeLimit.h"

#include "base/NamedSemaphore.h"
#include "base/Process.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const peerVariable = "SHARED_MEMORY_TEST_PEER";
constexpr uint32_t peerLength = 1 << 20;
// The request lies below this offset and the reply starts at it, so the two do not overlap.
constexpr size_t replyOffset = 4096;

// The second end of the channel: this test program started again with the variable set to
// "block call-semaphore return-semaphore". It answers one request and exits.
int servePeer(const char *names)
{
    char block[128];
    char call[128];
    char ret[128];
    if (std::sscanf(names, "%127s %127s %127s", block, call, ret) != 3)
        return 10;
    SharedMemory memory;
    NamedSemaphore callSemaphore;
    NamedSemaphore returnSemaphore;
    if (!memory.create(block, peerLength))
        return 11;
    if (!callSemaphore.open(call, 0) || !returnSemaphore.open(ret, 0))
        return 12;
    if (!callSemaphore.wait(10000))
        return 13;
    char *bytes = static_cast<char *>(memory.address());
    // Bounded so that a request without an end mark cannot run into the reply area.
    const size_t length = strnlen(bytes, replyOffset - 1);
    std::string reply = "reply:";
    // Reversing the text proves that the peer read the request: "hello" must come back as
    // "reply:olleh".
    for (size_t i = length; i > 0; --i)
        reply += bytes[i - 1];
    std::memcpy(bytes + replyOffset, reply.c_str(), reply.size() + 1);
    // The far end of a 1 MiB block must be as usable as the start.
    bytes[peerLength - 1] = 'Z';
    // Posted last, because the test reads the reply and the end byte as soon as its wait returns.
    returnSemaphore.post();
    return 0;
}

// Runs during static initialization, before main, so the peer never starts the test framework.
// _Exit skips exit handlers and static destructors, some of whose objects may not be constructed
// yet.
const bool peerRole = [] {
    if (const char *names = std::getenv(peerVariable))
        std::_Exit(servePeer(names));
    return false;
}();

// Gathers the child's output so that it can be shown if the peer fails, instead of mixing with the
// test output.
class QuietProcess : public Process
{
public:
    std::string lines;

protected:
    void outputLine(bool, const char *line) override
    {
        lines += line;
        lines += '\n';
    }
};

// The process id keeps parallel test runs apart and the serial number keeps names within one run
// apart. Names of shared memory objects start with a slash.
std::string uniqueName(const char *what)
{
    static int serial = 0;
    return "/atrium_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + "_"
           + what;
}

// Opens without O_CREAT, so asking does not create the block.
bool nameExists(const std::string &name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

TEST(SharedMemoryTest, SecondProcessAttachesAndSignalsBack)
{
    (void)peerRole;
    const std::string block = uniqueName("block");
    const std::string call = uniqueName("call");
    const std::string ret = uniqueName("ret");
    SharedMemory memory;
    NamedSemaphore callSemaphore;
    NamedSemaphore returnSemaphore;
    ASSERT_TRUE(memory.create(block.c_str(), peerLength));
    ASSERT_TRUE(callSemaphore.open(call.c_str(), 0));
    ASSERT_TRUE(returnSemaphore.open(ret.c_str(), 0));
    std::strcpy(static_cast<char *>(memory.address()), "hello");

    const std::string names = block + " " + call + " " + ret;
    // Set just for the start and removed right after it, so that processes started later do not
    // take the peer's role.
    ASSERT_EQ(::setenv(peerVariable, names.c_str(), 1), 0);
    QuietProcess peer;
    // In the child this link still names the running test program, so the peer is the same binary
    // wherever it was started from.
    QList<QByteArray> arguments = {"/proc/self/exe"};
    const int started = peer.start(arguments, false, nullptr, true);
    ::unsetenv(peerVariable);
    ASSERT_EQ(started, 0);

    callSemaphore.post();
    EXPECT_TRUE(returnSemaphore.wait(10000));
    const char *bytes = static_cast<const char *>(memory.address());
    EXPECT_STREQ(bytes + replyOffset, "reply:olleh");
    EXPECT_EQ(bytes[peerLength - 1], 'Z');

    // Starts at a value other than 0, so that the check below cannot pass just because no status
    // was stored.
    int status = -2;
    QElapsedTimer timer;
    timer.start();
    while (peer.pollOutput(status) && timer.elapsed() < 10000) {
    }
    EXPECT_EQ(status, 0) << peer.lines;

    callSemaphore.unlink();
    returnSemaphore.unlink();
    memory.close();
    EXPECT_FALSE(nameExists(block));
}

TEST(SharedMemoryTest, TwoObjectsWithOneNameShareTheMemory)
{
    const std::string name = uniqueName("pair");
    SharedMemory first;
    SharedMemory second;
    ASSERT_TRUE(first.create(name.c_str(), 8192));
    ASSERT_TRUE(second.create(name.c_str(), 8192));
    // The block is mapped twice in one process, at two addresses. A write through one must be seen
    // through the other.
    EXPECT_NE(first.address(), second.address());
    static_cast<char *>(first.address())[100] = 42;
    EXPECT_EQ(static_cast<char *>(second.address())[100], 42);
    EXPECT_EQ(second.size(), 8192u);
    EXPECT_STREQ(second.blockName(), name.c_str());

    // A name removed by one end stays usable through the other's mapping.
    first.close();
    EXPECT_FALSE(nameExists(name));
    EXPECT_EQ(first.address(), nullptr);
    static_cast<char *>(second.address())[8191] = 7;
    EXPECT_EQ(static_cast<char *>(second.address())[8191], 7);
    second.close();
}

TEST(SharedMemoryTest, BlockIsOwnerOnly)
{
    const std::string name = uniqueName("mode");
    // With a mask of 0 the resulting mode is the one the class asks for; a usual mask could hide a
    // mode that is too wide.
    const mode_t oldMask = ::umask(0);
    SharedMemory memory;
    const bool created = memory.create(name.c_str(), 4096);
    ::umask(oldMask);
    ASSERT_TRUE(created);
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat status;
    ASSERT_EQ(::fstat(fd, &status), 0);
    ::close(fd);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 4096);
    memory.close();
}

TEST(SharedMemoryTest, RefusesABlockOthersMayChange)
{
    const std::string name = uniqueName("open");
    const int fd = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    // Set with fchmod because the mode given to shm_open is reduced by the umask.
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ::close(fd);
    SharedMemory memory;
    EXPECT_FALSE(memory.create(name.c_str(), 4096));
    EXPECT_EQ(memory.address(), nullptr);
    // Not ours to remove.
    EXPECT_TRUE(nameExists(name));
    ::shm_unlink(name.c_str());
}

TEST(SharedMemoryTest, AttachingGrowsABlockNotYetSized)
{
    // The creating end may not have sized the block yet when the other end attaches.
    const std::string name = uniqueName("early");
    const int fd = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    SharedMemory memory;
    ASSERT_TRUE(memory.create(name.c_str(), 65536));
    // Touching the last byte proves that the block was grown; access to pages beyond the end of
    // the object would raise SIGBUS.
    static_cast<char *>(memory.address())[65535] = 1;
    memory.close();
}

TEST(SharedMemoryTest, BlockThatCannotBeSizedFailsCleanly)
{
    const std::string name = uniqueName("limit");
    SharedMemory memory;
    // Starts as true so that the check below needs create to report the failure itself.
    bool created = true;
    {
        FileSizeLimit limit(4096);
        created = memory.create(name.c_str(), 1 << 20);
    }
    EXPECT_FALSE(created);
    EXPECT_EQ(memory.address(), nullptr);
    // The block did not exist before, so a failed create has to take its name away again.
    EXPECT_FALSE(nameExists(name));
}

TEST(SharedMemoryTest, MisuseFails)
{
    const std::string name = uniqueName("misuse");
    SharedMemory memory;
    EXPECT_FALSE(memory.create(name.c_str(), 0));
    EXPECT_FALSE(memory.create(nullptr, 4096));
    ASSERT_TRUE(memory.create(name.c_str(), 4096));
    // An object holds one block at a time; the refused second create must not disturb the first,
    // whose name is still removed by close. Closing twice does no harm.
    EXPECT_FALSE(memory.create(name.c_str(), 4096));
    memory.close();
    memory.close();
    EXPECT_FALSE(nameExists(name));
}
