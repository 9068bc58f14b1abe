/*
 * Runs the terminal channel against a fake target whose memory is a byte array holding a control
 * block and two rings. A transfer takes the waiting output from one ring, hands it to the terminal
 * as text, and gets typed input back in the same buffer, which it then puts into the other ring.
 * The channel advances the output ring's read offset and the input ring's write offset; the tests
 * play the target's part by setting the other two. Input that does not fit stays in the channel
 * for a later transfer.
 */
#include "zezar/ZEZARTerminalChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t block = 0x1000;
constexpr std::uint32_t outRing = 0x2000;
constexpr std::uint32_t inRing = 0x3000;

// Target memory as a byte array, and a terminal that records what it was shown.
class FakeTarget : public ZEZARTerminalChannel::Link
{
public:
    // Zeroed memory means that a descriptor a test never fills in reads as a ring of size 0.
    FakeTarget() : memory(0x4000, 0) {}

    // Copied with memcpy, so the address needs no alignment in the byte array.
    void setWord(std::uint32_t address, std::uint32_t value) { std::memcpy(&memory[address], &value, 4); }
    std::uint32_t word(std::uint32_t address) const
    {
        std::uint32_t value;
        std::memcpy(&value, &memory[address], 4);
        return value;
    }
    // Fills four words of a descriptor, from offset 4 to 16; the word at offset 0 stays as it was.
    // The tests later read back offset 16 (read) of the output descriptor at block + 24 and offset
    // 12 (write) of the input descriptor at block + 72.
    void describe(std::uint32_t descriptor, std::uint32_t buffer, std::uint32_t size, std::uint32_t write,
                  std::uint32_t read)
    {
        setWord(block + descriptor + 4, buffer);
        setWord(block + descriptor + 8, size);
        setWord(block + descriptor + 12, write);
        setWord(block + descriptor + 16, read);
    }

    bool readWords(std::uint32_t address, int count, std::uint32_t *words) override
    {
        if (address + 4u * static_cast<std::uint32_t>(count) > memory.size())
            return false;
        for (int i = 0; i < count; ++i)
            words[i] = word(address + 4u * static_cast<std::uint32_t>(i));
        return true;
    }
    bool writeWord(std::uint32_t address, std::uint32_t value) override
    {
        if (address + 4 > memory.size())
            return false;
        setWord(address, value);
        return true;
    }
    bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        // Added in 64 bits so that a high address plus a length cannot wrap round to a small sum
        // and pass the check.
        if (static_cast<std::uint64_t>(address) + length > memory.size())
            return false;
        std::memcpy(buffer, &memory[address], length);
        return true;
    }
    bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        if (static_cast<std::uint64_t>(address) + length > memory.size())
            return false;
        std::memcpy(&memory[address], data, length);
        return true;
    }
    // The buffer works both ways: it arrives with the terminated output text and leaves with the
    // typed input. The result points just past that input, which is how the caller learns its
    // length.
    char *exchangeTerminalText(char *buffer) override
    {
        ++exchanges;
        shown += buffer;
        std::strcpy(buffer, typed.c_str());
        // The copy keeps the length for the return value, since typed is emptied so that the same
        // input is delivered once.
        const std::string input = typed;
        typed.clear();
        return buffer + input.size();
    }

    std::vector<std::uint8_t> memory;
    std::string shown;
    std::string typed;
    int exchanges = 0;
};

TEST(ZEZARTerminalChannel, OutputWrapsAroundTheRing)
{
    FakeTarget target;
    for (std::uint32_t i = 0; i < 16; ++i)
        target.memory[outRing + i] = static_cast<std::uint8_t>('a' + i);
    // With read at 12 and write at 4 in a ring of 16, eight bytes wait: 12 to 15 give "mnop", then
    // 0 to 3 give "abcd". Afterwards read has caught up with write at 4.
    target.describe(ZEZARTerminalChannel::outputDescriptor, outRing, 16, 4, 12);
    ZEZARTerminalChannel channel;
    channel.transfer(target, block);
    EXPECT_EQ(target.shown, "mnopabcd");
    EXPECT_EQ(target.word(block + 24 + 16), 4u);
    // Nothing new: the terminal is still asked for input, with an empty text.
    channel.transfer(target, block);
    EXPECT_EQ(target.exchanges, 2);
    EXPECT_EQ(target.shown, "mnopabcd");
}

TEST(ZEZARTerminalChannel, InputWrapsAroundTheRing)
{
    FakeTarget target;
    target.describe(ZEZARTerminalChannel::outputDescriptor, outRing, 16, 0, 0);
    // One slot always stays free, so that a full ring differs from an empty one. From write 14 to
    // read 2 that leaves slots 14, 15 and 0, just enough for "xyz", and write ends at 1.
    target.describe(ZEZARTerminalChannel::inputDescriptor, inRing, 16, 14, 2);
    target.typed = "xyz";
    ZEZARTerminalChannel channel;
    channel.transfer(target, block);
    EXPECT_EQ(target.memory[inRing + 14], 'x');
    EXPECT_EQ(target.memory[inRing + 15], 'y');
    EXPECT_EQ(target.memory[inRing + 0], 'z');
    EXPECT_EQ(target.word(block + 72 + 12), 1u);
    EXPECT_TRUE(channel.pendingInput().empty());
}

TEST(ZEZARTerminalChannel, InputBeyondTheFreeSpaceWaits)
{
    FakeTarget target;
    target.describe(ZEZARTerminalChannel::outputDescriptor, outRing, 16, 0, 0);
    // Free space is 4 - 0 - 1 = 3 characters, so "hel" goes in and "lo" has to wait.
    target.describe(ZEZARTerminalChannel::inputDescriptor, inRing, 8, 0, 4);
    target.memory[inRing + 4] = 'U'; // not read by the target yet
    target.typed = "hello";
    ZEZARTerminalChannel channel;
    channel.transfer(target, block);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&target.memory[inRing]), 3), "hel");
    EXPECT_EQ(target.memory[inRing + 4], 'U');
    EXPECT_EQ(target.word(block + 72 + 12), 3u);
    EXPECT_EQ(channel.pendingInput(), "lo");
    // The target read everything: the rest follows.
    target.setWord(block + 72 + 16, 3);
    // Nothing new was typed; "lo" comes from the channel's own pending input and lands in slots 3
    // and 4.
    channel.transfer(target, block);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&target.memory[inRing + 3]), 2), "lo");
    EXPECT_EQ(target.word(block + 72 + 12), 5u);
    EXPECT_TRUE(channel.pendingInput().empty());
}

TEST(ZEZARTerminalChannel, DescriptorsThatMakeNoSenseAreIgnored)
{
    struct Case
    {
        const char *name;
        std::uint32_t size;
        std::uint32_t write;
        std::uint32_t read;
    };
    // Offsets run from 0 to size - 1, so 16 is already out of range in a ring of 16.
    const Case cases[] = {
        {"empty ring", 0, 0, 0},
        {"ring larger than the terminal buffer", 0x8000, 1, 0},
        {"write offset beyond the ring", 16, 17, 0},
        {"read offset beyond the ring", 16, 0, 17},
        {"offset at the ring's end", 16, 16, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTarget target;
        target.describe(ZEZARTerminalChannel::outputDescriptor, outRing, c.size, c.write, c.read);
        target.typed = "in";
        ZEZARTerminalChannel channel;
        channel.transfer(target, block);
        // A bad output descriptor ends the transfer before the terminal is asked, so no typed text
        // is taken.
        EXPECT_EQ(target.exchanges, 0);
        EXPECT_EQ(target.word(block + 24 + 16), c.read);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.name);
        FakeTarget target;
        // The output ring has to be valid, though empty, or the transfer would stop before it
        // reaches the input.
        target.describe(ZEZARTerminalChannel::outputDescriptor, outRing, 16, 0, 0);
        target.describe(ZEZARTerminalChannel::inputDescriptor, inRing, c.size, c.write, c.read);
        target.typed = "in";
        ZEZARTerminalChannel channel;
        channel.transfer(target, block);
        EXPECT_EQ(target.word(block + 72 + 12), c.write);
        EXPECT_EQ(channel.pendingInput(), "in"); // kept, not lost
    }
}

TEST(ZEZARTerminalChannel, RingsOutsideTargetMemoryMoveNothing)
{
    FakeTarget target;
    // The four waiting bytes are within memory, but the ring would end at 0x40F8, past the 0x4000
    // bytes there are, and nothing of it may be moved.
    target.describe(ZEZARTerminalChannel::outputDescriptor, 0x3FF8, 0x100, 4, 0);
    ZEZARTerminalChannel channel;
    channel.transfer(target, block);
    EXPECT_EQ(target.exchanges, 0);
    EXPECT_EQ(target.word(block + 24 + 16), 0u);
    channel.transfer(target, 0x3FFC); // the descriptor itself cannot be read
    channel.transfer(target, 0);      // the channel is off
    EXPECT_EQ(target.exchanges, 0);
}

} // namespace
