/*
 * Checks how the memory interface builds typed, string, fill and verify operations on top of plain
 * block reads and writes. A sparse in-memory target supplies the bytes, can be told to fail at
 * chosen addresses, and logs its calls as hex address plus hex length. The tests cover how long
 * transfers are split, how values are laid out in either byte order, what callers get when a read
 * fails, and what the interface answers when a memory overrides only reading and writing.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Logs the raw block calls too.
class LoggingMemory : public SparseMemory
{
public:
    // Raw logging is switched on here because the splitting shows only in the underlying reads and
    // writes.
    LoggingMemory() { logRaw = true; }
};

} // namespace

TEST(TargetMemoryInterfaceTest, TransfersGoInTheirFixedPieces)
{
    struct Case
    {
        const char *name;
        std::function<void(SparseMemory &)> act;
        Lines calls;
    };
    // The lengths in the log are in hex. 100 words are 400 bytes, 0x100 + 0x90, and 300 halves are
    // 600 bytes, 0x100 + 0x100 + 0x58. The string read first takes the 16 bytes up to 0x400; the
    // other 84 go as 64 + 20. A fill of 65 words is 260 bytes, 256 + 4.
    const Case cases[] = {
        {"100 words write as 256 and 144 bytes",
         [](SparseMemory &m) {
             std::vector<std::uint32_t> values(100, 7);
             m.writeUint32s(0x1000, 100, values.data());
         },
         {"write 1000+100", "write 1100+90"}},
        {"300 halves read as 256 and 344 bytes",
         [](SparseMemory &m) {
             std::vector<std::uint16_t> values(300);
             m.readUint16s(0x2000, 300, values.data());
         },
         {"read 2000+100", "read 2100+100", "read 2200+58"}},
        {"a string stops at the 1024-byte boundary, then goes by 64",
         [](SparseMemory &m) { m.readString(0x3F0, 100); },
         {"read 3f0+10", "read 400+40", "read 440+14"}},
        {"verify of 3000 bytes reads 1024, 1024 and 952",
         [](SparseMemory &m) {
             std::vector<std::uint8_t> expected(3000, 0xFF);
             // The qualified call bypasses the override in the test memory, so the generic version
             // runs and its reads appear in the log.
             m.TargetMemoryInterface::verify(0x4000, 3000, expected.data());
         },
         {"read 4000+400", "read 4400+400", "read 4800+3b8"}},
        {"a fill of 600 bytes writes 256, 256 and 88",
         [](SparseMemory &m) { m.TargetMemoryInterface::fill(0x5000, 600, 0xAA); },
         {"write 5000+100", "write 5100+100", "write 5200+58"}},
        {"a fill of nothing writes nothing", [](SparseMemory &m) { m.fillUint32(0x5000, 0, 1); }, {}},
        {"a 32-bit fill writes 64 copies per piece",
         [](SparseMemory &m) { m.fillUint32(0x6000, 65, 0x11223344); },
         {"write 6000+100", "write 6100+4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoggingMemory memory;
        c.act(memory);
        EXPECT_EQ(memory.calls, c.calls);
    }
}

TEST(TargetMemoryInterfaceTest, ValuesTakeTheTargetByteOrder)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        SparseMemory memory(big);
        memory.writeUint16(0x100, 0x1234);
        EXPECT_EQ(memory.get(0x100, 2), big ? (std::vector<std::uint8_t>{0x12, 0x34}) : (std::vector<std::uint8_t>{0x34, 0x12}));
        memory.writeUint32(0x200, 0xA1B2C3D4);
        EXPECT_EQ(memory.readUint32(0x200), 0xA1B2C3D4u);
        // The most significant byte 0xA1 sits at the lowest address on a big-endian target and at
        // the highest, 0x203, on a little-endian one.
        EXPECT_EQ(memory.readUint8(big ? 0x200 : 0x203), 0xA1);
        // The value has five significant bytes but a word here holds four, so the top byte 0x01 is
        // dropped on writing.
        memory.writeWord(0x300, 0x0102030405ull);
        EXPECT_EQ(memory.readWord(0x300), 0x02030405ull);
        memory.writeValue(0x400, 3, 0xABCDEF);
        EXPECT_EQ(memory.readValue(0x400, 3), 0xABCDEFull);
        const std::uint32_t words[2] = {1, 0x80000000};
        memory.writeUint32s(0x500, 2, words);
        std::uint32_t back[2] = {};
        EXPECT_TRUE(memory.readUint32s(0x500, 2, back));
        EXPECT_EQ(back[1], 0x80000000u);
    }
}

TEST(TargetMemoryInterfaceTest, FailedReadsAnswerFalseOrZero)
{
    SparseMemory memory;
    memory.put(0x100, {1, 2, 3, 4});
    // The 400 bytes from 0x100 go as 0x100 to 0x1FF and 0x200 to 0x28F. Only the second piece
    // meets the fault, so the first has already been stored when the call fails.
    memory.faults = {0x204};
    std::uint32_t words[100] = {};
    EXPECT_FALSE(memory.readUint32s(0x100, 100, words));
    EXPECT_EQ(words[0], 0x04030201u) << "values of earlier pieces stay";
    // A failed single read gives 0, which the caller cannot tell from a stored 0.
    EXPECT_EQ(memory.readUint32(0x204), 0u);
    const std::uint8_t expected[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The range 0x203 to 0x206 starts before the faulty address, so one unreadable byte is enough
    // to fail the whole compare.
    EXPECT_FALSE(memory.TargetMemoryInterface::verify(0x203, 4, expected));
    EXPECT_FALSE(memory.writeUint8(0x204, 1));
}

TEST(TargetMemoryInterfaceTest, StringsEndAtZeroOrTheLimit)
{
    SparseMemory memory;
    const char text[] = "hello";
    // The size includes the terminating zero, so six bytes occupy 0x3FC to 0x401. The text thus
    // crosses the 1024-byte boundary at 0x400 and has to be joined from two reads.
    memory.put(0x3FC, std::vector<std::uint8_t>(text, text + sizeof text));
    EXPECT_EQ(memory.readString(0x3FC, 100), QByteArray("hello"));
    EXPECT_EQ(memory.readString(0x3FC, 3), QByteArray("hel"));
    // These are the last two addresses and no zero follows, so the end of the address space has to
    // stop the read.
    memory.put(0xFFFFFFFE, {'a', 'b'});
    EXPECT_EQ(memory.readString(0xFFFFFFFE, 100), QByteArray("ab")) << "no wrap past the address space";
}

TEST(TargetMemoryInterfaceTest, RangesInTheMemoryMapMustLieInOneSegment)
{
    SparseMemory memory;
    memory.memoryMapList().add(0x0, 0xFFFF, 0, false, "FLASH");
    memory.memoryMapList().add(0x10000, 0x1FFFF, 0, false, "RAM");
    EXPECT_TRUE(memory.isRangeInMemoryMap(0x100, 0x100));
    // The range ends at 0x100FF, in the second segment. Both segments are mapped, but a range must
    // fit into one of them.
    EXPECT_FALSE(memory.isRangeInMemoryMap(0xFF00, 0x200)) << "adjoining segments are two";
    EXPECT_FALSE(memory.isRangeInMemoryMap(0x30000, 4));
    EXPECT_TRUE(memory.isRangeInMemoryMap(0xFFFF, 0)) << "an empty range at the end";
}

TEST(TargetMemoryInterfaceTest, DefaultsEraseNothingAndReportTheRequest)
{
    // Overrides just the two block operations, so the other answers below come from the interface
    // itself.
    class PlainMemory : public TargetMemoryInterface
    {
    public:
        PlainMemory() : TargetMemoryInterface(false, 4, true) {}
        bool writeMemory(std::uint32_t, std::uint32_t, const std::uint8_t *) override { return true; }
        bool readMemory(std::uint32_t, std::uint32_t, std::uint8_t *) override { return true; }
    } memory;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    memory.eraseRange(0x1234, 0x56, &start, &length);
    EXPECT_EQ(start, 0x1234u);
    EXPECT_EQ(length, 0x56u);
    // Callers that do not need the reported range may pass null for both results.
    memory.eraseRange(1, 2, nullptr, nullptr);
    EXPECT_EQ(memory.maxWriteBlock(), 0xFFFFFFFFu);
    EXPECT_FALSE(memory.supportsDifferentialDownload());
    EXPECT_TRUE(memory.eraseBeforeProgramming());
    EXPECT_EQ(memory.wordDigits(), 8);
    EXPECT_THROW(memory.blankCheck(), HException);
}

TEST(TargetMemoryInterfaceTest, BlockSizesNeverStall)
{
    // A limit of 0 is raised to 1; a loop that advances by the block size would otherwise never
    // end.
    EXPECT_EQ(nextBlockSize(10, 0), 1u);
    EXPECT_EQ(nextBlockSize(10, 4), 4u);
    EXPECT_EQ(nextBlockSize(3, 0xFFFFFFFF), 3u);
    // The remaining count is 64 bits wide. Cut to 32 bits, 0x100000000 would become 0 instead of
    // being capped at the limit.
    EXPECT_EQ(nextBlockSize(0x100000000ull, 0xFFFFFFFF), 0xFFFFFFFFu);
}
