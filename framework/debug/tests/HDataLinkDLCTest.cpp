/*
 * Tests the command protocol that runs code on a target, the loading of an ELF helper image
 * through it, and the information request of a loader, all over links held in memory. HDataLinkDLC
 * writes a request into FakeStub, which collects the bytes, carries out the request once it is
 * complete and queues the answer before the write returns, so the next read finds it at once.
 * ELFHDataLinkDLC sits on top: its constructor sends the image's sections to the stub, and its
 * later calls turn symbol names into addresses. The stub's records of requests, writes and calls
 * serve as the evidence.
 */
#include "debug/HDataLinkDLC.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"
#include "TargetTestSupport.h"
#include "base/LoaderProtocol.h"
#include "debug/ELFHDataLinkDLC.h"
#include "debug/LoaderTargetInterface.h"
#include "testsupport/ElfImageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An in-memory link whose reads take what the far side queued in m_replies.
class ReplyingLink : public HDataLink
{
public:
    // Never waits: it hands over at most what is queued and returns 0 when there is nothing. That
    // short count is how the tests bring about "read timed out".
    int read(void *buffer, int count) override
    {
        const int given = std::min(count, int(m_replies.size()));
        if (given > 0)
            std::memcpy(buffer, m_replies.data(), std::size_t(given));
        m_replies.erase(m_replies.begin(), m_replies.begin() + given);
        return given;
    }

protected:
    Bytes m_replies;
};

// A resident stub with a sparse memory behind an in-memory link: requests are answered as
// the stub would, and every complete request is kept.
class FakeStub : public ReplyingLink
{
public:
    int write(const void *buffer, int count) override
    {
        const auto *bytes = static_cast<const std::uint8_t *>(buffer);
        // With shortWrite the last byte is neither kept nor counted. Even a one-byte command then
        // arrives as nothing, which is why serve() has to accept an empty buffer.
        const int taken = shortWrite ? count - 1 : count;
        m_pending.insert(m_pending.end(), bytes, bytes + taken);
        serve();
        return taken;
    }

    // Addresses that were never written read as 0xEE, so untouched memory can be told from memory
    // that was set to zero.
    std::uint8_t byteAt(std::uint32_t address) const
    {
        const auto found = memory.find(address);
        return found == memory.end() ? 0xEE : found->second;
    }
    std::size_t unreadReplyBytes() const { return m_replies.size(); }

    // The default region runs from 0x100 to 0x1ff and holds the standard helper image, which ends
    // at 0x150.
    std::uint32_t regionStart = 0x100;
    std::uint32_t regionSize = 0x100;
    // The three switches fail at different points: failPokes answers with status 0 and leaves
    // memory alone, shortWrite loses part of the request, and dropReplies carries out the request
    // but keeps the answer back.
    bool failPokes = false;
    bool shortWrite = false;
    bool dropReplies = false;
    std::map<std::uint32_t, std::uint8_t> memory;
    std::vector<Bytes> requests;
    // (address, length) of every poke and of every transact's write, in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    // Each entry holds the called address followed by its four arguments.
    std::vector<std::vector<std::uint32_t>> calls;

private:
    std::uint32_t word(std::size_t offset) const { return getUInt32(m_pending.data(), offset, false); }
    void reply(const Bytes &bytes)
    {
        if (!dropReplies)
            m_replies.insert(m_replies.end(), bytes.begin(), bytes.end());
    }
    void replyWord(Bytes &bytes, std::uint32_t value)
    {
        const std::size_t at = bytes.size();
        bytes.resize(at + 4);
        putUInt32(bytes.data(), at, value, false);
    }
    // The result is the sum of the address and all four arguments, so a lost or altered value
    // shows up in it. Address 0x101 with 1, 2, 3 and 4 gives 0x10b.
    std::uint32_t doCall(std::size_t offset)
    {
        std::vector<std::uint32_t> call;
        for (int i = 0; i < 5; ++i)
            call.push_back(word(offset + 4 * std::size_t(i)));
        calls.push_back(call);
        return call[0] + call[1] + call[2] + call[3] + call[4];
    }

    // Answers the first complete request, if there is one.
    void serve()
    {
        if (m_pending.empty())
            return;
        // A length of 0 means that the header isn't complete yet, so the bytes stay in m_pending
        // until a later write adds the rest.
        std::size_t length = 0;
        switch (m_pending[0]) {
        case HDataLinkDLC::Region: length = 1; break;
        // A poke has a command byte, the address at offset 1, the byte count at 5 and the data
        // from 9 on. Three data bytes therefore make a request of 12 bytes.
        case HDataLinkDLC::Poke: length = m_pending.size() >= 9 ? 9 + word(5) : 0; break;
        case HDataLinkDLC::Peek: length = 9; break;
        case HDataLinkDLC::Call: length = 21; break;
        // The fixed part is 38 bytes: command, no-reply flag at offset 1, write address at 2,
        // write length at 6, call address and four arguments from 10, read address at 30 and read
        // length at 34. The data to write follows it.
        case HDataLinkDLC::Transact: length = m_pending.size() >= 38 ? 38 + word(6) : 0; break;
        default: length = 1; break;
        }
        if (length == 0 || m_pending.size() < length)
            return;
        requests.emplace_back(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(length));
        Bytes answer;
        switch (m_pending[0]) {
        case HDataLinkDLC::Region:
            replyWord(answer, regionStart);
            replyWord(answer, regionSize);
            break;
        case HDataLinkDLC::Poke:
            // The attempt is recorded even when failPokes then refuses it.
            writes.emplace_back(word(1), word(5));
            for (std::uint32_t i = 0; i < word(5) && !failPokes; ++i)
                memory[word(1) + i] = m_pending[9 + i];
            answer.push_back(failPokes ? 0 : 1);
            break;
        case HDataLinkDLC::Peek:
            answer.push_back(1);
            for (std::uint32_t i = 0; i < word(5); ++i)
                answer.push_back(byteAt(word(1) + i));
            break;
        case HDataLinkDLC::Call:
            replyWord(answer, doCall(1));
            break;
        // The order is write, call, read, so a read of the same address returns what this request
        // has just written.
        case HDataLinkDLC::Transact: {
            writes.emplace_back(word(2), word(6));
            for (std::uint32_t i = 0; i < word(6); ++i)
                memory[word(2) + i] = m_pending[38 + i];
            const std::uint32_t result = doCall(10);
            // Only a flag of 0 is answered, with the status, the result, one extra byte and then
            // the data read. Otherwise the answer stays empty and nothing is queued.
            if (m_pending[1] == 0) {
                answer.push_back(1);
                replyWord(answer, result);
                answer.push_back(0x5A);
                for (std::uint32_t i = 0; i < word(34); ++i)
                    answer.push_back(byteAt(word(30) + i));
            }
            break;
        }
        default:
            break;
        }
        // Removes just the request that was served. Surplus bytes stay for the next write, since
        // one write serves at most one request.
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(length));
        reply(answer);
    }

    Bytes m_pending;
};

// Builds the expected bytes of a request: single bytes first, then each word as four bytes in the
// order the stub uses for decoding, then the data.
Bytes request(std::initializer_list<std::uint8_t> head, std::initializer_list<std::uint32_t> words,
              const Bytes &tail = Bytes())
{
    Bytes bytes(head);
    for (std::uint32_t w : words) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 4);
        putUInt32(bytes.data(), at, w, false);
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Returns the message of an HException, or an empty string if the operation ran through, so one
// table can hold both failing and succeeding cases.
std::string failure(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const HException &e) {
        return e.message;
    }
    return std::string();
}

// An ARM helper image: ".text" at 0x100 with a Thumb and an ARM function, ".rodata" at 0x110,
// ".data" at 0x120 with a buffer, ".bss" of bssSize bytes at 0x130.
QByteArray helperImage(bool withRodata = true, std::uint32_t bssSize = 0x20, std::uint16_t machine = 40)
{
    ElfImageBuilder builder;
    builder.machine = machine;
    builder.addSection({".text", 1, 6, 0x100, QByteArray(16, '\x11')});
    // Keeps the index of ".data" for the "buffer" symbol below. The index depends on whether
    // ".rodata" was added before it, so it can't be a constant.
    int data = 0;
    if (withRodata) {
        builder.addSection({".rodata", 1, 2, 0x110, QByteArray("constant", 8)});
        data = builder.addSection({".data", 1, 3, 0x120, QByteArray(16, '\x33')});
    } else {
        data = builder.addSection({".data", 1, 3, 0x120, QByteArray(16, '\x33')});
    }
    if (bssSize) {
        // This section type occupies no bytes in the file, so its size is set separately from its
        // empty content. That also allows a huge size without a huge image.
        ElfImageBuilder::Section bss{".bss", 8, 3, 0x130, QByteArray()};
        bss.size = bssSize;
        builder.addSection(bss);
    }
    // The value 0x101 is address 0x100 with bit 0 set, which marks a Thumb function on ARM. The
    // ARM function at 0x108 has that bit clear.
    builder.symbols = {
        {"thumbSum", 0x101, 8, 0x12, 1},
        {"armSum", 0x108, 8, 0x12, 1},
        {"buffer", 0x120, 16, 0x11, std::uint16_t(data)},
    };
    return builder.build();
}

} // namespace

TEST(HDataLinkDLCTest, CommandsOnTheWire)
{
    FakeStub stub;
    HDataLinkDLC link(stub);
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    EXPECT_TRUE(link.region(start, size));
    EXPECT_EQ(start, 0x100u);
    EXPECT_EQ(size, 0x100u);
    EXPECT_EQ(link.poke(0x104, 3, "abc"), 1);
    std::uint8_t read[3] = {};
    EXPECT_EQ(link.peek(0x104, 3, read), 1);
    EXPECT_EQ(std::memcmp(read, "abc", 3), 0);
    EXPECT_EQ(link.call(0x101, 1, 2, 3, 4), 0x10bu);
    std::uint8_t status = 0;
    std::uint32_t result = 0;
    std::uint8_t back[2] = {};
    std::uint8_t extra = 0;
    // Writes two bytes and reads the same address back, so the returned "xy" shows that the write
    // came first. The arguments 5, 6, 7 and 8 add 26 to the call address.
    link.transact(0x110, 2, "xy", &status, 0x201, 5, 6, 7, 8, &result, 0x110, 2, back, &extra);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(result, 0x201u + 26);
    EXPECT_EQ(std::memcmp(back, "xy", 2), 0);
    EXPECT_EQ(extra, 0x5A);
    // A null status pointer asks for no reply, which sets the flag byte to 1 in the last expected
    // request. The read length of 4 is still sent, but nothing may come back, as leftover bytes
    // would be taken for the answer to the next command.
    link.transact(0x120, 1, "z", nullptr, 0x301, 0, 0, 0, 0, nullptr, 0x120, 4, nullptr, nullptr);
    EXPECT_EQ(stub.unreadReplyBytes(), 0u);

    const std::vector<Bytes> expected = {
        {11},
        request({12}, {0x104, 3}, {'a', 'b', 'c'}),
        request({13}, {0x104, 3}),
        request({14}, {0x101, 1, 2, 3, 4}),
        request({15, 0}, {0x110, 2, 0x201, 5, 6, 7, 8, 0x110, 2}, {'x', 'y'}),
        request({15, 1}, {0x120, 1, 0x301, 0, 0, 0, 0, 0x120, 4}, {'z'}),
    };
    EXPECT_EQ(stub.requests, expected);

    // The exchange itself still works, but an empty region is reported as false.
    stub.regionSize = 0;
    EXPECT_FALSE(link.region(start, size));
}

TEST(HDataLinkDLCTest, ShortTransfersFail)
{
    const struct
    {
        const char *name;
        bool shortWrite;
        bool dropReplies;
        const char *error;
    } cases[] = {
        {"short write", true, false, "write timed out"},
        {"no reply", false, true, "read timed out"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStub stub;
        stub.shortWrite = c.shortWrite;
        stub.dropReplies = c.dropReplies;
        HDataLinkDLC link(stub);
        std::uint32_t start = 0;
        std::uint32_t size = 0;
        std::uint8_t byte = 0;
        EXPECT_EQ(failure([&] { link.region(start, size); }), c.error);
        EXPECT_EQ(failure([&] { link.poke(0x100, 1, "a"); }), c.error);
        EXPECT_EQ(failure([&] { link.peek(0x100, 1, &byte); }), c.error);
        EXPECT_EQ(failure([&] { link.call(0x100, 0, 0, 0, 0); }), c.error);
        // The status pointer has to be non-null here. Without it no reply is awaited, and the "no
        // reply" case would have nothing to time out on.
        EXPECT_EQ(failure([&] { link.transact(0, 0, nullptr, &byte, 0x100, 0, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr); }),
                  c.error);
    }
}

TEST(HDataLinkDLCTest, LoadsTheImageSectionsIntoTheRegion)
{
    FakeStub stub;
    stub.memory[0x130] = 0x77; // ".bss" must come out zeroed
    HDataLinkDLC link(stub);
    const QByteArray image = helperImage();
    ELFHDataLinkDLC helper(link, image.constData(), std::uint32_t(image.size()));
    // One write per section, in address order. The last one is the 0x20 bytes of zeros for ".bss",
    // which has no content in the image.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> writes = {
        {0x100, 16}, {0x110, 8}, {0x120, 16}, {0x130, 0x20}};
    EXPECT_EQ(stub.writes, writes);
    EXPECT_EQ(stub.byteAt(0x100), 0x11);
    EXPECT_EQ(stub.byteAt(0x110), 'c');
    // The last byte of ".data", at 0x120 + 16 - 1. The check at 0x14f below does the same for
    // ".bss", at 0x130 + 0x20 - 1.
    EXPECT_EQ(stub.byteAt(0x12f), 0x33);
    EXPECT_EQ(stub.byteAt(0x130), 0);
    EXPECT_EQ(stub.byteAt(0x14f), 0);
    EXPECT_EQ(helper.regionStart(), 0x100u);

    // Without ".rodata" and ".bss" the other sections still load.
    FakeStub other;
    HDataLinkDLC otherLink(other);
    const QByteArray smaller = helperImage(false, 0);
    ELFHDataLinkDLC smallHelper(otherLink, smaller.constData(), std::uint32_t(smaller.size()));
    // Absent sections must not even cause a write of length zero.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> fewer = {{0x100, 16}, {0x120, 16}};
    EXPECT_EQ(other.writes, fewer);
}

TEST(HDataLinkDLCTest, SectionsMustFitAndPokesMustSucceed)
{
    // The image starts at 0x100 and ".bss" at 0x130. A size of 0x20 ends at 0x150, exactly the end
    // of a region of 0x50 bytes at 0x100, and 0x21 goes one past it. With size 0xFFFFFFF0 the end
    // is 0x100000120, which 32 bits would cut to 0x120, seemingly inside the region, so the check
    // must not be fooled by the overflow.
    const struct
    {
        const char *name;
        std::uint32_t regionStart;
        std::uint32_t regionSize;
        std::uint32_t bssSize;
        bool failPokes;
        const char *error;
    } cases[] = {
        {"ends at the region end", 0x100, 0x50, 0x20, false, ""},
        {"one byte beyond", 0x100, 0x50, 0x21, false, "section won't fit in DLC region"},
        {"starts before the region", 0x104, 0x100, 0x20, false, "section won't fit in DLC region"},
        {"wraps past 4 GiB", 0x100, 0xFFFFFFFF, 0xFFFFFFF0, false, "section won't fit in DLC region"},
        {"poke refused", 0x100, 0x100, 0x20, true, "HDataLinkDLC::poke failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStub stub;
        stub.regionStart = c.regionStart;
        stub.regionSize = c.regionSize;
        stub.failPokes = c.failPokes;
        HDataLinkDLC link(stub);
        const QByteArray image = helperImage(true, c.bssSize);
        // The constructor does the loading, so the failure comes from there and no helper object
        // exists afterwards.
        EXPECT_EQ(failure([&] { ELFHDataLinkDLC helper(link, image.constData(), std::uint32_t(image.size())); }),
                  c.error);
    }
}

TEST(HDataLinkDLCTest, SymbolsByName)
{
    FakeStub stub;
    HDataLinkDLC link(stub);
    const QByteArray image = helperImage();
    ELFHDataLinkDLC helper(link, image.constData(), std::uint32_t(image.size()));
    // Makes the first entry the first call made by name, which the end of the test relies on.
    stub.calls.clear();

    // The Thumb bit is kept in the address that is called: 0x101 + 10, not 0x100 + 10. The call
    // below leaves the arguments out and returns the bare address, so they default to 0.
    EXPECT_EQ(helper.call(QStringLiteral("thumbSum"), 1, 2, 3, 4), 0x101u + 10);
    EXPECT_EQ(helper.call(QStringLiteral("armSum")), 0x108u);
    EXPECT_EQ(helper.symbolSize(QStringLiteral("buffer")), 16u);
    // The last argument is an offset into the symbol, so these bytes go to 0x120 + 4 = 0x124.
    helper.write(QStringLiteral("buffer"), 2, "hi", 4);
    char read[2] = {};
    helper.read(QStringLiteral("buffer"), 2, read, 4);
    EXPECT_EQ(std::memcmp(read, "hi", 2), 0);
    EXPECT_EQ(stub.byteAt(0x124), 'h');

    char back[3] = {};
    // Writes and reads at offset 1 of "buffer" around a call that returns 0x101 + 1 = 0x102.
    EXPECT_EQ(helper.writeCallAndRead(QStringLiteral("buffer"), 3, "abc", 1, QStringLiteral("thumbSum"), 1, 0, 0, 0,
                                      QStringLiteral("buffer"), 3, back, 1),
              0x102u);
    EXPECT_EQ(std::memcmp(back, "abc", 3), 0);
    EXPECT_EQ(helper.writeAndCall(QStringLiteral("buffer"), 1, "q", 0, QStringLiteral("armSum"), 0, 0, 0, 2), 0x10au);
    // Reads the "q" that the previous call left at offset 0, as this one writes nothing.
    EXPECT_EQ(helper.callAndRead(QStringLiteral("armSum"), 0, 0, 0, 0, QStringLiteral("buffer"), 1, back, 0), 0x108u);
    EXPECT_EQ(back[0], 'q');

    const std::size_t before = stub.requests.size();
    helper.writeAndStart(QStringLiteral("buffer"), 1, "s", 0, QStringLiteral("thumbSum"), 0, 0, 0, 0);
    // Write and start travel as a single request, with the function's address at offset 10. No
    // answer is awaited.
    ASSERT_EQ(stub.requests.size(), before + 1);
    EXPECT_EQ(stub.requests.back()[1], 1); // the no-reply flag
    EXPECT_EQ(stub.unreadReplyBytes(), 0u);
    EXPECT_EQ(getUInt32(stub.requests.back().data(), 10, false), 0x101u);

    const std::vector<std::uint32_t> firstCall = {0x101, 1, 2, 3, 4};
    EXPECT_EQ(stub.calls.front(), firstCall);
}

TEST(HDataLinkDLCTest, MissingSymbolsFailBeforeAnythingIsSent)
{
    FakeStub stub;
    HDataLinkDLC link(stub);
    const QByteArray image = helperImage();
    ELFHDataLinkDLC helper(link, image.constData(), std::uint32_t(image.size()));
    // Loading has already sent requests, so the count is taken here and must be the same after all
    // the failures.
    const std::size_t before = stub.requests.size();
    char buffer[4] = {};
    const QString none = QStringLiteral("none");
    const QString fn = QStringLiteral("thumbSum");
    const QString data = QStringLiteral("buffer");
    // The symbols are looked up in the order write, call, read. In the writeCallAndRead cases
    // every symbol after the first missing one is missing too, so the message shows which lookup
    // comes first.
    const struct
    {
        const char *name;
        std::function<void()> operation;
        const char *error;
    } cases[] = {
        {"call", [&] { helper.call(none); }, "symbol not found"},
        {"size", [&] { helper.symbolSize(none); }, "symbol not found"},
        {"read", [&] { helper.read(none, 1, buffer); }, "symbol not found"},
        {"write", [&] { helper.write(none, 1, buffer); }, "symbol not found"},
        {"write symbol", [&] { helper.writeCallAndRead(none, 1, buffer, 0, none, 0, 0, 0, 0, none, 1, buffer, 0); },
         "write symbol not found"},
        {"call symbol", [&] { helper.writeCallAndRead(data, 1, buffer, 0, none, 0, 0, 0, 0, none, 1, buffer, 0); },
         "call symbol not found"},
        {"read symbol", [&] { helper.writeCallAndRead(data, 1, buffer, 0, fn, 0, 0, 0, 0, none, 1, buffer, 0); },
         "read symbol not found"},
        {"start", [&] { helper.writeAndStart(data, 1, buffer, 0, none, 0, 0, 0, 0); }, "call symbol not found"},
        {"call and read", [&] { helper.callAndRead(fn, 0, 0, 0, 0, none, 1, buffer, 0); }, "read symbol not found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.operation), c.error);
    }
    // All names are resolved before the first byte is sent, so a missing name can't leave a
    // half-done write on the target.
    EXPECT_EQ(stub.requests.size(), before);

    // A RISC-V image has no ARM symbols to call.
    const QByteArray riscv = helperImage(true, 0x20, 243);
    // Loading such an image still succeeds; only the lookup of the name fails.
    ELFHDataLinkDLC other(link, riscv.constData(), std::uint32_t(riscv.size()));
    EXPECT_EQ(failure([&] { other.call(fn); }), "symbol not found");
}

namespace {

// A loader that answers connect and the information request.
class InformationLoader : public ReplyingLink
{
public:
    // Expects a whole request in one write, as it looks only at the first byte and the length of
    // this buffer and keeps nothing between calls. Other writes are accepted and left unanswered.
    int write(const void *buffer, int count) override
    {
        const auto *bytes = static_cast<const std::uint8_t *>(buffer);
        if (count >= 5 && bytes[0] == 1)
            m_replies.insert(m_replies.end(), {0xFE, 0x01});
        if (count >= 5 && bytes[0] == 8) {
            Bytes record(77, 0);
            record[0] = 0xF7;
            // Puts seven words into the record from offset 5 on, each one higher than the last, so
            // that a shifted or swapped field would show. The last lies at 5 + 4 * 6 = 29.
            for (int i = 0; i < 7; ++i)
                putUInt32(record.data(), std::size_t(5 + 4 * i), 0x10000000u + std::uint32_t(i), false);
            m_replies.insert(m_replies.end(), record.begin(), record.end());
        }
        return count;
    }
};

// Replaces only the creation of the link, so connecting and asking run through the real loader
// interface.
class InformationTarget : public LoaderTargetInterface
{
public:
    using LoaderTargetInterface::LoaderTargetInterface;

protected:
    std::unique_ptr<HDataLink> createLink() override { return std::make_unique<InformationLoader>(); }
};

} // namespace

TEST(LoaderInformationTest, IsAskedOfTheLoader)
{
    RecordingHelpers helpers;
    InformationTarget target(QStringLiteral("Loader"), &helpers);
    LoaderInfo info;
    // Asking before connect() must fail with a message, as there is no link to ask yet.
    EXPECT_EQ(failure([&] { target.loaderInformation(info); }), "target not connected");
    target.connect(QString(), false);
    target.loaderInformation(info);
    // The first and last of the seven words show that the whole run was decoded from the right
    // offset.
    EXPECT_EQ(info.words[0], 0x10000000u);
    EXPECT_EQ(info.words[6], 0x10000006u);
}
