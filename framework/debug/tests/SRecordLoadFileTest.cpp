/*
 * Writes small S-record texts to a temporary file, loads each one and compares the section images
 * and entry point that come out with those listed beside the text.
 */
#include "debug/SRecordLoadFile.h"

#include "LoadFileTestSupport.h"

TEST(SRecordLoadFileTest, ReadsRecordsOfEveryAddressWidth)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::vector<SectionImage> expected;
        bool hasEntry;
        // Compared only when hasEntry is set, so cases without an entry hold 0 as a filler.
        std::uint32_t entry;
    };
    // In "S3 joins" the first record puts AA at 0x20000000 and the second puts BB at 0x20000001,
    // directly behind it, so one section of two bytes is expected, not two sections.
    const Case cases[] = {
        {"header and S1", "S00600004844521B\nS10510000102E7\nS9030000FC\n", {{0x1000, {1, 2}}}, true, 0},
        {"empty header", "S001FE\n", {}, false, 0},
        {"S2", "S2060100000102F5\n", {{0x10000, {1, 2}}}, false, 0},
        {"S3 joins", "S30620000000AA2F\nS30620000001BB1D\nS70520000004D6\n",
         {{0x20000000, {0xAA, 0xBB}}}, true, 0x20000004},
        {"S8", "S8041234565F\n", {}, true, 0x123456},
        {"S5 count matches", "S1040000AA51\nS5030001FB\n", {{0, {0xAA}}}, false, 0},
        {"records after S9 still read", "S9030000FC\nS1040010AA41\n", {{0x10, {0xAA}}}, true, 0},
        {"no termination needed, CRLF", "S1040010AA41\r\n", {{0x10, {0xAA}}}, false, 0},
    };
    TempFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.write("a.srec", c.text);
        SRecordLoadFile file(path.c_str());
        EXPECT_EQ(imagesOf(file), c.expected);
        EXPECT_EQ(file.hasEntryPoint(), c.hasEntry);
        if (c.hasEntry) {
            EXPECT_EQ(file.entryPoint(), c.entry);
        }
    }
}
