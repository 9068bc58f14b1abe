/*
 * Feeds hand-made Intel HEX texts through temporary files into IntelHexLoadFile and checks the
 * sections, the entry point and the error text that come out. The record texts carry their own
 * checksums, so changing a digit in one means recomputing its last byte.
 */
#include "debug/IntelHexLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(IntelHexLoadFileTest, ReadsRecordsIntoSections)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::vector<SectionImage> expected;
    };
    // The last byte makes the record sum to zero modulo 256: in "one record",
    // 04+00+10+00+01+02+03+04 is 0x1E, giving E2. A segment base is shifted by 4 bits (0x1000
    // gives 0x10000, plus offset 0x10) and a linear base by 16 (0x2000 gives 0x20000000).
    const Case cases[] = {
        {"only end of file", ":00000001FF\n", {}},
        {"one record", ":0400100001020304E2\n:00000001FF\n", {{0x10, {1, 2, 3, 4}}}},
        {"lower case, CRLF, trailing blanks", ":04001000010203ab3b \r\n:00000001ff\r\n", {{0x10, {1, 2, 3, 0xAB}}}},
        {"segment base", ":020000021000EC\n:0100100042AD\n:00000001FF\n", {{0x10010, {0x42}}}},
        {"linear base", ":020000042000DA\n:0100000042BD\n:00000001FF\n", {{0x20000000, {0x42}}}},
        {"out of order records split", ":0100100011DE\n:0100000022DD\n:00000001FF\n",
         {{0x10, {0x11}}, {0x0, {0x22}}}},
        {"continuing records join", ":0100000011EE\n:0100010022DC\n:00000001FF\n", {{0x0, {0x11, 0x22}}}},
        {"undefined type ignored", ":00000006FA\n:00000001FF\n", {}},
        {"rest after end not read", ":00000001FF\ngarbage\n", {}},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.write("a.hex", c.text);
        IntelHexLoadFile file(path.c_str());
        EXPECT_EQ(imagesOf(file), c.expected);
        EXPECT_TRUE(file.hasAddresses());
    }
}

TEST(IntelHexLoadFileTest, StartAddressRecordsSetTheEntryPoint)
{
    TempFiles files;
    const std::string linear = files.write("l.hex", ":0400000520000004D3\n:00000001FF\n");
    IntelHexLoadFile a(linear.c_str());
    EXPECT_TRUE(a.hasEntryPoint());
    EXPECT_EQ(a.entryPoint(), 0x20000004u);
    const std::string segment = files.write("s.hex", ":0400000312345678E5\n:00000001FF\n");
    IntelHexLoadFile b(segment.c_str());
    // The segment form keeps its four bytes as one 32-bit number. They are not combined as segment
    // times 16 plus offset, which would give 0x179B8.
    EXPECT_EQ(b.entryPoint(), 0x12345678u);
    const std::string none = files.write("n.hex", ":00000001FF\n");
    EXPECT_FALSE(IntelHexLoadFile(none.c_str()).hasEntryPoint());
}

TEST(IntelHexLoadFileTest, SixteenByteRecordsMakeOneSection)
{
    std::string text;
    for (int r = 0; r < 2; ++r) {
        // The checksum covers the count, both address bytes and the type as well as the data. The
        // high address byte and the type are zero here.
        unsigned sum = 0x10 + 0x00 + std::uint8_t(r * 0x10);
        char head[16];
        std::snprintf(head, sizeof head, ":1000%02X00", r * 0x10);
        text += head;
        for (int i = 0; i < 16; ++i) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X", r * 16 + i);
            text += b;
            sum += unsigned(r * 16 + i);
        }
        char cs[4];
        // The outer mask matters when the low byte of the sum is 0, since 0x100 would print as
        // three digits. For the first record the sum is 0x88 and the checksum 78.
        std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        text += cs;
        text += "\n";
    }
    text += ":00000001FF\n";
    TempFiles files;
    const std::string path = files.write("a.hex", text);
    IntelHexLoadFile file(path.c_str());
    const auto images = imagesOf(file);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bytes.size(), 32u);
    // Each byte holds its own address, so the last of the 32 is 31.
    EXPECT_EQ(images[0].bytes[31], 31);
}

TEST(IntelHexLoadFileTest, CannotOpenIsReportedWithoutLine)
{
    TempFiles files;
    const std::string path = files.path("missing.hex");
    EXPECT_EQ(readerError<IntelHexLoadFile>(path), "cannot open " + path);
}
