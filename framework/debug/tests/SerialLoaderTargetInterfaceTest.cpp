/*
 * Drives SerialLoaderTargetInterface over a pseudo-terminal with a fake loader on the master end,
 * so requests travel through a real terminal device without hardware. FakeSerialLoader works on
 * its own thread: it reads a five-byte head, then an address and count where the command has them,
 * logs the request and replies. Its log and memory are shared with the test thread under one mutex
 * and handed out as copies. The tests that use it connect, run their operations, disconnect and
 * then compare the logged lines, which fixes both the order of requests and the way ranges are
 * split.
 */
#include "TargetTestSupport.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/LoaderProtocol.h"
#include "debug/LoadFileSections.h"
#include "debug/SerialLoaderTargetInterface.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "properties/PropertyValueList.h"
#include "testsupport/PtyPair.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// The loader program on the far side of a pseudo-terminal, over a memory of its own. It logs
// each request as a line.
class FakeSerialLoader
{
public:
    // The thread starts in the initializer list, so m_thread must stay the last member: members
    // are initialized in declaration order, and serve() uses the mutex, the stop flag and the
    // containers at once.
    explicit FakeSerialLoader(int fd) : m_fd(fd), m_thread([this] { serve(); }) {}
    ~FakeSerialLoader()
    {
        // Must come before the join, because an idle serve() waits for input until it sees this
        // flag. readExactly() looks at it whenever a poll of 100 ms brings nothing.
        m_stop = true;
        m_thread.join();
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::map<std::uint32_t, std::uint8_t> memory() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_memory;
    }

private:
    // Fills the whole buffer or returns false, which ends serve(). A count of zero succeeds
    // without touching the descriptor.
    bool readExactly(void *buffer, std::size_t count)
    {
        auto *into = static_cast<std::uint8_t *>(buffer);
        while (count > 0) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) {
                if (m_stop)
                    return false;
                continue;
            }
            const ssize_t got = ::read(m_fd, into, count);
            if (got <= 0)
                return false;
            // One read may deliver only part of a request, so the position advances by what came
            // and the loop waits for the rest.
            into += got;
            count -= std::size_t(got);
        }
        return true;
    }
    void send(const std::vector<std::uint8_t> &bytes) { (void)!::write(m_fd, bytes.data(), bytes.size()); }
    static std::uint32_t word(const std::uint8_t *at)
    {
        // Low byte first: 00 00 00 20 gives 0x20000000. Each byte is widened to unsigned before
        // its shift, since a top byte of 0x80 or more would not fit a signed int.
        return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
    }
    void log(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(line);
    }

    // Every request is logged before its reply is sent, so a host that has the reply can rely on
    // finding the line in requests().
    void serve()
    {
        std::uint8_t head[5];
        while (readExactly(head, 5)) {
            const std::uint8_t command = head[0];
            // A reply opens with the complement of its command, so command 3 is answered with
            // 0xFC.
            const auto tag = std::uint8_t(~command);
            std::uint8_t range[8] = {};
            // Commands 3, 4, 5 and 7 carry an address and a count after the head. For the others
            // the range stays zero and the text built from it goes unused.
            if (command >= 3 && command <= 7 && command != 6 && !readExactly(range, 8))
                return;
            const std::uint32_t address = word(range);
            const std::uint32_t count = word(range + 4);
            const std::string where = " " + SparseMemory::hex(address) + "+" + SparseMemory::hex(count);
            switch (command) {
            case 1:
                log("connect");
                send({tag, 1});
                break;
            case 2:
                log("disconnect");
                send({tag, 1});
                break;
            case 3: {
                std::vector<std::uint8_t> data(count);
                // The payload is received before the mutex is taken, so waiting for bytes cannot
                // block requests() or memory().
                if (!readExactly(data.data(), count))
                    return;
                log("write" + where);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (std::uint32_t i = 0; i < count; ++i)
                        m_memory[address + i] = data[i];
                }
                send({tag, 1});
                break;
            }
            case 4: {
                // log() locks m_mutex itself and std::mutex is not recursive, so this call has to
                // stay ahead of the lock below.
                log("read" + where);
                std::vector<std::uint8_t> reply = {tag, 1};
                std::lock_guard<std::mutex> lock(m_mutex);
                for (std::uint32_t i = 0; i < count; ++i) {
                    const auto found = m_memory.find(address + i);
                    // Addresses that were not written read as 0xFF; the CRC command fills gaps the
                    // same way, so both see the same contents.
                    reply.push_back(found == m_memory.end() ? 0xFF : found->second);
                }
                send(reply);
                break;
            }
            case 5:
                // Only the request is recorded and m_memory keeps its bytes, so tests check an
                // erase by its logged range and not by reading back.
                log("erase" + where);
                send({tag, 1});
                break;
            case 6:
                log("eraseAll");
                send({tag, 1, 0, 0});
                break;
            case 7: {
                log("crc" + where);
                std::vector<std::uint8_t> bytes;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (std::uint32_t i = 0; i < count; ++i) {
                        const auto found = m_memory.find(address + i);
                        bytes.push_back(found == m_memory.end() ? 0xFF : found->second);
                    }
                }
                const quint32 crc = crc32(bytes.data(), bytes.size());
                send({tag, 1, std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16), std::uint8_t(crc >> 24)});
                break;
            }
            default:
                // An unknown command ends the thread, and later requests then get no reply.
                return;
            }
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::map<std::uint32_t, std::uint8_t> m_memory;
    std::thread m_thread;
};

} // namespace

TEST(SerialLoaderTargetInterfaceTest, AFreshLoaderHasItsDefaults)
{
    RecordingHelpers helpers;
    SerialLoaderTargetInterface loader(&helpers);
    EXPECT_EQ(loader.name(), QStringLiteral("Serial Loader Target Interface"));
    EXPECT_EQ(loader.capabilities(), 0x14Fu);
    EXPECT_FALSE(loader.isConnected());
    EXPECT_EQ(loader.portValue()->value(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(loader.baudRateValue()->value(), QStringLiteral("9600"));
    EXPECT_EQ(loader.bitsValue()->value(), QStringLiteral("8"));
    EXPECT_EQ(loader.timeoutValue()->value(), QStringLiteral("5000"));
    EXPECT_EQ(loader.linkTimeout(), 5000);
    EXPECT_EQ(loader.maxWriteBlock(), 1024u);
    EXPECT_EQ(loader.maxEraseBlock(), 10240u);
    EXPECT_EQ(loader.maxVerifyBlock(), 65536u);
    EXPECT_EQ(loader.maxLockBlock(), 0xFFFFFFFFu);
    EXPECT_FALSE(loader.isStopped());
    // Neither running nor resetting may turn the state to stopped, even without a connection.
    loader.go();
    loader.reset(false, false);
    EXPECT_FALSE(loader.isStopped());
    PropertyValueList list(false);
    loader.allProperties(list);
    EXPECT_EQ(list.size(), 4) << "the device type only while connected";
}

TEST(SerialLoaderTargetInterfaceTest, AMissingPortFailsTheConnect)
{
    RecordingHelpers helpers;
    SerialLoaderTargetInterface loader(&helpers);
    loader.portValue()->setValue(QStringLiteral("/dev/no-such-port"));
    try {
        loader.connect(QString(), false);
        FAIL() << "connected";
    } catch (const HException &e) {
        // Only the start of the message is fixed; what follows it may vary.
        EXPECT_EQ(e.message.rfind("open error ", 0), 0u) << e.message;
    }
    EXPECT_FALSE(loader.isConnected());
}

TEST(SerialLoaderTargetInterfaceTest, ProgramsVerifiesAndUploadsInLoaderBlocks)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Declared after the pseudo-terminal so that it is destroyed first: its thread is joined while
    // the descriptor it polls still exists.
    FakeSerialLoader target(pty.master);
    RecordingHelpers helpers;
    SerialLoaderTargetInterface loader(&helpers);
    loader.portValue()->setValue(pty.slaveName);
    loader.connect(QString(), false);
    ASSERT_TRUE(loader.isConnected());
    PropertyValueList list(false);
    loader.allProperties(list);
    EXPECT_EQ(list.size(), 5);

    MemoryLoadFile file({{".text", 0x20000000, pattern(3000), 0}});
    loader.eraseLoadFile(&file, QStringLiteral("app.bin"), false, false);
    loader.download(&file, QStringLiteral("app.bin"), false, false);
    EXPECT_TRUE(loader.verify(&file, QStringLiteral("app.bin"), false, false));
    LoadFileSections uploaded;
    loader.upload(&file, QStringLiteral("app.bin"), uploaded);
    loader.eraseAll();
    loader.disconnect();
    EXPECT_FALSE(loader.isConnected());

    // The 3000 bytes are 0xbb8. Writes and reads go in blocks of 1024, giving 0x400, 0x400 and the
    // remaining 952, which is 0x3b8. The erase and CRC limits are larger than the section, so each
    // of those takes one request.
    EXPECT_EQ(target.requests(),
              (Lines{"connect", "erase 20000000+bb8", "write 20000000+400", "write 20000400+400", "write 20000800+3b8",
                     "crc 20000000+bb8", "read 20000000+400", "read 20000400+400", "read 20000800+3b8", "eraseAll",
                     "disconnect"}));
    ASSERT_EQ(uploaded.count(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(uploaded.at(0)->data(false), uploaded.at(0)->data(false) + 3000), pattern(3000));
    EXPECT_EQ(helpers.log.back(), "end Erase successful");
}

TEST(SerialLoaderTargetInterfaceTest, LargeErasesGoInTenKibibytePieces)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    FakeSerialLoader target(pty.master);
    RecordingHelpers helpers;
    SerialLoaderTargetInterface loader(&helpers);
    loader.portValue()->setValue(pty.slaveName);
    loader.connect(QString(), false);
    // 25000 bytes in pieces of 10240 (0x2800) leave 4520 (0x11a8) for the third, and the starts
    // move from 0x8000 to 0xa800 and 0xd000.
    loader.eraseRanges(&loader, loader.erasedProgramRanges(), 0x8000, 25000);
    loader.disconnect();
    EXPECT_EQ(target.requests(),
              (Lines{"connect", "erase 8000+2800", "erase a800+2800", "erase d000+11a8", "disconnect"}));
}
