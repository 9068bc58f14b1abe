/*
 * Checks the image writers behind createCodeBuffer() by writing small images to temporary files
 * and comparing the exact text or bytes. The table cases go through writeImage(), which feeds runs
 * of bytes to a fresh buffer, finishes it and reads the file back; other tests drive a buffer
 * directly to look at a single step, such as the moment an old file is replaced. The calls follow
 * one order: setAddress(), putByte() for consecutive bytes, finish() with the entry address, then
 * good().
 */
#include "debug/CodeBuffer.h"

#include "debug/BinaryBuffer.h"
#include "debug/HexBuffer.h"
#include "debug/IntelHexBuffer.h"
#include "debug/SRecordBuffer.h"
#include "debug/TIHexBuffer.h"
#include "debug/TekHexBuffer.h"

#include "LoadFileTestSupport.h"

namespace {

struct ByteRun
{
    std::uint32_t address;
    int count;
    std::uint8_t first; // bytes count up from here
};

std::string writeImage(const char *format, const std::string &path, const std::vector<ByteRun> &runs,
                       std::uint32_t entry = 0)
{
    std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(format, QString::fromStdString(path));
    EXPECT_NE(buffer, nullptr);
    // EXPECT does not stop the function and ASSERT needs one that returns void, so the null case
    // has to leave by itself before the buffer is used.
    if (!buffer)
        return "";
    for (const ByteRun &r : runs) {
        buffer->setAddress(r.address);
        for (int i = 0; i < r.count; ++i)
            buffer->putByte(std::uint8_t(r.first + i));
    }
    buffer->finish(entry);
    EXPECT_TRUE(buffer->good());
    // The buffer is destroyed before the read, so the file is looked at with its writer gone.
    buffer.reset();
    return TempFiles::read(path);
}

} // namespace

TEST(CodeBufferTest, RecordWritersProduceTheirLines)
{
    struct Case
    {
        const char *what;
        const char *format;
        std::vector<ByteRun> runs;
        std::string expected;
    };
    // 0xFFFF still fits the two-byte address of an S1 line, while 0x10000 needs S2. In the 64 KiB
    // case 8 bytes fill up to 0xFFFF, then a type 04 record sets the upper half to 0001 and the
    // other 12 bytes restart at offset 0000. Runs that touch, such as 2 bytes at 0x10 and one at
    // 0x12, share a record; the jump to 0x20 opens another.
    const Case cases[] = {
        {"srec S1", "srec", {{0x1000, 2, 1}}, "S10510000102E7\nS9030000FC\n"},
        {"srec widths", "srec", {{0x10000, 1, 0}, {0xFFFF, 1, 0}, {0xFFFFFF, 1, 0}, {0xFFFFFE, 1, 0}},
         "S20501000000F9\nS104FFFF00FD\nS30600FFFFFF00FC\nS205FFFFFE00FE\nS9030000FC\n"},
        {"ihex across 64 KiB", "hex", {{0xFFF8, 20, 0}},
         ":08FFF8000001020304050607E5\n:020000040001F9\n:0C0000000809"
         "0A0B0C0D0E0F1011121352\n:00000001FF\n"},
        {"ihex split by a jump", "hex", {{0x10, 2, 1}, {0x12, 1, 3}, {0x20, 1, 4}},
         ":03001000010203E7\n:0100200004DB\n:00000001FF\n"},
        {"ihex nothing", "hex", {}, ":00000001FF\n"},
        {"listing", "lst", {{0, 17, 0}},
         "00000000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n00000010 10\n"},
        {"ti-txt", "txt", {{0x100, 4, 1}, {0x104, 4, 5}, {0x200, 1, 0xAA}},
         "@00000100\n01 02 03 04 05 06 07 08\n@00000200\nAA\nq\n"},
        {"ti-txt continues after 16 bytes", "txt", {{0x0, 17, 0}},
         "@00000000\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10\nq\n"},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.path("out");
        std::string text = writeImage(c.format, path, c.runs);
        // The S-record header names the file; compare what follows it.
        if (std::string(c.format) == "srec") {
            ASSERT_EQ(text.compare(0, 2, "S0"), 0);
            text.erase(0, text.find('\n') + 1);
        }
        EXPECT_EQ(text, c.expected);
    }
}

TEST(CodeBufferTest, SRecordHeaderCarriesTheFileName)
{
    TempFiles files;
    const std::string path = files.path("0123456789");
    std::string text = writeImage("srec", path, {});
    const std::string name = path;
    char count[3];
    // The mask keeps the count at two digits, which is what fits the array beside the terminator,
    // even when the temporary path is long.
    std::snprintf(count, sizeof count, "%02X", unsigned(name.size() + 1) & 0xFF);
    EXPECT_EQ(text.substr(0, 4), std::string("S0") + count);
    std::string hexName;
    for (const char c : name) {
        char b[3];
        // Going through uint8_t stops a char above 0x7F from being sign-extended and printed as
        // eight digits.
        std::snprintf(b, sizeof b, "%02X", unsigned(std::uint8_t(c)));
        hexName += b;
    }
    EXPECT_EQ(text.substr(4, hexName.size()), hexName);
}

TEST(CodeBufferTest, BinaryImageStartsAtZero)
{
    TempFiles files;
    // The file offset equals the address, so the space before the first byte is part of the image:
    // 0x1000 gives 4096 filler bytes plus one. The filler is expected as 0x00 here and as 0xFF for
    // the 16 bytes of the next image.
    const std::string a = writeImage("bin", files.path("a.bin"), {{0x1000, 1, 0xAA}});
    ASSERT_EQ(a.size(), 4097u);
    EXPECT_EQ(a.substr(0, 4096), std::string(4096, '\0'));
    EXPECT_EQ(std::uint8_t(a[4096]), 0xAA);

    const std::string b = writeImage("bin", files.path("b.bin"), {{0x10, 1, 0xAA}});
    ASSERT_EQ(b.size(), 17u);
    EXPECT_EQ(b.substr(0, 16), std::string(16, '\xFF'));
    EXPECT_EQ(std::uint8_t(b[16]), 0xAA);

    EXPECT_EQ(writeImage("bin", files.path("c.bin"), {}), std::string(1, '\0'));
}

TEST(CodeBufferTest, TektronixRecords)
{
    TempFiles files;
    const std::string path = files.path("t.tek");
    {
        TekHexBuffer buffer(QString::fromStdString(path));
        // Type 6 record: length 09 counts the characters after the percent sign, address 0 is
        // written as 10 (one digit, then 0), and the digits 0+9+6+1+0+4+1 add up to 0x15.
        buffer.setAddress(0);
        buffer.putByte(0x41);
        buffer.finish(0x100);
        EXPECT_TRUE(buffer.good());
    }
    // Type 8: length 6 + 3 = 09, digits 0+9+8+3+1+0+0 = 0x15.
    EXPECT_EQ(TempFiles::read(path), "%096151041\n%0981531" "00\n");
}

TEST(CodeBufferTest, SelectorKnowsOnlyTheFileExtensions)
{
    TempFiles files;
    const QString path = QString::fromStdString(files.path("x"));
    for (const char *format : {"hex", "lst", "srec", "bin", "txt"})
        EXPECT_NE(createCodeBuffer(format, path), nullptr) << format;
    // Matching is exact, so upper case is refused. The Tektronix writer has no name here and must
    // be constructed directly.
    for (const char *format : {"ihex", "tihex", "tek", "HEX", ""})
        EXPECT_EQ(createCodeBuffer(format, path), nullptr) << format;
    EXPECT_EQ(createCodeBuffer(nullptr, path), nullptr);
}

TEST(CodeBufferTest, UnwritableFileIsReportedNotWritten)
{
    TempFiles files;
    const std::string path = files.path("no/such/folder/out.hex");
    std::unique_ptr<CodeBuffer> buffer = createCodeBuffer("hex", QString::fromStdString(path));
    buffer->setAddress(0);
    buffer->putByte(1);
    buffer->finish(0);
    // The missing folder does not show when the buffer is created; good() after finish() is where
    // the failure has to appear.
    EXPECT_FALSE(buffer->good());
}

TEST(CodeBufferTest, ExistingFileIsReplacedOnlyWhenFinished)
{
    TempFiles files;
    const std::string path = files.write("keep.lst", "old");
    {
        std::unique_ptr<CodeBuffer> buffer = createCodeBuffer("lst", QString::fromStdString(path));
        buffer->setAddress(0);
        buffer->putByte(1);
        // The bytes put so far must not have touched the old file; finish() is what replaces it.
        EXPECT_EQ(TempFiles::read(path), "old");
        buffer->finish(0);
    }
    EXPECT_EQ(TempFiles::read(path), "00000000 01\n");
}
